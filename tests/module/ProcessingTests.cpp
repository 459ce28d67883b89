/*
 * Runs blocks of audio through the loaded module and holds its output, bit for bit, against
 * reference arithmetic applied to the same inputs. The usual path is processAndCompare: makeBlock
 * fills the inputs, Setting::addTo queues the parameter values, the instance processes both, and
 * countMismatches recomputes what each sample should be. The parameters live in the instance from
 * one call to the next, so several tests send a setting once and then process without changes to
 * see that it was kept. An instance must be prepared before it processes, and unprepared before
 * its channel arrangement or block size is changed.
 */
#include "ModuleFixture.h"
#include "Expansion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <thread>

using namespace testhost;

// The host sees only audio, so these tests hold the output of each process
// call against the straightforward sample steps (Expansion.h; the meter is
// tested on the processor itself).
namespace
{
    /** Parameter values that the host sends as normalised values and that the
        parameters then hold exactly. */
    struct Setting
    {
        float thresholdDb, factor;

        // Maps -48 to 0 dB onto 0 to 1: -12 dB gives 36 / 48 = 0.75. The double constants keep the
        // sum from being rounded to float.
        Vst::ParamValue normalisedThreshold() const  { return (thresholdDb + 48.0) / 48.0; }

        void addTo (ParameterChanges& changes) const
        {
            changes.add (sideSliderId, normalisedThreshold());
            // The factor needs no conversion, because the range of "bigKnob" is already 0 to 1.
            changes.add (bigKnobId, factor);
        }
    };

    const Setting defaults { 0.0f, 1.0f };
    // The order matters to the first test, which ends on the last entry and then expects it to be
    // kept. That entry is far from the defaults, so a fall back to them would be noticed.
    const Setting settings[] = { defaults, { -6.0f, 0.5f }, { -3.0f, 0.8f }, { -12.0f, 0.3f },
                                 { -24.0f, 0.125f }, { -48.0f, 0.0f } };

    /** A block whose inputs sweep from -1.6 to 1.6 and back, with zeros of
        both signs, a denormal, an infinity and a NaN among them. */
    AudioBlock makeBlock (int numChannels, int numSamples)
    {
        AudioBlock block (numChannels, numChannels, numSamples);
        const float specials[] = { 0.0f, -0.0f, std::numeric_limits<float>::denorm_min(),
                                   -std::numeric_limits<float>::infinity(),
                                   std::numeric_limits<float>::quiet_NaN() };

        for (int channel = 0; channel < numChannels; ++channel)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                auto& sample = block.inputs[(size_t) channel][(size_t) i];
                // A special value comes every 50 samples from index 7: the zeros at 7 and 57, the
                // denormal at 107, the infinity at 157, the NaN at 207, then round again. A block
                // needs at least 208 samples to hold all five. The channel number shifts the
                // sine's phase, so swapped channels would not match.
                sample = i % 50 == 7 ? specials[(size_t) (i / 50) % std::size (specials)]
                                     : (float) (1.6 * std::sin (0.37 * i + channel));
                block.outputs[(size_t) channel][(size_t) i] = 0.5f;  // what the host's buffer held before
            }
        }

        return block;
    }

    // Unlike ==, this tells 0.0 from -0.0 and lets a NaN equal its own copy.
    bool sameBits (float a, float b)  { return std::memcmp (&a, &b, sizeof (float)) == 0; }

    /** How many output samples differ from what the arithmetic gives for their
        inputs at this setting (NaN matches NaN). */
    int countMismatches (const AudioBlock& block, Setting setting)
    {
        const auto expected = reference::settingFor (setting.thresholdDb, setting.factor);
        int mismatches = 0;

        for (size_t channel = 0; channel < block.inputs.size(); ++channel)
        {
            for (size_t i = 0; i < (size_t) block.numSamples; ++i)
            {
                const auto wanted = reference::process (block.inputs[channel][i], expected).output;
                const auto got = block.outputs[channel][i];
                // Where the arithmetic gives a NaN, any NaN will do, as its payload bits are not
                // fixed; everything else must match to the last bit. The bool counts as 0 or 1.
                mismatches += std::isnan (wanted) ? ! std::isnan (got) : ! sameBits (wanted, got);
            }
        }

        return mismatches;
    }

    /** Processes one block at the setting (sent with the block) and returns its mismatches. */
    int processAndCompare (PluginInstance& instance, int numChannels, int numSamples, Setting setting)
    {
        auto block = makeBlock (numChannels, numSamples);
        ParameterChanges changes;
        setting.addTo (changes);

        // Not an ASSERT, since those can only be used in functions that return void. After a
        // failed call the comparison still runs and counts against the untouched outputs.
        EXPECT_EQ (instance.process (block, &changes), kResultTrue);
        return countMismatches (block, setting);
    }
}

