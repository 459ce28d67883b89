#include "processor/BlockArithmetic.h"

#include "processor/Scales.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstring>

#if JUCE_INTEL && JUCE_USE_SSE_INTRINSICS
 #include <emmintrin.h>
#endif

namespace BlockArithmetic
{
    // Keeps silence at a finite level, so that a sample pushed to zero still
    // measures as a change.
    constexpr float levelEpsilon = 0.000001f;

    //==============================================================================
    // The meter keeps only the block's largest change of level, yet its two
    // log10f calls per sample are nearly all the cost of the sample steps. So
    // the block is worked in chunks. A first pass does the sample steps, four
    // samples at a time, up to the two gains whose levels make each sample's
    // change, and notes their ratio, which tells the change to within a known
    // error without a logarithm. Then only the samples whose ratio leaves room
    // to beat the largest change so far, and whose pair of gains has not been
    // measured in the block, are measured, with log10f, as the steps measure
    // them. Both passes use the steps' own operations in the block's
    // floating-point mode, so outputs and gains are the same bits.
    //
    // Why no sample left unmeasured could have changed the meter. A change is
    // |level (gOut) - level (gIn)|, gOut = |y| + eps, gIn = |x| + eps, as
    // measured: level (g) = max (-100, 20 x log10f (g)). Exactly, the level
    // would be L (g) = max (-100, 20 log10 g).
    // - log10f is trusted to within 2^-22 |log10 g| of log10 g for every gain
    //   from 1e-6 to 2^20 (glibc 2.36 stays within 1.27 x 2^-23, mingw-w64
    //   within 2^-24; a test checks it), and x 20 rounds by at most 2^-24 of
    //   the product, so |level (g) - L (g)| <= 3 x 2^-23 x |L (g)|. Below
    //   1e-5, where L is -100, this holds too: the measured level lies from
    //   -100 to -100 + 3 x 2^-23 x 100.
    // - The gains are held at floorGain, h = max (g, floorGain), and their
    //   ratio q = max (hOut, hIn) / min (hOut, hIn) is rounded by at most
    //   2^-24, 5.2e-7 dB. L holds them at 1e-5 instead, a hair above
    //   floorGain; raising the floor of both logarithms can only narrow their
    //   difference, so |L (gOut) - L (gIn)| is at most 20 log10 of the exact
    //   ratio, and the floor costs no margin.
    // - With Lout and Lin bounds of |L (gOut)| and |L (gIn)| read from the
    //   bits of the held gains (levelBoundDb), a change is therefore at most
    //   (1 + 2^-24) (20 log10 q + 5.2e-7 + 3 x 2^-23 x (Lout + Lin)), where
    //   1 + 2^-24 stands for the rounding of the subtraction. A sample whose
    //   q is at most the limit that this gives for the largest change m
    //   cannot beat it. A chunk is first sifted with the bounds of its
    //   smallest and largest held gains, and only when its gains all lie
    //   within 1e-6 .. 2^20; other chunks are measured sample by sample.
    //   Near-ties within the error are all measured, however log10f happens
    //   to order them.
    // - q = 1 only for equal held gains: equal gains, or both at most
    //   floorGain, where log10f stays below -5 by more than its error and both
    //   levels are exactly -100. The change is exactly 0 either way.
    // - Equal pairs of gains have equal changes, as log10f is a function: a
    //   pair measured once can never beat m again in the same block.
    // - A NaN sample has NaN gains, levels of -100 and a change of 0; held at
    //   floorGain, its gains have the ratio 1.
    // - m only grows, and the largest of a set does not depend on the order
    //   it is met in. From 24 dB on, the meter is at full scale whatever
    //   follows, and the rest of the block needs only its outputs.
    constexpr int chunkSize = 256;
    constexpr float floorGain = 0.0000099999f;
    constexpr float largestBoundedGain = 1048576.0f;
    constexpr double levelRelativeError = 3.0 * 0x1p-23;   // of a measured level, relative to |L|
    constexpr double ratioRoundingDb = 5.2e-7;              // of 20 log10 q, from the rounding of q

    /** What one chunk leaves for the meter. Past count, the arrays are padded
        to a whole number of groups of four with samples that hold no change. */
    struct ChunkGains
    {
        float output[chunkSize], input[chunkSize], ratio[chunkSize];
        float largestRatio, largestGain, smallestGain;
    };

