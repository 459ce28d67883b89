// Arbitrary bytes handed to the processor as a stored state. After each input the
// processor's values lie in their ranges, an ignored input changed nothing, and the block
// it saves is well formed and brings back exactly its values in a fresh processor.

#include "processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
    using Bytes = std::vector<uint8_t>;

    // Aborting makes libFuzzer treat the input as a crash and keep it.
    void require (bool condition, const char* what)
    {
        if (! condition)
        {
            std::fprintf (stderr, "state fuzzer: %s\n", what);
            std::abort();
        }
    }

    Bytes save (PluginProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        const auto* data = static_cast<const uint8_t*> (block.getData());
        return { data, data + block.getSize() };
    }

    // NaN fails these comparisons, so it counts as out of range too.
    bool isInRange (PluginProcessor& processor)
    {
        const auto factor = processor.parameterRefs.getBigKnob();
        const auto threshold = processor.parameterRefs.getSideSlider();
        return factor >= 0.0f && factor <= 1.0f && threshold >= -48.0f && threshold <= 0.0f;
    }

    // Expects four magic bytes, a little-endian 32-bit length, the text and one zero byte. The
    // length leaves out those nine framing bytes, so a text of 100 bytes gives a block of 109 that
    // stores 100.
    bool isWellFormed (const Bytes& block)
    {
        if (block.size() < 9 || ! std::equal (block.begin(), block.begin() + 4, "VC2!"))
            return false;

        const auto length = (uint32_t) block[4] | (uint32_t) block[5] << 8 | (uint32_t) block[6] << 16 | (uint32_t) block[7] << 24;
        // Both searches stop short of the last byte, so a result of end() - 1 means the text holds
        // no zero and no line break.
        return length == block.size() - 9 && block.back() == 0
                && std::find (block.begin() + 8, block.end() - 1, 0) == block.end() - 1
                && std::find (block.begin() + 8, block.end() - 1, '\n') == block.end() - 1;
    }

    // Member order matters: JUCE is initialised before the processor is built and shut down after
    // it is destroyed, and lastBlock is saved from the finished processor.
    struct Fuzzing
    {
        juce::ScopedJuceInitialiser_GUI juce;
        PluginProcessor processor;
        Bytes lastBlock = save (processor);
    };

    Fuzzing* fuzzing = nullptr;
}

// The entry points that libFuzzer calls.
extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzing = new Fuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = fuzzing->processor;
    // A ValueTree copy refers to the same node, and == compares that identity, not the contents.
    // Holding the copy keeps the old node alive for the comparison below.
    const auto treeBefore = processor.apvts.state;

    processor.setStateInformation (data, (int) size);
    require (isInRange (processor), "a value outside its range");

    const auto block = save (processor);
    require (isWellFormed (block), "a malformed block");
    require (save (processor) == block, "two saves that differ");

    // The same node means the input was not taken. The processor carries its state from input to
    // input, so the block must then match the one saved after the previous input.
    if (processor.apvts.state == treeBefore)
        require (block == fuzzing->lastBlock, "an ignored block that changed the next block");

    PluginProcessor fresh;
    const auto freshTree = fresh.apvts.state;
    fresh.setStateInformation (block.data(), (int) block.size());
    // Loading must put a new node in place, even when the values equal the defaults.
    require (! (fresh.apvts.state == freshTree), "a saved block that is not taken");
    require (fresh.apvts.state.getType() == processor.apvts.state.getType(), "a saved block that changes the tree's type");
    require (fresh.parameterRefs.getBigKnob() == processor.parameterRefs.getBigKnob()
              && fresh.parameterRefs.getSideSlider() == processor.parameterRefs.getSideSlider(),
             "a saved block that does not bring back the values");

    fuzzing->lastBlock = block;
    return 0;
}
