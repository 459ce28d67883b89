#include "ProcessorHelpers.h"
#include "Expansion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
    uint32_t bitsOf (float value)
    {
        uint32_t bits = 0;
        std::memcpy (&bits, &value, sizeof (bits));
        return bits;
    }

    float fromBits (uint32_t bits)
    {
        float value = 0.0f;
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }

    using Channels = std::vector<std::vector<float>>;

    /** One call of processBlock on a buffer holding these channels, all of the
        same length; returns the buffer as the processor left it. */
    juce::AudioBuffer<float> processChannels (PluginProcessor& processor, const Channels& channels)
    {
        const auto numSamples = channels.empty() ? 0 : (int) channels.front().size();
        juce::AudioBuffer<float> buffer ((int) channels.size(), numSamples);

        for (size_t channel = 0; channel < channels.size(); ++channel)
            std::copy (channels[channel].begin(), channels[channel].end(), buffer.getWritePointer ((int) channel));

        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        return buffer;
    }

    /** A stereo block of one sample, the same in both channels; returns the
        output after checking that the two channels agree bit for bit. */
    float processSample (PluginProcessor& processor, float input)
    {
        const auto buffer = processChannels (processor, { { input }, { input } });
        EXPECT_EQ (bitsOf (buffer.getSample (0, 0)), bitsOf (buffer.getSample (1, 0)));
        return buffer.getSample (0, 0);
    }

    /** The meter value that a change of level of this many dB gives. */
    constexpr double change (double decibels)  { return decibels / 24.0; }

    constexpr double exact = 0.0;
    constexpr double notChecked = -1.0;

    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();

    // The bus table keeps input and output alike, so a block whose output
    // channels outnumber its inputs can only be made by a processor that
    // accepts any layout; the block code is the plug-in's own.
    struct AnyLayoutProcessor  : public PluginProcessor
    {
        bool isBusesLayoutSupported (const BusesLayout&) const override  { return true; }
    };

    juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& input,
                                                const juce::AudioChannelSet& output)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (input);
        layout.outputBuses.add (output);
        return layout;
    }
}

