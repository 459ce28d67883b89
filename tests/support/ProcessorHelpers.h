#pragma once

#include "processor/ParameterIds.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <initializer_list>

/** The processor's parameter with this identifier; a test fails when there is none. */
inline juce::RangedAudioParameter& parameter (PluginProcessor& processor, const char* id)
{
    auto* found = processor.apvts.getParameter (id);
    EXPECT_NE (found, nullptr) << id;
    return *found;
}

/** Sets a parameter to a plain value the way the host or the editor would. */
inline void setPlain (PluginProcessor& processor, const char* id, float plainValue)
{
    auto& p = parameter (processor, id);
    p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
}

/** Sets the threshold (in dB) and the factor. */
inline void setSettings (PluginProcessor& processor, float thresholdDb, float factor)
{
    setPlain (processor, ParameterIds::sideSlider, thresholdDb);
    setPlain (processor, ParameterIds::bigKnob, factor);
}

/** One stereo block of these samples, the same in both channels, through the
    processor; returns the meter value it leaves behind. */
inline float processStereoBlock (PluginProcessor& processor, std::initializer_list<float> samples)
{
    juce::AudioBuffer<float> buffer (2, (int) samples.size());

    for (int channel = 0; channel < 2; ++channel)
        std::copy (samples.begin(), samples.end(), buffer.getWritePointer (channel));

    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    return processor.getMeterValue();
}
