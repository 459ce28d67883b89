#pragma once

// The plug-in's sample arithmetic written out once more, independently of the
// plug-in's code, as the straightforward sample steps: one single-precision
// operation at a time, in the plug-in's order, and two log10f calls for every
// sample. The tests compare processBlock's output and meter with it bit for
// bit, and the benchmark times processBlock against it.

#include <cmath>

namespace reference
{
    /** What a block works with: the threshold as a gain and the inverse factor. */
    struct Setting
    {
        float threshold, inverseFactor;
    };

    inline Setting settingFor (float thresholdDb, float factor)
    {
        const float threshold = thresholdDb > -100.0f ? std::pow (10.0f, thresholdDb * 0.05f) : 0.0f;
        const float limitedFactor = factor > 1.0f ? 1.0f : (factor < 0.0001f ? 0.0001f : factor);
        return { threshold, 1.0f / limitedFactor };
    }

    /** A level in dB, floored at -100 dB. */
    inline float levelOf (float gain)
    {
        if (! (gain > 0.0f))
            return -100.0f;

        const float level = std::log10 (gain) * 20.0f;
        return level > -100.0f ? level : -100.0f;
    }

    struct Result
    {
        float output;     // the sample written back, limited to -1 .. 1
        float changeDb;   // its change of level, measured before the limit
        float expanded;   // the sample before the limit
    };

    inline Result process (float input, Setting setting)
    {
        // The plug-in works with denormals flushed, so they arrive as zero.
        if (std::fpclassify (input) == FP_SUBNORMAL)
            input = 0.0f;

        const float t = setting.threshold, k = setting.inverseFactor;
        const float sign = input >= 0.0f ? 1.0f : -1.0f;
        const float magnitude = std::fabs (input);

        const float pushedUp = (magnitude - t) * k + t;
        const float pushedDown = t - (t - magnitude) * k;
        const float expanded = (magnitude > t ? pushedUp : (pushedDown < 0.0f ? 0.0f : pushedDown)) * sign;

        const float change = std::fabs (levelOf (std::fabs (expanded) + 0.000001f) - levelOf (magnitude + 0.000001f));
        const float output = expanded > 1.0f ? 1.0f : (expanded < -1.0f ? -1.0f : expanded);
        return { output, change, expanded };
    }

    /** The meter's reading for the largest change of a block: 0 to 1 for 0 to 24 dB. */
    inline float meterFor (float largestChangeDb)
    {
        const float meter = largestChangeDb / 24.0f;
        return meter > 1.0f ? 1.0f : meter;
    }

    /** A whole block through the steps, every channel an input, written back in
        place; returns the meter's reading. Call it in the processor's
        floating-point mode (denormals flushed, as under juce::ScopedNoDenormals)
        to have processBlock's bits. */
    inline float processBlock (float* const* channels, int numChannels, int numSamples, Setting setting)
    {
        float largestChangeDb = 0.0f;

        for (int channel = 0; channel < numChannels; ++channel)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                const auto result = process (channels[channel][i], setting);
                channels[channel][i] = result.output;

                if (result.changeDb > largestChangeDb)
                    largestChangeDb = result.changeDb;
            }
        }

        return meterFor (largestChangeDb);
    }
}