//==============================================================================
// One block of one sample per row, so the meter shows that sample's change of
// level. Exact rows give single-precision values and compare bit patterns.
// The others give a decimal value (compared in double precision) and half a
// unit of its last digit as tolerance; they depend on powf or log10f. The
// one wider tolerance is the 0.00001 sample's meter: its change of 0.0107 dB
// is the difference of two levels near -99.2 dB, where one unit in the last
// place of log10f moves the change by about 0.00001 dB (0.0000004 of meter).
TEST (BlockProcessing, SingleSamplesAtKnownSettings)
{
    const float t6 = juce::Decibels::decibelsToGain (-6.0f);

    struct Row
    {
        float thresholdDb, factor, input;
        double output, outputTolerance;
        double meter, meterTolerance;
    };

    const Row rows[] = {
        // Defaults: the threshold is 1 and the inverse factor 1, both exactly.
        {  0.0f,  1.0f,   0.5f,            0.5f,             exact, 0.0f,           exact },
        {  0.0f,  1.0f,   -0.75f,          -0.75f,           exact, 0.0f,           exact },
        {  0.0f,  1.0f,   0.3f,            0.3f,             exact, 0.0f,           exact },
        {  0.0f,  1.0f,   0.001f,          0.000999987125f,  exact, notChecked,     exact },
        {  0.0f,  1.0f,   0.00001f,        168 * 0x1p-24f,   exact, 0.000447,       0.0000015 },
        {  0.0f,  1.0f,   1.5f,            1.0f,             exact, 0.0f,           exact },
        {  0.0f,  1.0f,   -2.0f,           -1.0f,            exact, 0.0f,           exact },

        // Zero of either sign comes out as +0 at every setting.
        {  0.0f,  1.0f,   0.0f,            0.0f,             exact, 0.0f,           exact },
        {  0.0f,  1.0f,   -0.0f,           0.0f,             exact, 0.0f,           exact },
        { -6.0f,  0.5f,   -0.0f,           0.0f,             exact, 0.0f,           exact },
        { -48.0f, 0.0f,   -0.0f,           0.0f,             exact, 0.0f,           exact },
        { -24.0f, 0.25f,  0.0f,            0.0f,             exact, 0.0f,           exact },

        // Threshold -6 dB, factor 0.5.
        { -6.0f,  0.5f,   -0.25f,          -0.0f,            exact, 1.0f,           exact },
        { -6.0f,  0.5f,   t6,              t6,               exact, 0.0f,           exact },
        { -6.0f,  0.5f,   -t6,             -t6,              exact, 0.0f,           exact },
        { -6.0f,  0.5f,   0.75f,           0.9988128,        5e-8,  change (2.488), change (0.0005) },
        { -6.0f,  0.5f,   1.0f,            1.0f,             exact, change (3.515), change (0.0005) },
        { -6.0f,  0.5f,   0.01f,           0.0f,             exact, 1.0f,           exact },

        // A factor of 0 works as 0.0001: the inverse is 10000 exactly, so
        // 1 - 2^-14 lands exactly on 1 - 10000 x 2^-14.
        { -6.0f,  0.0f,   0.6f,            1.0f,             exact, 1.0f,           exact },
        { -6.0f,  0.0f,   0.5012f,         0.62934,          5e-6,  notChecked,     exact },
        { -6.0f,  0.0f,   0.5011f,         0.0f,             exact, 1.0f,           exact },
        { -6.0f,  0.0f,   -0.6f,           -1.0f,            exact, 1.0f,           exact },
        {  0.0f,  0.0f,   1.0f - 0x1p-14f, 0.3896484375f,    exact, notChecked,     exact },

        // A factor of 0.001 gives an inverse of 999.99994, not 1000 (which
        // would give 0x1.fff9ep-2 here).
        {  0.0f,  0.001f, 0.9995f,         0x1.fff9e4p-2f,   exact, notChecked,     exact },

        // Threshold 0 dB, factor 0.5.
        {  0.0f,  0.5f,   0.5f,            0.0f,             exact, 1.0f,           exact },
        {  0.0f,  0.5f,   0.75f,           0.5f,             exact, notChecked,     exact },
        {  0.0f,  0.5f,   0.9f,            0.79999995f,      exact, notChecked,     exact },
        {  0.0f,  0.5f,   1.25f,           1.0f,             exact, change (1.584), change (0.0005) },
        {  0.0f,  0.5f,   1.5f,            1.0f,             exact, 0.1041155,      5e-8 },

        // Threshold -48 dB, factor 0.5.
        { -48.0f, 0.5f,   0.01f,           0.01601893,       5e-9,  notChecked,     exact },
        { -48.0f, 0.5f,   0.002f,          0.0000189,        5e-8,  notChecked,     exact },
        { -48.0f, 0.5f,   0.001f,          0.0f,             exact, 1.0f,           exact },
        { -48.0f, 0.5f,   0.5f,            0.9960189,        5e-8,  notChecked,     exact },
        { -48.0f, 0.5f,   0.9f,            1.0f,             exact, notChecked,     exact },

        // A gentle setting.
        { -6.02f, 0.8f,   0.75f,           0.8124914,        5e-8,  0.0289645,      5e-8 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (testing::Message() << row.thresholdDb << " dB, factor " << row.factor
                                         << ", input " << row.input);
        PluginProcessor processor;
        setSettings (processor, row.thresholdDb, row.factor);

        const auto output = processSample (processor, row.input);

        if (row.outputTolerance == exact)
            EXPECT_EQ (bitsOf (output), bitsOf ((float) row.output)) << output;
        else
            EXPECT_NEAR (output, row.output, row.outputTolerance);

        if (row.meter == notChecked)
            continue;

        if (row.meterTolerance == exact)
            EXPECT_EQ (processor.getMeterValue(), (float) row.meter);
        else
            EXPECT_NEAR (processor.getMeterValue(), row.meter, row.meterTolerance);
    }
}

TEST (BlockProcessing, DefaultsLeaveEveryMagnitudeFromHalfToFullScaleBitForBit)
{
    PluginProcessor processor;
    constexpr int blockSize = 4096;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    int mismatches = 0;

    // Every float from 0.5 to 1.0: positive in one channel, negative in the other.
    for (auto first = bitsOf (0.5f); first <= bitsOf (1.0f); first += blockSize)
    {
        const auto numSamples = (int) std::min<uint32_t> (blockSize, bitsOf (1.0f) - first + 1);
        buffer.setSize (2, numSamples, false, false, true);

        for (int i = 0; i < numSamples; ++i)
        {
            buffer.setSample (0, i, fromBits (first + (uint32_t) i));
            buffer.setSample (1, i, -fromBits (first + (uint32_t) i));
        }

        processor.processBlock (buffer, midi);

        for (int i = 0; i < numSamples; ++i)
        {
            mismatches += buffer.getSample (0, i) != fromBits (first + (uint32_t) i);
            mismatches += buffer.getSample (1, i) != -fromBits (first + (uint32_t) i);
        }

        ASSERT_EQ (processor.getMeterValue(), 0.0f) << "block from " << fromBits (first);
    }

    EXPECT_EQ (mismatches, 0);
}

TEST (BlockProcessing, DefaultsRoundSmallerMagnitudesToTheNearestMultipleOfTwoToTheMinus24)
{
    PluginProcessor processor;

    // Magnitudes from 2^-30 up to just under 0.5, a few thousand apart in their bit patterns.
    for (auto bits = bitsOf (0x1p-30f); bits < bitsOf (0.5f); bits += 4093)
    {
        const auto input = fromBits (bits);
        const auto nearestMultiple = std::nearbyint (input * 0x1p24f) * 0x1p-24f;

        ASSERT_EQ (bitsOf (processSample (processor, input)), bitsOf (nearestMultiple)) << input;
        ASSERT_EQ (bitsOf (processSample (processor, -input)), bitsOf (-nearestMultiple)) << input;
    }
}

TEST (BlockProcessing, EverySampleAndTheMeterFollowTheArithmeticStepByStep)
{
    const float thresholds[] = { 0.0f, -0.01f, -3.0f, -6.0f, -6.02f, -12.5f, -24.0f, -47.99f, -48.0f };
    const float factors[] = { 1.0f, 0.999f, 0.8f, 0.5f, 0.3f, 0.123f, 0.01f, 0.001f, 0.0f };
    const float specials[] = { 0.0f, -0.0f, 1.0f, -1.0f, std::numeric_limits<float>::denorm_min(),
                               -std::numeric_limits<float>::min(), infinity, -infinity, notANumber };

    std::mt19937 random (1234);
    std::uniform_real_distribution<float> anywhere (-2.0f, 2.0f), nearby (-0.001f, 0.001f);
    std::uniform_int_distribution<int> kind (0, 7);
    std::uniform_int_distribution<size_t> special (0, std::size (specials) - 1);

    constexpr int blockSize = 8, numBlocks = 200;

    for (const auto thresholdDb : thresholds)
    {
        for (const auto factor : factors)
        {
            SCOPED_TRACE (testing::Message() << thresholdDb << " dB, factor " << factor);
            PluginProcessor processor;
            setSettings (processor, thresholdDb, factor);

            const auto setting = reference::settingFor (processor.parameterRefs.getSideSlider(),
                                                        processor.parameterRefs.getBigKnob());

            // Mostly anything from -2 to 2, with samples close around the
            // threshold and the special values mixed in.
            const auto pick = [&]
            {
                switch (kind (random))
                {
                    case 0:   return setting.threshold * (1.0f + nearby (random));
                    case 1:   return -setting.threshold * (1.0f + nearby (random));
                    case 2:   return specials[special (random)];
                    default:  return anywhere (random);
                }
            };

            for (int block = 0; block < numBlocks; ++block)
            {
                Channels channels (2, std::vector<float> (blockSize));

                for (auto& channel : channels)
                    for (auto& sample : channel)
                        sample = pick();

                const auto buffer = processChannels (processor, channels);
                float largestChangeDb = 0.0f;

                for (int channel = 0; channel < 2; ++channel)
                {
                    for (int i = 0; i < blockSize; ++i)
                    {
                        const auto input = channels[(size_t) channel][(size_t) i];
                        const auto expected = reference::process (input, setting);
                        const auto output = buffer.getSample (channel, i);

                        if (std::isnan (expected.output))
                            ASSERT_TRUE (std::isnan (output)) << "input " << input;
                        else
                            ASSERT_EQ (bitsOf (output), bitsOf (expected.output)) << "input " << input << ", output " << output;

                        if (expected.changeDb > largestChangeDb)
                            largestChangeDb = expected.changeDb;
                    }
                }

                ASSERT_EQ (processor.getMeterValue(), reference::meterFor (largestChangeDb)) << "block " << block;
            }
        }
    }
}

//==============================================================================
TEST (BlockProcessing, MeterShowsTheLargestChangeOfTheWholeBlock)
{
    const float t6 = juce::Decibels::decibelsToGain (-6.0f);
    const std::vector<float> silence (64, 0.0f);

    struct Row
    {
        const char* name;
        float thresholdDb, factor;
        Channels channels;
        double meter, tolerance;
    };

    const Row rows[] = {
        { "silence at the defaults",             0.0f, 1.0f, { silence, silence }, 0.0f, exact },
        { "silence at -6 dB, factor 0.5",       -6.0f, 0.5f, { silence, silence }, 0.0f, exact },

        // 0.75 changes by 2.488 dB and 1.0 by 3.515 dB; the largest is in the
        // second channel, with a smaller one after it.
        { "largest change in the second channel",
          -6.0f, 0.5f, { { 0.75f, t6, 0.0f, -t6 }, { 0.75f, 1.0f, 0.75f, t6 } },
          change (3.515), change (0.0005) },

        // Non-finite samples neither add a change nor wipe out an earlier one.
        { "non-finite samples after a change",
          -6.0f, 0.5f, { { 0.75f, infinity, -infinity, notANumber }, { notANumber, -infinity, infinity, 0.0f } },
          change (2.488), change (0.0005) },

        // 0.01 pushed to zero is a change of about 60 dB, beyond full scale.
        { "one sample pushed from 0.01 to zero",
          -6.0f, 0.5f, { { t6, -t6, 0.01f, 0.0f }, { 0.0f, t6, 0.0f, -0.0f } }, 1.0f, exact },

        { "factor 0",
          -6.0f, 0.0f, { { 0.6f, 0.5012f, 0.5011f, -0.6f }, { 0.6f, 0.5012f, 0.5011f, -0.6f } }, 1.0f, exact },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        PluginProcessor processor;
        setSettings (processor, row.thresholdDb, row.factor);

        processChannels (processor, row.channels);

        if (row.tolerance == exact)
            EXPECT_EQ (processor.getMeterValue(), (float) row.meter);
        else
            EXPECT_NEAR (processor.getMeterValue(), row.meter, row.tolerance);
    }
}

TEST (BlockProcessing, NonFiniteSamples)
{
    struct Setting { float thresholdDb, factor; };

    for (const auto setting : { Setting { 0.0f, 1.0f }, Setting { -6.0f, 0.5f }, Setting { -48.0f, 0.0f } })
    {
        SCOPED_TRACE (testing::Message() << setting.thresholdDb << " dB, factor " << setting.factor);
        PluginProcessor processor;
        setSettings (processor, setting.thresholdDb, setting.factor);

        EXPECT_TRUE (std::isnan (processSample (processor, notANumber)));
        EXPECT_EQ (processor.getMeterValue(), 0.0f);
        EXPECT_TRUE (std::isnan (processSample (processor, -notANumber)));
        EXPECT_EQ (processor.getMeterValue(), 0.0f);
        EXPECT_EQ (processSample (processor, infinity), 1.0f);
        EXPECT_EQ (processor.getMeterValue(), 0.0f);
        EXPECT_EQ (processSample (processor, -infinity), -1.0f);
        EXPECT_EQ (processor.getMeterValue(), 0.0f);
    }
}

TEST (BlockProcessing, DenormalSamplesComeOutAsPositiveZero)
{
    const float smallest = std::numeric_limits<float>::denorm_min();
    const float largest = fromBits (0x007fffff);

    struct Setting { float thresholdDb, factor; };

    for (const auto setting : { Setting { 0.0f, 1.0f }, Setting { -6.0f, 0.5f },
                                Setting { -48.0f, 0.0f }, Setting { 0.0f, 0.5f } })
    {
        PluginProcessor processor;
        setSettings (processor, setting.thresholdDb, setting.factor);

        for (const auto input : { smallest, -smallest, largest, -largest })
        {
            SCOPED_TRACE (testing::Message() << setting.thresholdDb << " dB, factor " << setting.factor
                                             << ", input " << input);
            EXPECT_EQ (bitsOf (processSample (processor, input)), 0u);
            EXPECT_EQ (processor.getMeterValue(), 0.0f);
        }
    }
}

TEST (BlockProcessing, CallersFloatingPointModeComesBack)
{
    PluginProcessor processor;
    processSample (processor, std::numeric_limits<float>::denorm_min());

    // Outside the block, denormal results and operands are kept again.
    volatile float smallestNormal = std::numeric_limits<float>::min();
    volatile float smallestDenormal = std::numeric_limits<float>::denorm_min();
    EXPECT_GT (smallestNormal / 2.0f, 0.0f);
    EXPECT_GT (smallestDenormal * 2.0f, 0.0f);
}

//==============================================================================
TEST (BlockProcessing, ParameterChangeAppliesToTheWholeNextBlock)
{
    PluginProcessor processor;
    const Channels block { { 0.75f, 0.9f, 1.25f, 0.5f }, { -0.5f, -1.25f, -0.9f, -0.75f } };

    const auto unchanged = processChannels (processor, block);
    EXPECT_EQ (processor.getMeterValue(), 0.0f);

    setSettings (processor, 0.0f, 0.5f);
    const auto expanded = processChannels (processor, block);
    EXPECT_EQ (processor.getMeterValue(), 1.0f);

    setSettings (processor, 0.0f, 1.0f);
    const auto restored = processChannels (processor, block);
    EXPECT_EQ (processor.getMeterValue(), 0.0f);

    const Channels expectedUnchanged { { 0.75f, 0.9f, 1.0f, 0.5f }, { -0.5f, -1.0f, -0.9f, -0.75f } };
    const Channels expectedExpanded { { 0.5f, 0.79999995f, 1.0f, 0.0f }, { -0.0f, -1.0f, -0.79999995f, -0.5f } };

    for (int channel = 0; channel < 2; ++channel)
    {
        for (int i = 0; i < 4; ++i)
        {
            SCOPED_TRACE (testing::Message() << "channel " << channel << ", sample " << i);
            const auto& unchangedSample = expectedUnchanged[(size_t) channel][(size_t) i];
            const auto& expandedSample = expectedExpanded[(size_t) channel][(size_t) i];

            EXPECT_EQ (bitsOf (unchanged.getSample (channel, i)), bitsOf (unchangedSample));
            EXPECT_EQ (bitsOf (expanded.getSample (channel, i)), bitsOf (expandedSample));
            EXPECT_EQ (bitsOf (restored.getSample (channel, i)), bitsOf (unchangedSample));
        }
    }
}

//==============================================================================
TEST (BlockProcessing, OutputsWithoutInputAreClearedAndNotMeasured)
{
    AnyLayoutProcessor processor;
    ASSERT_TRUE (processor.setBusesLayout (layoutOf (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo())));
    ASSERT_EQ (processor.getTotalNumInputChannels(), 1);
    ASSERT_EQ (processor.getTotalNumOutputChannels(), 2);
    setSettings (processor, -6.0f, 0.5f);

    // Leftovers in the second channel that would show a 60 dB change if measured.
    const auto buffer = processChannels (processor, { { 0.75f, 0.75f, 0.75f }, { 0.01f, 0.7f, -0.3f } });

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR (buffer.getSample (0, i), 0.9988128, 5e-8);
        EXPECT_EQ (bitsOf (buffer.getSample (1, i)), 0u);
    }

    EXPECT_NEAR (processor.getMeterValue(), change (2.488), change (0.0005));
}

