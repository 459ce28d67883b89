/*
 * Checks what the module reports about its buses and processing: the default stereo layout, the
 * speaker arrangements it takes, sample size, tail and latency. Each test builds its own
 * PluginInstance from the loaded module's factory, so a layout or setup changed in one test does
 * not reach the next. Table-driven tests name the current row through SCOPED_TRACE, which puts it
 * into any failure message.
 */
#include "ModuleFixture.h"

#include <gtest/gtest.h>

using namespace testhost;

TEST (Buses, OneStereoMainInputAndOutputActiveByDefault)
{
    PluginInstance instance (loadedModule().factory());
    auto& component = instance.component();

    struct Row { Vst::BusDirection direction; const char* name; };

    for (const auto& row : { Row { Vst::kInput, "Input" }, Row { Vst::kOutput, "Output" } })
    {
        SCOPED_TRACE (row.name);
        // Fatal on a mismatch, since the queries below ask for bus 0 and mean nothing if it is not
        // there.
        ASSERT_EQ (component.getBusCount (Vst::kAudio, row.direction), 1);

        Vst::BusInfo info {};
        ASSERT_EQ (component.getBusInfo (Vst::kAudio, row.direction, 0, info), kResultOk);
        EXPECT_EQ (toUtf8 (info.name), row.name);
        EXPECT_EQ (info.channelCount, 2);
        EXPECT_EQ (info.busType, Vst::kMain);
        // Only the default-active bit is compared, so other flags may be set without failing the
        // test.
        EXPECT_EQ (info.flags & Vst::BusInfo::kDefaultActive, (uint32) Vst::BusInfo::kDefaultActive);

        Vst::SpeakerArrangement arrangement = 0;
        ASSERT_EQ (instance.processor().getBusArrangement (row.direction, 0, arrangement), kResultOk);
        EXPECT_EQ (arrangement, Vst::SpeakerArr::kStereo);
    }
}

TEST (Buses, NoEventBusInEitherDirection)
{
    PluginInstance instance (loadedModule().factory());

    EXPECT_EQ (instance.component().getBusCount (Vst::kEvent, Vst::kInput), 0);
    EXPECT_EQ (instance.component().getBusCount (Vst::kEvent, Vst::kOutput), 0);
}

TEST (Processing, NoTailAndNoLatencyAtAnySampleRate)
{
    PluginInstance instance (loadedModule().factory());

    // One instance goes through all the rates. VST3 allows setupProcessing only while the
    // component is inactive, so each prepare needs the unprepare at the end of the previous round.
    for (const auto sampleRate : { 44100.0, 48000.0, 192000.0 })
    {
        ASSERT_EQ (instance.prepare (sampleRate, 512), kResultOk);
        EXPECT_EQ (instance.processor().getTailSamples(), Vst::kNoTail);
        EXPECT_EQ (instance.processor().getLatencySamples(), 0u);
        instance.unprepare();
    }
}

TEST (Processing, AcceptsThirtyTwoBitSamplesOnly)
{
    PluginInstance instance (loadedModule().factory());

    EXPECT_EQ (instance.processor().canProcessSampleSize (Vst::kSample32), kResultTrue);
    EXPECT_EQ (instance.processor().canProcessSampleSize (Vst::kSample64), kResultFalse);

    // The instance is never prepared, so it is still inactive here, as setupProcessing requires.
    // The refused 64-bit setup comes first, so the 32-bit one also shows that a refusal does not
    // block a valid setup afterwards.
    Vst::ProcessSetup setup64 { Vst::kRealtime, Vst::kSample64, 512, 48000.0 };
    EXPECT_NE (instance.processor().setupProcessing (setup64), kResultOk);

    Vst::ProcessSetup setup32 { Vst::kRealtime, Vst::kSample32, 512, 48000.0 };
    EXPECT_EQ (instance.processor().setupProcessing (setup32), kResultOk);
}

TEST (Buses, OnlyEqualMonoOrStereoArrangementsAreAccepted)
{
    namespace Arr = Vst::SpeakerArr;

    struct Row
    {
        const char* name;
        Vst::SpeakerArrangement input, output;
        bool accepted;
    };

    // The rows rule out simpler checks. Equal layouts are not enough, as 5.1 both ways is refused,
    // and neither is a channel count: kSpeakerL is one channel like kMono, but a different speaker
    // bit.
    const Row rows[] = {
        { "mono in, mono out",       Arr::kMono,      Arr::kMono,      true },
        { "stereo in, stereo out",   Arr::kStereo,    Arr::kStereo,    true },
        { "mono in, stereo out",     Arr::kMono,      Arr::kStereo,    false },
        { "stereo in, mono out",     Arr::kStereo,    Arr::kMono,      false },
        { "no channels",             Arr::kEmpty,     Arr::kEmpty,     false },
        { "stereo in, no channels",  Arr::kStereo,    Arr::kEmpty,     false },
        { "a single left channel",   Vst::kSpeakerL,  Vst::kSpeakerL,  false },
        { "left-centre-right",       Arr::k30Cine,    Arr::k30Cine,    false },
        { "5.1",                     Arr::k51,        Arr::k51,        false },
        { "7.1",                     Arr::k71Cine,    Arr::k71Cine,    false },
        { "stereo in, 5.1 out",      Arr::kStereo,    Arr::k51,        false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // A fresh instance for each row: otherwise an accepted mono row would change the layout
        // that the next proposal starts from.
        PluginInstance instance (loadedModule().factory());

        EXPECT_EQ (instance.setArrangements (row.input, row.output), row.accepted ? kResultTrue : kResultFalse);

        // Both start at 0, which is neither mono nor stereo. If the getter reported success
        // without writing, a refused row would pass the equality check as 0 and 0, but fail the
        // one after it.
        Vst::SpeakerArrangement input = 0, output = 0;
        ASSERT_EQ (instance.processor().getBusArrangement (Vst::kInput, 0, input), kResultTrue);
        ASSERT_EQ (instance.processor().getBusArrangement (Vst::kOutput, 0, output), kResultTrue);

        if (row.accepted)
        {
            // Accepting is not enough: the proposed layout must also be the one reported back.
            EXPECT_EQ (input, row.input);
            EXPECT_EQ (output, row.output);
        }
        else
        {
            // A refused proposal leaves the plug-in in a layout it accepts.
            EXPECT_EQ (input, output);
            EXPECT_TRUE (input == Arr::kMono || input == Arr::kStereo) << input;
        }
    }
}