//==============================================================================
TEST (Processing, StereoAndMonoOutputFollowsTheArithmeticAtEachSetting)
{
    struct Row { const char* name; Vst::SpeakerArrangement arrangement; int numChannels; };

    for (const auto& row : { Row { "stereo", Vst::SpeakerArr::kStereo, 2 }, Row { "mono", Vst::SpeakerArr::kMono, 1 } })
    {
        PluginInstance instance (loadedModule().factory());
        // Comes before prepare, as the host may change bus arrangements only while the plug-in is
        // inactive.
        ASSERT_EQ (instance.setArrangements (row.arrangement, row.arrangement), kResultTrue);
        ASSERT_EQ (instance.prepare (48000.0, 512), kResultOk);

        for (const auto& setting : settings)
        {
            SCOPED_TRACE (testing::Message() << row.name << ", " << setting.thresholdDb << " dB, factor " << setting.factor);
            EXPECT_EQ (processAndCompare (instance, row.numChannels, 512, setting), 0);
        }

        // A block without changes keeps the last setting.
        const auto& lastSetting = settings[std::size (settings) - 1];
        auto block = makeBlock (row.numChannels, 512);
        ASSERT_EQ (instance.process (block), kResultTrue);
        EXPECT_EQ (countMismatches (block, lastSetting), 0) << row.name;
    }
}

TEST (Processing, BypassPassesTheInputThroughUnchanged)
{
    PluginInstance instance (loadedModule().factory());
    ASSERT_EQ (instance.prepare (48000.0, 256), kResultOk);

    // Not the defaults, so that processing would alter the signal if Bypass were ignored. The
    // setting arrives in the same call as Bypass and must be remembered while bypassed.
    const Setting setting { -6.0f, 0.5f };
    ParameterChanges changes;
    setting.addTo (changes);
    changes.add (bypassId, 1.0);

    auto block = makeBlock (2, 256);
    ASSERT_EQ (instance.process (block, &changes), kResultTrue);

    int changed = 0;

    for (size_t channel = 0; channel < 2; ++channel)
        for (size_t i = 0; i < 256; ++i)
            changed += ! sameBits (block.outputs[channel][i], block.inputs[channel][i]);

    EXPECT_EQ (changed, 0);

    // Carries the switch alone. The next block must follow the setting sent during bypass, and
    // from its first sample, so there is no room for a fade between the two.
    ParameterChanges bypassOff;
    bypassOff.add (bypassId, 0.0);
    auto processed = makeBlock (2, 256);
    ASSERT_EQ (instance.process (processed, &bypassOff), kResultTrue);
    EXPECT_EQ (countMismatches (processed, setting), 0);
}

TEST (Processing, CallsOfNoSamplesChangeNothingButTheParameters)
{
    using Shape = PluginInstance::EmptyCall;

    struct Row { const char* name; Shape shape; };

    const Row rows[] = {
        { "no buses",               Shape::noBuses },
        { "null channel arrays",    Shape::nullChannelArrays },
        { "null channel pointers",  Shape::nullChannels },
        { "no channels",            Shape::zeroChannels },
    };

    // Two settings that both differ from the defaults, so that a lost change and a reset each give
    // a wrong output.
    const Setting before { -12.0f, 0.25f }, after { -6.0f, 0.5f };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // A new instance for each row, since the previous one was left at the second setting.
        PluginInstance instance (loadedModule().factory());
        ASSERT_EQ (instance.prepare (44100.0, 128), kResultOk);
        ASSERT_EQ (processAndCompare (instance, 2, 128, before), 0);

        // The first empty call carries no changes: the block after it, also without changes, must
        // still follow the first setting.
        EXPECT_EQ (instance.processNoSamples (row.shape), kResultTrue);

        auto block = makeBlock (2, 128);
        ASSERT_EQ (instance.process (block), kResultTrue);
        EXPECT_EQ (countMismatches (block, before), 0);

        // A flush that carries changes hands them on to the next block.
        ParameterChanges changes;
        after.addTo (changes);
        EXPECT_EQ (instance.processNoSamples (row.shape, &changes), kResultTrue);

        // Sent without changes, so the new setting can only have come from the empty call.
        auto next = makeBlock (2, 128);
        ASSERT_EQ (instance.process (next), kResultTrue);
        EXPECT_EQ (countMismatches (next, after), 0);
    }
}

//==============================================================================
TEST (Processing, BlockSizesVaryFromOneSampleToThePreparedMaximum)
{
    PluginInstance instance (loadedModule().factory());
    ASSERT_EQ (instance.prepare (44100.0, 512), kResultOk);

    int callNumber = 0;

    for (const auto numSamples : { 1, 512, 2, 3, 511, 64, 1, 100, 512, 7 })
    {
        // The six settings go round over the ten sizes, so each call differs from the one before
        // in size and in setting. Samples or values left over from the previous call would show as
        // mismatches.
        const auto& setting = settings[(size_t) callNumber++ % std::size (settings)];
        EXPECT_EQ (processAndCompare (instance, 2, numSamples, setting), 0) << numSamples << " samples";
    }
}