TEST (BlockProcessing, BlockWithoutInputsClearsEveryOutputAndStoresZero)
{
    AnyLayoutProcessor processor;
    setSettings (processor, -6.0f, 0.5f);
    processSample (processor, 0.01f);
    ASSERT_EQ (processor.getMeterValue(), 1.0f);

    ASSERT_TRUE (processor.setBusesLayout (layoutOf (juce::AudioChannelSet::disabled(), juce::AudioChannelSet::stereo())));
    ASSERT_EQ (processor.getTotalNumInputChannels(), 0);

    const auto buffer = processChannels (processor, { { 0.5f, -0.25f }, { 1.0f, 0.01f } });

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ (bitsOf (buffer.getSample (channel, i)), 0u);

    EXPECT_EQ (processor.getMeterValue(), 0.0f);
}

TEST (BlockProcessing, BlockOfNoSamplesStoresZero)
{
    PluginProcessor processor;
    setSettings (processor, -6.0f, 0.5f);
    processSample (processor, 0.01f);
    ASSERT_EQ (processor.getMeterValue(), 1.0f);

    processChannels (processor, { {}, {} });

    EXPECT_EQ (processor.getMeterValue(), 0.0f);
}

//==============================================================================
// processBlock measures with log10f only the samples that could have the
// block's largest change; these tests hold it, bit for bit, to the
// straightforward steps that measure every sample.
namespace
{
    struct Straightforward
    {
        Channels output;
        float meter;
    };

