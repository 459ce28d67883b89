#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// processBlock as it was first written, straight from the sample steps: two
// log10f calls for every sample. Kept here as the benchmark's reference; the
// plug-in's processBlock must give the same bits at a fraction of its cost.
// The settings come as arguments instead of from the parameters, and every
// channel of the buffer is an input.
inline float processStraightforward (juce::AudioBuffer<float>& buffer, float thresholdDb, float bigKnob)
{
    constexpr float smallestFactor = 0.0001f;
    constexpr float largestFactor = 1.0f;
    constexpr float levelEpsilon = 0.000001f;
    constexpr float meterFullScaleDb = 24.0f;

    const juce::ScopedNoDenormals noDenormals;

    const float threshold = juce::Decibels::decibelsToGain (thresholdDb);

    float factor = bigKnob;

    if (factor > largestFactor)
        factor = largestFactor;
    else if (factor < smallestFactor)
        factor = smallestFactor;

    const float inverseFactor = 1.0f / factor;

    float largestChangeDb = 0.0f;

    const int numInputChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();

    for (int channel = 0; channel < numInputChannels; ++channel)
    {
        float* samples = buffer.getWritePointer (channel);

        for (int i = 0; i < numSamples; ++i)
        {
            const float x = samples[i];
            const float sign = x >= 0.0f ? 1.0f : -1.0f;
            const float magnitude = std::abs (x);

            float y;

            if (magnitude > threshold)
            {
                y = (magnitude - threshold) * inverseFactor + threshold;
            }
            else
            {
                const float below = threshold - (threshold - magnitude) * inverseFactor;
                y = below < 0.0f ? 0.0f : below;
            }

            y = y * sign;

            const float outputLevel = juce::Decibels::gainToDecibels (std::abs (y) + levelEpsilon);
            const float inputLevel = juce::Decibels::gainToDecibels (magnitude + levelEpsilon);
            const float change = std::abs (outputLevel - inputLevel);

            if (change > largestChangeDb)
                largestChangeDb = change;

            if (y > 1.0f)
                samples[i] = 1.0f;
            else if (y < -1.0f)
                samples[i] = -1.0f;
            else
                samples[i] = y;
        }
    }

    const float meter = largestChangeDb / meterFullScaleDb;
    return meter > 1.0f ? 1.0f : meter;
}
