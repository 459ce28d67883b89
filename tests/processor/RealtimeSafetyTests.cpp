#include "ProcessorHelpers.h"
#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

//==============================================================================
// This test binary counts the calls of the allocation functions (AllocationCounter.cpp)
// and replaces the mutex lock functions with ones that pass the call on and count it,
// both when made on a thread that is being watched, so that a test can show that the
// audio code makes none of these calls.
namespace
{
    using allocationcounter::Watch;

    std::atomic<int> lockCalls { 0 };

    void countLock()  { if (allocationcounter::isWatching()) ++lockCalls; }

    template <typename Function>
    Function nextDefinition (const char* name)
    {
        return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
    }
}

extern "C"
{
    int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
    {
        static const auto next = nextDefinition<int (*) (pthread_mutex_t*)> ("pthread_mutex_lock");
        countLock();
        return next (mutex);
    }

    int pthread_mutex_trylock (pthread_mutex_t* mutex) noexcept
    {
        static const auto next = nextDefinition<int (*) (pthread_mutex_t*)> ("pthread_mutex_trylock");
        countLock();
        return next (mutex);
    }
}

//==============================================================================
namespace
{
    // Keeps the compiler from dropping an allocation that is never used.
    void use (void* pointer)  { asm volatile ("" : : "g" (pointer) : "memory"); }
}

TEST (RealtimeSafety, CountersSeeAllocationsAndLocksOnAWatchedThread)
{
    std::mutex mutex;
    const auto allocationsBefore = allocationcounter::count();
    const auto locksBefore = lockCalls.load();

    std::thread ([&]
    {
        const Watch watch;

        auto* viaNew = new int (1);
        use (viaNew);
        delete viaNew;

        auto* viaMalloc = std::malloc (16);
        use (viaMalloc);
        std::free (viaMalloc);

        const std::lock_guard<std::mutex> guard (mutex);
    }).join();

    EXPECT_GE (allocationcounter::count() - allocationsBefore, 4);
    EXPECT_GE (lockCalls.load() - locksBefore, 1);

    // Calls on a thread that is not watched are not counted.
    const auto allocationsUnwatched = allocationcounter::count();
    auto* unwatched = new int (2);
    use (unwatched);
    delete unwatched;
    EXPECT_EQ (allocationcounter::count(), allocationsUnwatched);
}

TEST (RealtimeSafety, BlockProcessingAllocatesNothingAndTakesNoLock)
{
    PluginProcessor processor;

    // Sizes from one sample to more than any host's usual maximum, filled
    // with every kind of sample the code branches on.
    const float specials[] = { 0.75f, -0.25f, 0.0f, -0.0f, 1.5f, -2.0f, 0.001f,
                               std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::denorm_min() };

    std::vector<juce::AudioBuffer<float>> sources, blocks;

    for (const auto numChannels : { 2, 1 })
    {
        for (const auto numSamples : { 1, 2, 3, 17, 64, 441, 512, 1024, 4096 })
        {
            juce::AudioBuffer<float> source (numChannels, numSamples);

            for (int channel = 0; channel < numChannels; ++channel)
                for (int i = 0; i < numSamples; ++i)
                    source.setSample (channel, i, specials[(size_t) (i + channel) % std::size (specials)]
                                                    * (float) (1 + i % 3) / 3.0f);

            sources.push_back (source);
            blocks.push_back (source);
        }
    }

    juce::MidiBuffer midi;
    midi.ensureSize (64);

    struct Setting { float thresholdDb, factor; };
    const Setting settings[] = { { 0.0f, 1.0f }, { -6.0f, 0.5f }, { -48.0f, 0.0f }, { -24.0f, 0.01f } };

    const auto monoLayout = [&]
    {
        auto layout = processor.getBusesLayout();
        layout.getChannelSet (true, 0) = juce::AudioChannelSet::mono();
        layout.getChannelSet (false, 0) = juce::AudioChannelSet::mono();
        return layout;
    }();
    const auto stereoLayout = processor.getBusesLayout();

    int allocations = 0, locks = 0, blocksProcessed = 0;

    for (const auto numChannels : { 2, 1 })
    {
        ASSERT_TRUE (processor.setBusesLayout (numChannels == 2 ? stereoLayout : monoLayout));

        for (const auto setting : settings)
        {
            setSettings (processor, setting.thresholdDb, setting.factor);

            // The audio thread is another thread than the one that set the processor up.
            std::thread ([&]
            {
                for (int round = 0; round < 20; ++round)
                {
                    for (size_t index = 0; index < blocks.size(); ++index)
                    {
                        if (blocks[index].getNumChannels() != numChannels)
                            continue;

                        blocks[index].makeCopyOf (sources[index], true);

                        const auto allocationsBefore = allocationcounter::count();
                        const auto locksBefore = lockCalls.load();

                        {
                            const Watch watch;
                            processor.processBlock (blocks[index], midi);
                        }

                        allocations += allocationcounter::count() - allocationsBefore;
                        locks += lockCalls.load() - locksBefore;
                        ++blocksProcessed;
                    }
                }
            }).join();
        }
    }

    EXPECT_EQ (blocksProcessed, 2 * 4 * 20 * 9);
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (locks, 0);
}