    /** The block as the straightforward steps work it, in the processor's
        floating-point mode. */
    Straightforward processStraightforward (const Channels& input, reference::Setting setting)
    {
        const juce::ScopedNoDenormals noDenormals;
        Straightforward result { input, 0.0f };
        std::vector<float*> channels;

        for (auto& channel : result.output)
            channels.push_back (channel.data());

        const auto numSamples = input.empty() ? 0 : (int) input.front().size();
        result.meter = reference::processBlock (channels.data(), (int) channels.size(), numSamples, setting);
        return result;
    }

    /** Random blocks of the signals that could mislead a shortcut: music-like
        and loud ones, levels from -160 to +140 dB, samples around the
        threshold and around the level floor, clusters of nearly equal samples
        whose changes differ in the last digits of log10f, fades whose largest
        change keeps growing; then signals whose magnitude stays the same or
        nearly so from sample to sample (sine, square, DC, clipped sine,
        square with a ripple, rising ramp, silence), two alternating
        magnitudes, magnitudes one unit in the last place apart, and long
        runs of one value around a single outlier; every special value mixed
        in. */
    struct BlockMaker
    {
        enum Kind { music, loud, wide, nearThreshold, nearFloor, cluster, fade,
                    sine, square, dc, clippedSine, ripple, ramp, silence, alternating, ulpSteps, runWithOutlier,
                    numKinds };

