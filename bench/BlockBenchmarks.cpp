#include "StraightforwardBlock.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>

// Times, side by side in one run, the straightforward sample steps, the
// plug-in's processBlock and a plain copy of the block (the floor: every timed
// block starts with that copy, to give each form the same input), and then
// prints the cost per sample and the speed-up over the straightforward steps.
namespace
{
    struct Setting
    {
        const char* name;
        float thresholdDb, factor;
        bool loud;
    };

    // default: every change is tiny and the meter stays near 0; gentle: no
    // sample is pushed to zero and the meter stays below full scale; strong:
    // samples are pushed to zero and the meter saturates.
    const Setting settings[] = { { "default",  0.0f,  1.0f, false },
                                 { "gentle",  -6.02f, 0.8f, true },
                                 { "strong",  -6.0f,  0.5f, false } };

    const int blockSizes[] = { 64, 512, 4096 };
    constexpr int numChannels = 2;

    enum class Form { straightforward, processBlock, copy };
    const char* const formNames[] = { "straightforward", "processBlock", "copy" };

    /** A fixed pseudo-random stereo block: music-like magnitudes spread
        log-uniformly from 0.0001 to 1, or loud ones from 0.3 to 1.0; random signs. */
    juce::AudioBuffer<float> makeSignal (bool loud, int numSamples)
    {
        std::mt19937 random (20240609);
        std::uniform_real_distribution<float> exponent (-4.0f, 0.0f), loudMagnitude (0.3f, 1.0f);
        std::bernoulli_distribution negative (0.5);
        juce::AudioBuffer<float> buffer (numChannels, numSamples);

        for (int channel = 0; channel < numChannels; ++channel)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                const float magnitude = loud ? loudMagnitude (random) : std::pow (10.0f, exponent (random));
                buffer.setSample (channel, i, negative (random) ? -magnitude : magnitude);
            }
        }

        return buffer;
    }

    void setParameter (PluginProcessor& processor, const char* id, float plainValue)
    {
        auto* parameter = processor.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    void configure (PluginProcessor& processor, const Setting& setting)
    {
        setParameter (processor, "sideSlider", setting.thresholdDb);
        setParameter (processor, "bigKnob", setting.factor);
    }

    void timeBlocks (benchmark::State& state, Setting setting, int blockSize, Form form)
    {
        const auto source = makeSignal (setting.loud, blockSize);
        juce::AudioBuffer<float> block (numChannels, blockSize);
        juce::MidiBuffer midi;
        PluginProcessor processor;
        configure (processor, setting);

        for (auto _ : state)
        {
            for (int channel = 0; channel < numChannels; ++channel)
                block.copyFrom (channel, 0, source, channel, 0, blockSize);

            if (form == Form::straightforward)
                benchmark::DoNotOptimize (processStraightforward (block, setting.thresholdDb, setting.factor));
            else if (form == Form::processBlock)
                processor.processBlock (block, midi);

            benchmark::DoNotOptimize (block.getWritePointer (0));
            benchmark::ClobberMemory();
        }

        state.SetItemsProcessed (state.iterations() * numChannels * blockSize);
    }

    bool sameBits (float a, float b)  { return std::memcmp (&a, &b, sizeof (float)) == 0; }

    /** The timings mean nothing unless both forms give the same bits. */
    bool formsAgree()
    {
        juce::MidiBuffer midi;

        for (const auto& setting : settings)
        {
            for (const auto blockSize : blockSizes)
            {
                PluginProcessor processor;
                configure (processor, setting);
                auto viaProcessor = makeSignal (setting.loud, blockSize);
                auto straightforward = viaProcessor;

                processor.processBlock (viaProcessor, midi);
                const auto meter = processStraightforward (straightforward, setting.thresholdDb, setting.factor);

                bool same = sameBits (processor.getMeterValue(), meter);

                for (int channel = 0; channel < numChannels; ++channel)
                    for (int i = 0; i < blockSize; ++i)
                        same = same && sameBits (viaProcessor.getSample (channel, i), straightforward.getSample (channel, i));

                if (! same)
                {
                    std::fprintf (stderr, "processBlock differs from the straightforward steps: %s, %d samples\n",
                                  setting.name, blockSize);
                    return false;
                }
            }
        }

        return true;
    }

    std::string nameOf (const Setting& setting, int blockSize, Form form)
    {
        return std::string (setting.name) + "/" + std::to_string (blockSize) + "/" + formNames[(int) form];
    }

    /** Prints what the console reporter prints, and keeps each benchmark's
        time per block (the median when the run is repeated) for the summary. */
    struct SummaryReporter  : public benchmark::ConsoleReporter
    {
        void ReportRuns (const std::vector<Run>& runs) override
        {
            ConsoleReporter::ReportRuns (runs);

            for (const auto& run : runs)
            {
                const auto name = run.run_name.str();

                if (run.run_type == Run::RT_Iteration ? nanosecondsPerBlock.count (name) == 0 || ! repeated.count (name)
                                                      : run.aggregate_name == "median")
                {
                    nanosecondsPerBlock[name] = run.GetAdjustedRealTime();

                    if (run.run_type == Run::RT_Aggregate)
                        repeated[name] = true;
                }
            }
        }

        void printSummary() const
        {
            std::printf ("\nns per sample (each block includes the copy that restores its input)\n");
            std::printf ("%-8s %7s %16s %13s %8s %9s\n", "setting", "samples", "straightforward", "processBlock", "copy", "speed-up");

            for (const auto& setting : settings)
            {
                for (const auto blockSize : blockSizes)
                {
                    double perSample[3] = {};
                    bool complete = true;

                    for (int form = 0; form < 3; ++form)
                    {
                        const auto found = nanosecondsPerBlock.find (nameOf (setting, blockSize, (Form) form));
                        complete = complete && found != nanosecondsPerBlock.end();
                        perSample[form] = complete ? found->second / (numChannels * blockSize) : 0.0;
                    }

                    if (complete)
                        std::printf ("%-8s %7d %16.3f %13.3f %8.3f %8.1fx\n", setting.name, blockSize,
                                     perSample[0], perSample[1], perSample[2], perSample[0] / perSample[1]);
                }
            }

            std::printf ("\nOne instance at 48 kHz stereo (96000 samples a second), blocks of 512:\n");

            for (const auto& setting : settings)
            {
                const auto found = nanosecondsPerBlock.find (nameOf (setting, 512, Form::processBlock));

                if (found != nanosecondsPerBlock.end())
                {
                    const auto microsecondsPerSecond = found->second / (numChannels * 512) * 96000.0 / 1000.0;
                    std::printf ("%-8s %8.1f us of processing per second of audio (%.3f %% of one core)\n",
                                 setting.name, microsecondsPerSecond, microsecondsPerSecond / 10000.0);
                }
            }
        }

        std::map<std::string, double> nanosecondsPerBlock;
        std::map<std::string, bool> repeated;
    };
}

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    if (! formsAgree())
        return 1;

    for (const auto& setting : settings)
        for (const auto blockSize : blockSizes)
            for (const auto form : { Form::straightforward, Form::processBlock, Form::copy })
                benchmark::RegisterBenchmark (nameOf (setting, blockSize, form).c_str(), timeBlocks, setting, blockSize, form)
                    ->Unit (benchmark::kNanosecond);

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
