#include "ModuleFixture.h"
#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace testhost;

namespace
{
    constexpr int largestBlock = 4096;

    /** The allocation calls made on this thread by one process call: only the plug-in's
        IAudioProcessor::process runs while they are counted. */
    int countAllocations (PluginInstance& instance, ProcessCall& call)
    {
        const auto before = allocationcounter::count();
        tresult result;

        {
            const allocationcounter::Watch watch;
            result = instance.processor().process (call.data);
        }

        EXPECT_EQ (result, kResultTrue);
        return allocationcounter::count() - before;
    }
}

//==============================================================================
// The counter must see what the module allocates for itself, or every count of 0
// below would say nothing: saving a state allocates inside the module, into a
// stream that is large enough already.
TEST (Realtime, TheCounterSeesTheModulesOwnAllocations)
{
    allocationcounter::watchModule (loadedModule().findSymbol ("GetPluginFactory"));
    PluginInstance instance (loadedModule().factory());

    MemoryStream stream;
    stream.setSize (1 << 16);
    stream.seek (0, IBStream::kIBSeekSet, nullptr);

    const auto before = allocationcounter::count();

    {
        const allocationcounter::Watch watch;
        EXPECT_EQ (instance.component().getState (&stream), kResultOk);
    }

    EXPECT_GT (allocationcounter::count() - before, 0);
}

TEST (Realtime, ProcessCallsAllocateNothing)
{
    allocationcounter::watchModule (loadedModule().findSymbol ("GetPluginFactory"));

    struct Layout { const char* name; Vst::SpeakerArrangement arrangement; int numChannels; };

    // Each kind of call after the one before it, so that every change is a real one.
    struct Row { const char* name; bool changesParameters; std::optional<double> bypass; };

    const Row rows[] = {
        { "plain block",                     false, {} },
        { "block with parameter changes",    true,  {} },
        { "block turning Bypass on",         false, 1.0 },
        { "bypassed block with changes",     true,  {} },
        { "block turning Bypass off",        false, 0.0 },
    };

    for (const auto& layout : { Layout { "stereo", Vst::SpeakerArr::kStereo, 2 }, Layout { "mono", Vst::SpeakerArr::kMono, 1 } })
    {
        PluginInstance instance (loadedModule().factory());
        ASSERT_EQ (instance.setArrangements (layout.arrangement, layout.arrangement), kResultTrue);
        ASSERT_EQ (instance.prepare (48000.0, largestBlock), kResultOk);

        AudioBlock warmUpBlock (layout.numChannels, layout.numChannels, largestBlock);
        ProcessCall warmUp (warmUpBlock);
        countAllocations (instance, warmUp);

        int round = 0;

        for (const auto numSamples : { 1, 64, 512, largestBlock })
        {
            AudioBlock block (layout.numChannels, layout.numChannels, numSamples);

            for (size_t channel = 0; channel < block.inputs.size(); ++channel)
                for (int i = 0; i < numSamples; ++i)
                    block.inputs[channel][(size_t) i] = (float) std::sin (0.01 * i + (double) channel);

            for (const auto& row : rows)
            {
                SCOPED_TRACE (testing::Message() << layout.name << ", " << numSamples << " samples, " << row.name);

                // Values that differ from one round to the next.
                const auto value = 0.25 + 0.05 * (++round % 10);
                ParameterChanges changes;

                if (row.changesParameters)
                {
                    changes.add (bigKnobId, value);
                    changes.add (sideSliderId, 1.0 - value, numSamples - 1);
                }

                if (row.bypass)
                    changes.add (bypassId, *row.bypass);

                ProcessCall call (block, &changes);
                EXPECT_EQ (countAllocations (instance, call), 0);
            }
        }
    }
}