        float magnitude (int kind, float threshold)
        {
            switch (kind)
            {
                case music:          return std::pow (10.0f, uniform (-4.0f, 0.0f));
                case loud:           return uniform (0.3f, 1.0f);
                case wide:           return std::pow (10.0f, uniform (-8.0f, 7.0f));
                case nearThreshold:  return threshold * (1.0f + uniform (-0.001f, 0.001f));
                default:             return uniform (0.0f, 0.00003f);
            }
        }

        float special()
        {
            const float values[] = { 0.0f, -0.0f, std::numeric_limits<float>::min(), 1.0f, -1.0f,
                                     infinity, -infinity, std::numeric_limits<float>::max(),
                                     1048576.0f, 1048577.0f, 0.00001f, 0.0000099999f };

            switch (pick (0, 2))
            {
                case 0:   return fromBits (pick (1, 0x007fffff) | (pick (0, 1) ? 0x80000000u : 0u));   // denormal
                case 1:   return fromBits ((0x7f800001u + pick (0, 0x007ffffe)) | (pick (0, 1) ? 0x80000000u : 0u));  // NaN
                default:  return (pick (0, 1) ? -1.0f : 1.0f) * values[pick (0, (uint32_t) std::size (values) - 1)];
            }
        }

        /** A magnitude a few units in the last place from this one. */
        float neighbour (float magnitude)  { return fromBits (bitsOf (magnitude) + pick (0, 6) - 3); }