    namespace
    {
        /** The sample steps for count samples in place and, while the meter can
            still rise, up to the gains of their levels, which are kept with their
            ratio for the meter. */
        template <bool forMeter>
        void expandChunk (float* samples, int count, float threshold, float inverseFactor, ChunkGains& gains) noexcept
        {
            float largestRatio = 1.0f, largestGain = 0.0f, smallestGain = largestBoundedGain;
            int i = 0;

           #if JUCE_INTEL && JUCE_USE_SSE_INTRINSICS
            const auto t = _mm_set1_ps (threshold), k = _mm_set1_ps (inverseFactor);
            const auto zero = _mm_setzero_ps(), one = _mm_set1_ps (1.0f), minusOne = _mm_set1_ps (-1.0f);
            const auto epsilon = _mm_set1_ps (levelEpsilon), heldGain = _mm_set1_ps (floorGain);
            const auto magnitudeBits = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
            auto largestRatios = one, largestGains = zero, smallestGains = _mm_set1_ps (smallestGain);

            for (; i + 4 <= count; i += 4)
            {
                const auto x = _mm_loadu_ps (samples + i);
                const auto nonNegative = _mm_cmpge_ps (x, zero);
                const auto sign = _mm_or_ps (_mm_and_ps (nonNegative, one), _mm_andnot_ps (nonNegative, minusOne));
                const auto magnitude = _mm_and_ps (x, magnitudeBits);

                const auto pushedUp = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (magnitude, t), k), t);
                const auto below = _mm_sub_ps (t, _mm_mul_ps (_mm_sub_ps (t, magnitude), k));
                const auto pushedDown = _mm_andnot_ps (_mm_cmplt_ps (below, zero), below);
                const auto isAbove = _mm_cmpgt_ps (magnitude, t);
                const auto expanded = _mm_or_ps (_mm_and_ps (isAbove, pushedUp), _mm_andnot_ps (isAbove, pushedDown));

                // min and max pass a NaN in their second operand through, as the limits do.
                const auto y = _mm_mul_ps (expanded, sign);
                _mm_storeu_ps (samples + i, _mm_min_ps (one, _mm_max_ps (minusOne, y)));

                if constexpr (! forMeter)
                    continue;

                // expanded is |y|, as it is never -0 (a NaN reads as -100 dB
                // whatever its sign).
                const auto outputGain = _mm_add_ps (expanded, epsilon);
                const auto inputGain = _mm_add_ps (magnitude, epsilon);
                _mm_storeu_ps (gains.output + i, outputGain);
                _mm_storeu_ps (gains.input + i, inputGain);

                const auto heldOutput = _mm_max_ps (outputGain, heldGain);
                const auto heldInput = _mm_max_ps (inputGain, heldGain);
                const auto larger = _mm_max_ps (heldOutput, heldInput);
                const auto smaller = _mm_min_ps (heldOutput, heldInput);
                const auto ratio = _mm_div_ps (larger, smaller);
                _mm_storeu_ps (gains.ratio + i, ratio);

                largestRatios = _mm_max_ps (ratio, largestRatios);
                largestGains = _mm_max_ps (larger, largestGains);
                smallestGains = _mm_min_ps (smaller, smallestGains);
            }

            float lanes[4];
            _mm_storeu_ps (lanes, largestRatios);
            largestRatio = juce::jmax (lanes[0], lanes[1], lanes[2], lanes[3]);
            _mm_storeu_ps (lanes, largestGains);
            largestGain = juce::jmax (lanes[0], lanes[1], lanes[2], lanes[3]);
            _mm_storeu_ps (lanes, smallestGains);
            smallestGain = juce::jmin (lanes[0], lanes[1], lanes[2], lanes[3]);
           #endif

            // The same steps one sample at a time, for the last few samples or
            // where there are no vector instructions.
            for (; i < count; ++i)
            {
                const float x = samples[i];
                const float sign = x >= 0.0f ? 1.0f : -1.0f;
                const float magnitude = std::abs (x);

                float expanded;

                if (magnitude > threshold)
                {
                    expanded = (magnitude - threshold) * inverseFactor + threshold;
                }
                else
                {
                    const float below = threshold - (threshold - magnitude) * inverseFactor;
                    expanded = below < 0.0f ? 0.0f : below;
                }

                const float y = expanded * sign;
                samples[i] = y > 1.0f ? 1.0f : (y < -1.0f ? -1.0f : y);

                if constexpr (! forMeter)
                    continue;

                const float outputGain = expanded + levelEpsilon;
                const float inputGain = magnitude + levelEpsilon;
                gains.output[i] = outputGain;
                gains.input[i] = inputGain;

                const float heldOutput = outputGain > floorGain ? outputGain : floorGain;
                const float heldInput = inputGain > floorGain ? inputGain : floorGain;
                const float larger = juce::jmax (heldOutput, heldInput);
                const float smaller = juce::jmin (heldOutput, heldInput);
                const float ratio = larger / smaller;
                gains.ratio[i] = ratio;

                if (ratio > largestRatio)     largestRatio = ratio;
                if (larger > largestGain)     largestGain = larger;
                if (smaller < smallestGain)   smallestGain = smaller;
            }

