#include "Expansion.h"
#include "processor/ParameterIds.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

// Times, side by side in one run, the straightforward sample steps, the
// plug-in's processBlock and a plain copy of the block (the floor: every timed
// block starts with that copy, to give each form the same input), for a set of
// signal families at three settings, and then prints the cost per sample and
// the speed-up over the straightforward steps.
namespace
{
    struct Setting
    {
        const char* name;
        float thresholdDb, factor;
    };

    // default: every change is tiny and the meter stays near 0; gentle: loud
    // samples are not pushed to zero and the meter stays below full scale;
    // strong: more samples are pushed to zero and the meter saturates sooner.
    const Setting settings[] = { { "default",  0.0f,  1.0f },
                                 { "gentle",  -6.02f, 0.8f },
                                 { "strong",  -6.0f,  0.5f } };

    // Music-like magnitudes are the typical signal; the others are the ones
    // whose magnitude stays nearly the same from sample to sample, where few
    // samples can be left unmeasured on the ratio of their gains alone. The
    // quiet ripple is the worst there is: at the default setting, nearly every
    // sample's change is a near-tie of its own.
    enum class Family { music, loud, noise, sine, square, dc, clippedSine, ripple5, ripple3, quietRipple, ramp, silence };

    struct FamilyInfo
    {
        Family family;
        const char* key;
        const char* description;
    };

    const FamilyInfo families[] = {
        { Family::music,       "music",   "music-like, 1e-4 .. 1" },
        { Family::loud,        "loud",    "loud, 0.3 .. 1" },
        { Family::noise,       "noise",   "white noise +-0.1" },
        { Family::sine,        "sine",    "sine 997 Hz, +-0.5" },
        { Family::square,      "square",  "square +-0.3" },
        { Family::dc,          "dc",      "DC 0.001" },
        { Family::clippedSine, "clipped", "sine +-1 clipped at +-0.5" },
        { Family::ripple5,     "ripple5", "square +-0.3, ripple 1e-5" },
        { Family::ripple3,     "ripple3", "square +-0.3, ripple 1e-3" },
        { Family::quietRipple, "quiet",   "square +-0.03, ripple 1e-3" },
        { Family::ramp,        "ramp",    "rising ramp 0 .. 1" },
        { Family::silence,     "silence", "silence" },
    };

    constexpr int numChannels = 2;
    constexpr int typicalBlockSize = 512;

    enum class Form { straightforward, processBlock, copy };
    const char* const formNames[] = { "straightforward", "processBlock", "copy" };

    struct Case
    {
        FamilyInfo family;
        Setting setting;
        int blockSize;
    };

    /** Every family in blocks of 512, and the music-like one in shorter and
        longer blocks as well. */
    std::vector<Case> makeCases()
    {
        std::vector<Case> cases;

        for (const auto& family : families)
            for (const auto& setting : settings)
                for (const auto blockSize : { 64, typicalBlockSize, 4096 })
                    if (blockSize == typicalBlockSize || family.family == Family::music)
                        cases.push_back ({ family, setting, blockSize });

        return cases;
    }