        Channels make (int numChannels, int numSamples, float threshold)
        {
            const int kind = (int) pick (0, numKinds - 1);
            const int baseKind = (int) pick (0, nearFloor);
            const float specialChance = std::array<float, 4> { 0.0f, 0.002f, 0.05f, 0.5f }[pick (0, 3)];
            const float base = magnitude (baseKind, threshold);
            const float other = pick (0, 1) ? neighbour (base) : magnitude ((int) pick (0, nearFloor), threshold);
            const float rippleSize = std::array<float, 4> { 1e-7f, 1e-5f, 1e-4f, 1e-3f }[pick (0, 3)];
            const int period = (int) pick (2, 200), phase = (int) pick (0, 199);
            const bool negativeBlock = pick (0, 1) == 1;
            const int outlierAt = pick (0, 1) ? numSamples - 1 : (int) pick (0, (uint32_t) juce::jmax (0, numSamples - 1));
            Channels channels ((size_t) numChannels, std::vector<float> ((size_t) numSamples));

            for (auto& channel : channels)
            {
                for (int i = 0; i < numSamples; ++i)
                {
                    const auto cycle = juce::MathConstants<double>::twoPi * (i + phase) / period;
                    const auto squareWave = ((i + phase) / juce::jmax (1, period / 2)) % 2 == 0 ? base : -base;
                    bool keepsSign = true;
                    float sample;

                    switch (kind)
                    {
                        case cluster:         sample = fromBits (bitsOf (base) + pick (0, 12) - 6); keepsSign = false; break;
                        case fade:            sample = base * std::pow (10.0f, -5.0f * (float) i / (float) numSamples); keepsSign = false; break;
                        case sine:            sample = (float) (base * std::sin (cycle)); break;
                        case square:          sample = squareWave; break;
                        case dc:              sample = base; break;
                        case clippedSine:     sample = (float) juce::jlimit (-(double) base, (double) base, std::sin (cycle)); break;
                        case ripple:          sample = squareWave * (1.0f + rippleSize * uniform (-1.0f, 1.0f)); break;
                        case ramp:            sample = base * (float) (i + 1) / (float) numSamples; break;
                        case silence:         sample = 0.0f; break;
                        case alternating:     sample = i % 2 == 0 ? base : other; keepsSign = false; break;
                        case ulpSteps:        sample = fromBits (bitsOf (base) + (uint32_t) i); break;
                        case runWithOutlier:  sample = i == outlierAt ? other : base; break;
                        default:              sample = magnitude (kind, threshold); keepsSign = false; break;
                    }

                    if (keepsSign ? negativeBlock : pick (0, 1) == 1)
                        sample = -sample;

                    channel[(size_t) i] = uniform (0.0f, 1.0f) < specialChance ? special() : sample;
                }
            }

            return channels;
        }

        uint32_t pick (uint32_t low, uint32_t high)  { return std::uniform_int_distribution<uint32_t> (low, high) (random); }
        float uniform (float low, float high)        { return std::uniform_real_distribution<float> (low, high) (random); }

        std::mt19937 random { 20240609 };
    };
}

TEST (BlockProcessing, RandomBlocksComeOutBitForBitAsTheStraightforwardStepsGiveThem)
{
    struct Setting { float thresholdDb, factor; };

    // The three settings that the benchmark times, then the extremes.
    const Setting named[] = { { 0.0f, 1.0f }, { -6.02f, 0.8f }, { -6.0f, 0.5f },
                              { -48.0f, 0.0f }, { 0.0f, 0.0f }, { -48.0f, 1.0f }, { -0.01f, 0.999f } };
    const int blockSizes[] = { 0, 1, 2, 3, 4, 5, 7, 8, 63, 64, 65, 255, 256, 257, 511, 512, 513, 1000, 4096 };

    PluginProcessor stereo, mono;
    auto monoLayout = mono.getBusesLayout();
    monoLayout.getChannelSet (true, 0) = juce::AudioChannelSet::mono();
    monoLayout.getChannelSet (false, 0) = juce::AudioChannelSet::mono();
    ASSERT_TRUE (mono.setBusesLayout (monoLayout));

    BlockMaker maker;
    constexpr int numBlocks = 8000, blocksPerNamedSetting = 300;

    for (int block = 0; block < numBlocks; ++block)
    {
        auto& processor = block % 3 == 2 ? mono : stereo;

        if (block < (int) std::size (named) * blocksPerNamedSetting)
            setSettings (processor, named[block / blocksPerNamedSetting].thresholdDb, named[block / blocksPerNamedSetting].factor);
        else
            setSettings (processor, -0.01f * (float) maker.pick (0, 4800), 0.001f * (float) maker.pick (0, 1000));

        const auto setting = reference::settingFor (processor.parameterRefs.getSideSlider(),
                                                    processor.parameterRefs.getBigKnob());
        const auto numSamples = blockSizes[maker.pick (0, (uint32_t) std::size (blockSizes) - 1)];
        const auto input = maker.make (processor.getTotalNumInputChannels(), numSamples, setting.threshold);

        const auto expected = processStraightforward (input, setting);
        const auto output = processChannels (processor, input);

        SCOPED_TRACE (testing::Message() << "block " << block << ": " << processor.parameterRefs.getSideSlider()
                                         << " dB, factor " << processor.parameterRefs.getBigKnob()
                                         << ", " << input.size() << " x " << numSamples << " samples");

        for (size_t channel = 0; channel < input.size(); ++channel)
            for (size_t i = 0; i < (size_t) numSamples; ++i)
                ASSERT_EQ (bitsOf (output.getSample ((int) channel, (int) i)), bitsOf (expected.output[channel][i]))
                    << "input " << input[channel][i] << " (bits " << std::hex << bitsOf (input[channel][i]) << ")";

        ASSERT_EQ (bitsOf (processor.getMeterValue()), bitsOf (expected.meter)) << processor.getMeterValue();
    }
}