            for (; forMeter && i % 4 != 0; ++i)
            {
                gains.output[i] = gains.input[i] = levelEpsilon;
                gains.ratio[i] = 1.0f;
            }

            gains.largestRatio = largestRatio;
            gains.largestGain = largestGain;
            gains.smallestGain = smallestGain;
        }

        uint32_t bitsOf (float value) noexcept
        {
            uint32_t bits;
            std::memcpy (&bits, &value, sizeof (bits));
            return bits;
        }

        /** An upper bound of |max (-100, 20 log10 g)| for a gain held at floorGain
            and at most largestBoundedGain, read from its bits: with
            g = 2^e (1 + f), log2 (1 + f) lies from f to f + 0.0861. */
        double levelBoundDb (float heldGain) noexcept
        {
            constexpr double dbPerOctave = 6.0206;   // 20 log10 (2), rounded up
            const auto bits = bitsOf (heldGain);
            const auto octaves = (int) (bits >> 23) - 127 + (double) (bits & 0x7fffff) * 0x1p-23;

            return heldGain >= 1.0f ? dbPerOctave * (octaves + 0.0861)
                                    : juce::jmin (100.0, dbPerOctave * -octaves);
        }
    }

    //==============================================================================
    bool MeasuredPairs::add (float outputGain, float inputGain) noexcept
    {
        if (numAdded < pairsBeforeUse)
        {
            if (++numAdded == pairsBeforeUse)
                std::fill (std::begin (slots), std::end (slots), emptySlot);

            return true;
        }

        const auto key = ((uint64_t) bitsOf (outputGain) << 32) | bitsOf (inputGain);
        auto& slot = slots[(key * 0x9e3779b97f4a7c15ull) >> (64 - slotBits)];

        if (slot == key)
            return false;

        slot = key;
        return true;
    }

    //==============================================================================
    void LargestChange::measure (float outputGain, float inputGain) noexcept
    {
        const float change = std::abs (juce::Decibels::gainToDecibels (outputGain)
                                         - juce::Decibels::gainToDecibels (inputGain));

        if (change > decibels)
        {
            decibels = change;
            setLimits();
            chunkLimit = (float) ratioLimitFor (chunkLevelsDb);
        }
    }

    void LargestChange::measureChunk (const ChunkGains& gains, int count) noexcept
    {
        if (! (gains.largestGain <= largestBoundedGain))
        {
            for (int i = 0; i < count; ++i)
                measure (gains.output[i], gains.input[i]);

            return;
        }

        if (! (gains.largestRatio > 1.0f))
            return;

        chunkLevelsDb = 2.0 * juce::jmax (levelBoundDb (gains.smallestGain), levelBoundDb (gains.largestGain));
        chunkLimit = (float) ratioLimitFor (chunkLevelsDb);

        if (! (gains.largestRatio > chunkLimit))
            return;

        // The largest ratio is the likeliest winner; measured first, it
        // raises the limit so that few others need measuring.
        int first = 0;

        while (gains.ratio[first] != gains.largestRatio)
            ++first;

        measureIfNew (gains, first);

        // Gathered first without a branch on each sample, which signals
        // near a tie would make unpredictable; the limit only rises while
        // they are measured, and each is tested against it again.
        int candidates[chunkSize];
        int numCandidates = 0;

        for (int i = 0; i < count; i += 4)
        {
            if (const int lanes = candidatesAt (gains, i))
            {
                for (int lane = 0; lane < 4; ++lane)
                {
                    candidates[numCandidates] = i + lane;
                    numCandidates += (lanes >> lane) & 1;
                }
            }
        }

        for (int c = 0; c < numCandidates; ++c)
        {
            const int i = candidates[c];

            // In a block whose candidates are nearly all near-ties of
            // distinct pairs, sifting each one further costs more than it
            // saves, even a test against the risen limit, and the rest
            // are measured as they come.
            if (numSifted < siftingTrial || numSpared * 16 >= numSifted)
            {
                ++numSifted;
                numSpared += measureIfNew (gains, i) ? 0 : 1;
            }
            else
            {
                measure (gains.output[i], gains.input[i]);
            }
        }
    }

    bool LargestChange::isRecent (Pair pair) const noexcept
    {
        for (const auto& r : recent)
            if (r.output == pair.output && r.input == pair.input)
                return true;

        return false;
    }

    bool LargestChange::measureIfNew (const ChunkGains& gains, int i) noexcept
    {
        const Pair pair { gains.output[i], gains.input[i] };
        const double ratio = gains.ratio[i];

        if (! (ratio > chunkLimit) || isRecent (pair))
            return false;

        // Only a ratio this close to the limit can be ruled out by the
        // sample's own levels, which lie within the chunk's extremes.
        if (! (ratio > limitWithoutLevels)
            && ! (ratio > ratioLimitFor (levelBoundDb (juce::jmax (pair.output, floorGain))
                                         + levelBoundDb (juce::jmax (pair.input, floorGain)))))
            return false;

        recent[1] = recent[0];
        recent[0] = pair;

        if (! measuredPairs.add (pair.output, pair.input))
            return false;

        measure (pair.output, pair.input);
        return true;
    }

    int LargestChange::candidatesAt (const ChunkGains& gains, int i) const noexcept
    {
       #if JUCE_INTEL && JUCE_USE_SSE_INTRINSICS
        const auto roomy = _mm_cmpgt_ps (_mm_loadu_ps (gains.ratio + i), _mm_set1_ps (chunkLimit));

        if (_mm_movemask_ps (roomy) == 0)
            return 0;

        const auto output = _mm_loadu_ps (gains.output + i), input = _mm_loadu_ps (gains.input + i);
        const auto isPair = [&] (Pair pair)
        {
            return _mm_and_ps (_mm_cmpeq_ps (output, _mm_set1_ps (pair.output)),
                               _mm_cmpeq_ps (input, _mm_set1_ps (pair.input)));
        };

        return _mm_movemask_ps (_mm_andnot_ps (_mm_or_ps (isPair (recent[0]), isPair (recent[1])), roomy));
       #else
        int lanes = 0;

        for (int lane = 0; lane < 4; ++lane)
            if (gains.ratio[i + lane] > chunkLimit && ! isRecent ({ gains.output[i + lane], gains.input[i + lane] }))
                lanes |= 1 << lane;

        return lanes;
       #endif
    }

    /** Works out the ratio limits for a new largest change m: a change
        that is measured to within e of 20 log10 of its ratio q cannot beat
        m when q <= 10^((m - e) / 20), and 10^((m - e) / 20) >= 10^(m / 20)
        (1 - e ln (10) / 20), as 1 - x <= e^-x. m is shrunk by the rounding
        of the change, and the limits are taken a little lower still, so
        that neither the rounding here nor that to single precision can
        take them above the bound. */
    void LargestChange::setLimits() noexcept
    {
        if (decibels >= Scales::meterFullScaleDb)
        {
            limitWithoutLevels = std::numeric_limits<double>::infinity();
            limitPerLevelDb = 0.0;
            return;
        }

        constexpr double perDb = 0.1151292546497023;   // ln (10) / 20
        const auto scale = std::exp ((double) decibels * (1.0 - 0x1p-24) * perDb) * (1.0 - 0x1p-22);
        limitWithoutLevels = scale * (1.0 - ratioRoundingDb * perDb);
        limitPerLevelDb = scale * levelRelativeError * perDb;
    }

    double LargestChange::ratioLimitFor (double levelsDb) const noexcept
    {
        const auto limit = limitWithoutLevels - limitPerLevelDb * levelsDb;
        return limit > 1.0 ? limit : 1.0;
    }

    //==============================================================================
    void expandSamples (float* samples, int numSamples, float threshold, float inverseFactor,
                        LargestChange& largestChange) noexcept
    {
        for (int start = 0; start < numSamples; start += chunkSize)
        {
            const int count = juce::jmin (chunkSize, numSamples - start);
            ChunkGains gains;

            // From full scale on, the meter cannot rise any further.
            if (largestChange.decibels >= Scales::meterFullScaleDb)
            {
                expandChunk<false> (samples + start, count, threshold, inverseFactor, gains);
            }
            else
            {
                expandChunk<true> (samples + start, count, threshold, inverseFactor, gains);
                largestChange.measureChunk (gains, count);
            }
        }
    }
}