TEST (Processing, CallsOfMoreSamplesThanPreparedOrOfANegativeCountAreRefused)
{
    // The framework's buffers hold the prepared block size; such a call would have them
    // written past their end. The host's outputs are left as they are.
    const Setting setting { -6.0f, 0.5f };
    constexpr int blockSize = 64;

    struct Row { const char* name; int numSamples; };

    // The first two counts are 65 and 4096. The last is the one int32 whose negation overflows, so
    // a check that took its absolute value first would go wrong on it.
    const Row rows[] = {
        { "one more than prepared",     blockSize + 1 },
        { "64 times the prepared size", 64 * blockSize },
        { "minus one",                  -1 },
        { "the smallest count",         std::numeric_limits<int32>::min() },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        PluginInstance instance (loadedModule().factory());
        ASSERT_EQ (instance.prepare (48000.0, blockSize), kResultOk);
        ASSERT_EQ (processAndCompare (instance, 2, blockSize, setting), 0);

        // The buffers really hold the count asked for, or one sample when it is negative, so there
        // is an output to look at in every row.
        auto block = makeBlock (2, std::max (row.numSamples, 1));
        ProcessCall call (block);
        // Overwritten after the call is built, because the block itself can't have a negative
        // length. The processor is then called directly with this data.
        call.data.numSamples = row.numSamples;
        EXPECT_EQ (instance.processor().process (call.data), kInvalidArgument);

        for (const auto& channel : block.outputs)
            EXPECT_EQ (std::count (channel.begin(), channel.end(), 0.5f), (std::ptrdiff_t) channel.size());

        // A refused call must not spoil the instance: the next valid block is processed as usual.
        EXPECT_EQ (processAndCompare (instance, 2, blockSize, setting), 0);
    }
}

TEST (Processing, SampleRatesFromOneKilohertzToOneMegahertz)
{
    // The reference takes no sample rate, so the same inputs must give the same output at all of
    // these.
    for (const auto sampleRate : { 1000.0, 8000.0, 44100.0, 192000.0, 384000.0, 1000000.0 })
    {
        SCOPED_TRACE (sampleRate);
        PluginInstance instance (loadedModule().factory());
        ASSERT_EQ (instance.prepare (sampleRate, 256), kResultOk);
        EXPECT_EQ (processAndCompare (instance, 2, 256, { -6.0f, 0.5f }), 0);
    }
}

TEST (Processing, DeactivatingAndReactivatingBetweenBlocks)
{
    PluginInstance instance (loadedModule().factory());
    const Setting setting { -24.0f, 0.125f };

    ASSERT_EQ (instance.prepare (48000.0, 256), kResultOk);
    ASSERT_EQ (processAndCompare (instance, 2, 256, setting), 0);

    // Off and on again, then into mono at another rate and block size, then back.
    instance.unprepare();
    ASSERT_EQ (instance.prepare (48000.0, 256), kResultOk);
    auto block = makeBlock (2, 256);
    // No changes are sent, so the match shows that the parameters outlive being switched off and
    // on.
    ASSERT_EQ (instance.process (block), kResultTrue);
    EXPECT_EQ (countMismatches (block, setting), 0);

    instance.unprepare();
    ASSERT_EQ (instance.setArrangements (Vst::SpeakerArr::kMono, Vst::SpeakerArr::kMono), kResultTrue);
    ASSERT_EQ (instance.prepare (96000.0, 64), kResultOk);
    // One channel and a smaller block than before, with a new setting; the return to stereo below
    // then goes up to 1024 samples, beyond the sizes prepared earlier.
    EXPECT_EQ (processAndCompare (instance, 1, 64, { -6.0f, 0.5f }), 0);

    instance.unprepare();
    ASSERT_EQ (instance.setArrangements (Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kStereo), kResultTrue);
    ASSERT_EQ (instance.prepare (44100.0, 1024), kResultOk);
    EXPECT_EQ (processAndCompare (instance, 2, 1024, defaults), 0);
}

TEST (Processing, AnotherThreadThanTheOneThatSetItUpProcesses)
{
    PluginInstance instance (loadedModule().factory());
    ASSERT_EQ (instance.prepare (48000.0, 256), kResultOk);

    // A plain int is enough: the audio thread alone writes it, and join makes its writes visible
    // before the value is read. The main thread leaves the instance alone until then.
    int mismatches = 0;

    std::thread audioThread ([&]
    {
        for (int round = 0; round < 50; ++round)
            mismatches += processAndCompare (instance, 2, 256, settings[(size_t) round % std::size (settings)]);
    });

    audioThread.join();
    EXPECT_EQ (mismatches, 0);
}