// The meter measures with log10f only where the ratio of a sample's gains
// leaves room for a larger change, and that room assumes that the platform's
// log10f is within 2^-22 x |log10 g| of log10 g for every gain g from 1e-6 to
// 2^20 (exact at 1), and that every gain up to 0.0000099999 reads as exactly
// -100 dB. The relative error peaks for gains near 1; every float from 0.25
// to 4 is checked, elsewhere one in 31.
TEST (BlockProcessing, Log10fIsAsCloseAsTheMeterAssumes)
{
    constexpr double allowedRelativeError = 0x1p-22;
    double largestRelativeError = 0.0;
    float worstGain = 0.0f;

    for (auto bits = bitsOf (0.000001f); bits <= bitsOf (1048576.0f); bits += bits >= bitsOf (0.25f) && bits < bitsOf (4.0f) ? 1u : 31u)
    {
        const auto gain = fromBits (bits);
        const auto exactLog = std::log10 ((double) gain);
        const auto error = std::abs ((double) std::log10 (gain) - exactLog);

        if (error > largestRelativeError * std::abs (exactLog))
        {
            largestRelativeError = exactLog == 0.0 ? infinity : error / std::abs (exactLog);
            worstGain = gain;
        }
    }

    EXPECT_LE (largestRelativeError, allowedRelativeError) << "at " << worstGain << ": "
                                                           << largestRelativeError / 0x1p-23 << " x 2^-23";

    for (auto bits = bitsOf (0.000001f); bits <= bitsOf (0.0000099999f); bits += 7)
        ASSERT_EQ (juce::Decibels::gainToDecibels (fromBits (bits)), -100.0f) << fromBits (bits);
}

// Two samples whose changes log10f orders the other way round from exact
// arithmetic, the one whose exact change is larger first: a shortcut that
// trusted the exact order, or a margin narrower than log10f's error, would
// keep the smaller change. They are found among neighbouring floats.
TEST (BlockProcessing, ChangesThatLog10fOrdersAgainstExactArithmeticAreBothMeasured)
{
    struct Setting { float thresholdDb, factor; };

    std::mt19937 random (77);
    std::uniform_real_distribution<float> quiet (0.0001f, 0.001f);

    for (const auto named : { Setting { 0.0f, 1.0f }, Setting { -48.0f, 0.9f } })
    {
        SCOPED_TRACE (testing::Message() << named.thresholdDb << " dB, factor " << named.factor);
        PluginProcessor processor;
        setSettings (processor, named.thresholdDb, named.factor);
        const auto setting = reference::settingFor (processor.parameterRefs.getSideSlider(),
                                                    processor.parameterRefs.getBigKnob());

        struct Change { float input; double exact; float measured; };

        // These outputs stay far below 1, so the limit does not hide |y|.
        const auto changeOf = [&] (float input) -> Change
        {
            const auto level = [] (float gain)  { return std::max (-100.0, 20.0 * std::log10 ((double) gain)); };
            const auto result = reference::process (input, setting);
            return { input, std::abs (level (std::abs (result.output) + 0.000001f) - level (input + 0.000001f)), result.changeDb };
        };

        int pairsFound = 0;

        for (int attempt = 0; attempt < 50000 && pairsFound < 6; ++attempt)
        {
            const auto base = quiet (random);
            std::vector<Change> neighbours;

            for (uint32_t step = 0; step < 16; ++step)
                neighbours.push_back (changeOf (fromBits (bitsOf (base) + step)));

            for (const auto& larger : neighbours)
            {
                for (const auto& smaller : neighbours)
                {
                    if (! (larger.exact > smaller.exact && larger.measured < smaller.measured
                             && smaller.exact < larger.measured - 0.000003))
                        continue;

                    ++pairsFound;
                    std::vector<float> apart (300, 0.0f);
                    apart[10] = larger.input;
                    apart[290] = -smaller.input;

                    for (const auto& block : { Channels { { larger.input, smaller.input } },
                                               Channels { { larger.input }, { smaller.input } },
                                               Channels { apart, std::vector<float> (300, 0.0f) } })
                    {
                        auto input = block;

                        if (input.size() == 1)
                            input.push_back (input.front());

                        const auto expected = processStraightforward (input, setting);
                        processChannels (processor, input);
                        EXPECT_EQ (bitsOf (processor.getMeterValue()), bitsOf (expected.meter))
                            << std::hexfloat << larger.input << " then " << smaller.input;
                    }
                }
            }
        }

        EXPECT_GT (pairsFound, 0);
    }
}

