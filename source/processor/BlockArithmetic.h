#pragma once

#include <cstdint>
#include <limits>

//==============================================================================
/** The arithmetic of a block: the sample steps that expand each sample about the
    threshold and clamp it, and the search for the block's largest change of
    level, which the meter shows. The outputs and the largest change are, to the
    bit, those of the plain sample steps with their two log10f calls per sample,
    at a small part of their cost; BlockArithmetic.cpp says how, and why no
    sample that it leaves unmeasured could have changed the meter.
*/
namespace BlockArithmetic
{
    struct ChunkGains;

    //==============================================================================
    /** The pairs of gains measured lately in the block, one in each of a
        small table's slots, a newer pair replacing an older one. The table is
        taken into use only in a block that measures more than a few pairs,
        as most blocks do not, and clearing it would cost them more than it
        saves. */
    struct MeasuredPairs
    {
        /** False when the pair is in the table; otherwise puts it there. */
        inline bool add (float outputGain, float inputGain) noexcept;

        static constexpr int slotBits = 8, pairsBeforeUse = 4;
        static constexpr uint64_t emptySlot = 0;   // gains are never +0

        uint64_t slots[1 << slotBits];   // cleared when taken into use
        int numAdded = 0;
    };

    //==============================================================================
    /** The block's largest change of level so far, in dB: m of the sample
        steps, a new one at 0 for every block. */
    struct LargestChange
    {
        // Its operations are declared inline and defined in BlockArithmetic.cpp,
        // the only file that calls them, so that the compiler inlines them into
        // expandSamples there (GCC would otherwise make a call for each sample
        // it measures).

        /** Measures the samples of a chunk that could raise the largest change;
            called only while it is below full scale. */
        inline void measureChunk (const ChunkGains& gains, int count) noexcept;

        float decibels = 0.0f;

    private:
        struct Pair
        {
            float output, input;
        };

        /** Measures one sample's change with log10f, as the sample steps do. */
        inline void measure (float outputGain, float inputGain) noexcept;

        /** Whether this is one of the two pairs met last, which a signal of
            one or two magnitudes repeats. */
        inline bool isRecent (Pair pair) const noexcept;

        /** Measures sample i unless its own levels leave no room to beat the
            largest change, or its pair of gains has been measured; true when
            it is measured. */
        inline bool measureIfNew (const ChunkGains& gains, int i) noexcept;

        /** Bit n set for each of the four samples from i whose ratio exceeds
            the chunk's limit and whose gains are not a recent pair. */
        inline int candidatesAt (const ChunkGains& gains, int i) const noexcept;

        /** Works out the ratio limits for a new largest change m. */
        inline void setLimits() noexcept;

        /** The largest ratio of gains whose change cannot beat the largest
            change so far, when its held gains have levels of at most levelsDb
            in all; never below 1. */
        inline double ratioLimitFor (double levelsDb) const noexcept;

        // The limits for m = 0, where every ratio above 1 leaves room.
        double limitWithoutLevels = 1.0;
        double limitPerLevelDb = 0.0;
        static constexpr int siftingTrial = 64;

        int numSifted = 0, numSpared = 0;   // candidates sifted one by one, and those of them not measured
        double chunkLevelsDb = 0.0;         // twice the largest level of the chunk's held gains
        float chunkLimit = 1.0f;      // no sample of the chunk whose gains have a ratio up to this can beat decibels
        Pair recent[2] { { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN() },
                         { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN() } };
        MeasuredPairs measuredPairs;
    };

    //==============================================================================
    /** The sample steps for one channel's numSamples samples, in place, about
        the threshold (a linear magnitude) with the inverse of the factor;
        raises largestChange to the largest change of level among them. */
    void expandSamples (float* samples, int numSamples, float threshold, float inverseFactor,
                        LargestChange& largestChange) noexcept;
}