    /** A fixed stereo block of the family at 48 kHz; the right channel is the
        left one shifted or mirrored, so that the two differ. */
    juce::AudioBuffer<float> makeSignal (Family family, int numSamples)
    {
        std::mt19937 random (20240609);
        std::uniform_real_distribution<float> exponent (-4.0f, 0.0f), loud (0.3f, 1.0f), noise (-0.1f, 0.1f), ripple (-1.0f, 1.0f);
        std::bernoulli_distribution negative (0.5);
        juce::AudioBuffer<float> buffer (numChannels, numSamples);

        const auto sine = [] (int i, int channel)
        {
            return std::sin (juce::MathConstants<double>::twoPi * 997.0 * (i + 10 * channel) / 48000.0);
        };

        // 500 Hz, the right channel a quarter period later.
        const auto square = [] (int i, int channel)  { return ((i + 24 * channel) / 48) % 2 == 0 ? 0.3f : -0.3f; };

        for (int channel = 0; channel < numChannels; ++channel)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                float x = 0.0f;

                switch (family)
                {
                    case Family::music:        x = (negative (random) ? -1.0f : 1.0f) * std::pow (10.0f, exponent (random)); break;
                    case Family::loud:         x = (negative (random) ? -1.0f : 1.0f) * loud (random); break;
                    case Family::noise:        x = noise (random); break;
                    case Family::sine:         x = (float) (0.5 * sine (i, channel)); break;
                    case Family::square:       x = square (i, channel); break;
                    case Family::dc:           x = 0.001f; break;
                    case Family::clippedSine:  x = (float) juce::jlimit (-0.5, 0.5, sine (i, channel)); break;
                    case Family::ripple5:      x = square (i, channel) * (1.0f + 1e-5f * ripple (random)); break;
                    case Family::ripple3:      x = square (i, channel) * (1.0f + 1e-3f * ripple (random)); break;
                    case Family::quietRipple:  x = 0.1f * square (i, channel) * (1.0f + 1e-3f * ripple (random)); break;
                    case Family::ramp:         x = (channel == 0 ? 1.0f : -1.0f) * ((float) i + 0.5f) / (float) numSamples; break;
                    case Family::silence:      break;
                }

                buffer.setSample (channel, i, x);
            }
        }

        return buffer;
    }

    /** The straightforward sample steps over the whole block, every channel an
        input, with the setting worked out from the plain values as processBlock
        works it out from the parameters; returns the meter's reading. */
    float processStraightforward (juce::AudioBuffer<float>& buffer, float thresholdDb, float factor)
    {
        const juce::ScopedNoDenormals noDenormals;
        return reference::processBlock (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples(),
                                        reference::settingFor (thresholdDb, factor));
    }

    void setParameter (PluginProcessor& processor, const char* id, float plainValue)
    {
        auto* parameter = processor.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    void configure (PluginProcessor& processor, const Setting& setting)
    {
        setParameter (processor, ParameterIds::sideSlider, setting.thresholdDb);
        setParameter (processor, ParameterIds::bigKnob, setting.factor);
    }

    void timeBlocks (benchmark::State& state, Case c, Form form)
    {
        const auto source = makeSignal (c.family.family, c.blockSize);
        juce::AudioBuffer<float> block (numChannels, c.blockSize);
        juce::MidiBuffer midi;
        PluginProcessor processor;
        configure (processor, c.setting);

        for (auto _ : state)
        {
            for (int channel = 0; channel < numChannels; ++channel)
                block.copyFrom (channel, 0, source, channel, 0, c.blockSize);

            if (form == Form::straightforward)
                benchmark::DoNotOptimize (processStraightforward (block, c.setting.thresholdDb, c.setting.factor));
            else if (form == Form::processBlock)
                processor.processBlock (block, midi);

            benchmark::DoNotOptimize (block.getWritePointer (0));
            benchmark::ClobberMemory();
        }

        state.SetItemsProcessed (state.iterations() * numChannels * c.blockSize);
    }

    bool sameBits (float a, float b)  { return std::memcmp (&a, &b, sizeof (float)) == 0; }

    /** The timings mean nothing unless both forms give the same bits. */
    bool formsAgree (const std::vector<Case>& cases)
    {
        juce::MidiBuffer midi;

        for (const auto& c : cases)
        {
            PluginProcessor processor;
            configure (processor, c.setting);
            auto viaProcessor = makeSignal (c.family.family, c.blockSize);
            auto straightforward = viaProcessor;

            processor.processBlock (viaProcessor, midi);
            const auto meter = processStraightforward (straightforward, c.setting.thresholdDb, c.setting.factor);

            bool same = sameBits (processor.getMeterValue(), meter);

            for (int channel = 0; channel < numChannels; ++channel)
                for (int i = 0; i < c.blockSize; ++i)
                    same = same && sameBits (viaProcessor.getSample (channel, i), straightforward.getSample (channel, i));

            if (! same)
            {
                std::fprintf (stderr, "processBlock differs from the straightforward steps: %s, %s, %d samples\n",
                              c.family.description, c.setting.name, c.blockSize);
                return false;
            }
        }

        return true;
    }

    std::string nameOf (const Case& c, Form form)
    {
        return std::string (c.family.key) + "/" + c.setting.name + "/" + std::to_string (c.blockSize) + "/" + formNames[(int) form];
    }

    /** Prints what the console reporter prints, and keeps each benchmark's
        time per block (the median when the run is repeated: the library reports
        a benchmark's aggregates after all of its repetitions) for the summary. */
    struct SummaryReporter  : public benchmark::ConsoleReporter
    {
        void ReportRuns (const std::vector<Run>& runs) override
        {
            ConsoleReporter::ReportRuns (runs);

            for (const auto& run : runs)
                if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                    nanosecondsPerBlock[run.run_name.function_name] = run.GetAdjustedRealTime();
        }

        /** ns per sample of the three forms, or false when one was not run. */
        bool perSample (const Case& c, double (&result)[3]) const
        {
            for (int form = 0; form < 3; ++form)
            {
                const auto found = nanosecondsPerBlock.find (nameOf (c, (Form) form));

                if (found == nanosecondsPerBlock.end())
                    return false;

                result[form] = found->second / (numChannels * c.blockSize);
            }

            return true;
        }

        void printSummary (const std::vector<Case>& cases) const
        {
            std::printf ("\nns per sample (each block includes the copy that restores its input)\n");
            std::printf ("%-27s %-8s %7s %13s %16s %8s %9s\n",
                         "signal", "setting", "samples", "processBlock", "straightforward", "copy", "speed-up");

            const Case* worst = nullptr;
            const Case* slowest = nullptr;
            double worstSpeedUp = 0.0, slowestCost = 0.0;

            for (const auto& c : cases)
            {
                double ns[3];

                if (! perSample (c, ns))
                    continue;

                const auto speedUp = ns[0] / ns[1];
                std::printf ("%-27s %-8s %7d %13.3f %16.3f %8.3f %8.1fx\n", c.family.description, c.setting.name,
                             c.blockSize, ns[1], ns[0], ns[2], speedUp);

                if (c.blockSize != typicalBlockSize)
                    continue;

                if (worst == nullptr || speedUp < worstSpeedUp)
                {
                    worst = &c;
                    worstSpeedUp = speedUp;
                }

                if (slowest == nullptr || ns[1] > slowestCost)
                {
                    slowest = &c;
                    slowestCost = ns[1];
                }
            }

            std::printf ("\nOne instance at 48 kHz stereo (96000 samples a second), blocks of %d:\n", typicalBlockSize);

            const auto printInstance = [&] (const char* label, const Case& c)
            {
                double ns[3];

                if (! perSample (c, ns))
                    return;

                const auto microsecondsPerSecond = ns[1] * 96000.0 / 1000.0;
                std::printf ("%-16s %s, %s: %.3f ns per sample, %.1fx; %.1f us of processing per second of audio (%.3f %% of one core)\n",
                             label, c.family.description, c.setting.name, ns[1], ns[0] / ns[1],
                             microsecondsPerSecond, microsecondsPerSecond / 10000.0);
            };

            for (const auto& c : cases)
                if (c.family.family == Family::music && c.blockSize == typicalBlockSize)
                    printInstance ("typical", c);

            if (slowest != nullptr)
                printInstance ("slowest", *slowest);

            if (worst != nullptr)
                printInstance ("least speed-up", *worst);
        }

        std::map<std::string, double> nanosecondsPerBlock;
    };
}

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    const auto cases = makeCases();

    if (! formsAgree (cases))
        return 1;

    for (const auto& c : cases)
        for (const auto form : { Form::straightforward, Form::processBlock, Form::copy })
            benchmark::RegisterBenchmark (nameOf (c, form).c_str(), timeBlocks, c, form)
                ->Unit (benchmark::kNanosecond)
                ->MinTime (0.2);

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    reporter.printSummary (cases);
    benchmark::Shutdown();
    return 0;
}