// A single sample whose change is the block's largest although its gains have
// no larger ratio than those of a value repeated all around it: a shortcut
// that measured one sample per ratio, trusted the ratio's order, lost a sample
// after a long run of equal ones, or allowed less than log10f's error, would
// keep the smaller change. Such pairs are found among neighbouring floats, at
// levels from near the floor to above full scale, at the default setting
// (where every change is a few units in the last place of log10f) and two
// others; the pairs whose ratios hide the larger change the most are tested.
TEST (BlockProcessing, OutlierAmongRepeatsIsMeasuredWhereTheRatioDoesNotShowIt)
{
    struct Row { float thresholdDb, factor, low, high; };

    // The defaults leave every magnitude from 0.5 up unchanged, so they have
    // no changes there to tell apart.
    const Row rows[] = { { 0.0f,   1.0f, 0.00001f, 0.00003f }, { 0.0f,   1.0f, 0.0001f, 0.001f },
                         { 0.0f,   1.0f, 0.1f,     0.25f },    { 0.0f,   1.0f, 0.3f,    0.5f },
                         { -6.02f, 0.8f, 0.3f,     0.5f },     { -6.02f, 0.8f, 0.6f,    1.0f },
                         { -6.02f, 0.8f, 2.0f,     1000.0f },  { -48.0f, 0.9f, 0.0001f, 0.001f },
                         { -48.0f, 0.9f, 0.00001f, 0.00003f }, { -48.0f, 0.9f, 2.0f,    1000.0f } };
    std::mt19937 random (4711);

    for (const auto row : rows)
    {
        SCOPED_TRACE (testing::Message() << row.thresholdDb << " dB, factor " << row.factor
                                         << ", magnitudes from " << row.low << " to " << row.high);
        PluginProcessor processor;
        setSettings (processor, row.thresholdDb, row.factor);
        const auto setting = reference::settingFor (processor.parameterRefs.getSideSlider(),
                                                    processor.parameterRefs.getBigKnob());

        // The change that the ratio of the two gains tells, each gain held a
        // hair below the level floor.
        const auto ratioChangeOf = [&] (float input)
        {
            const auto held = [] (float gain)  { return std::max (gain, 0.0000099999f); };
            const auto output = held (std::abs (reference::process (input, setting).expanded) + 0.000001f);
            const auto in = held (input + 0.000001f);
            return 20.0 * std::log10 ((double) (std::max (output, in) / std::min (output, in)));
        };

        struct Pair { float repeated, outlier; double hidden; };
        std::vector<Pair> pairs;
        std::uniform_real_distribution<float> magnitude (row.low, row.high);

        for (int attempt = 0; attempt < 500; ++attempt)
        {
            const auto base = bitsOf (magnitude (random));

            for (uint32_t r = 0; r < 8; ++r)
            {
                for (uint32_t o = 0; o < 8; ++o)
                {
                    const auto repeated = fromBits (base + r), outlier = fromBits (base + o);
                    const auto repeatedChange = reference::process (repeated, setting).changeDb;
                    const auto outlierRatioChange = ratioChangeOf (outlier);

                    if (reference::process (outlier, setting).changeDb > repeatedChange
                        && outlierRatioChange <= ratioChangeOf (repeated))
                        pairs.push_back ({ repeated, outlier, repeatedChange - outlierRatioChange });
                }
            }
        }

        ASSERT_FALSE (pairs.empty());
        std::sort (pairs.begin(), pairs.end(), [] (const Pair& a, const Pair& b)  { return a.hidden > b.hidden; });
        pairs.resize (std::min<size_t> (pairs.size(), 4));

        for (const auto [repeated, outlier, hidden] : pairs)
        {
            // A sample at the threshold never changes, but widens the range
            // of levels that the outlier's neighbourhood holds.
            std::vector<float> run (512, repeated), runThenOutlier (512, repeated), longRun (4096, -repeated);
            runThenOutlier[510] = setting.threshold;
            runThenOutlier.back() = outlier;
            longRun[4095] = outlier;
            auto outlierInside = run;
            outlierInside[300] = -outlier;

            for (const auto& input : { Channels { runThenOutlier, runThenOutlier },
                                       Channels { run, outlierInside },
                                       Channels { longRun, std::vector<float> (4096, repeated) } })
            {
                const auto expected = processStraightforward (input, setting);
                processChannels (processor, input);
                EXPECT_EQ (bitsOf (processor.getMeterValue()), bitsOf (expected.meter))
                    << std::hexfloat << repeated << " repeated around " << outlier << ", hidden by " << hidden << " dB";
            }
        }
    }
}
