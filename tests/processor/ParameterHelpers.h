#pragma once

#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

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

/** Sets the threshold ("sideSlider", dB) and the factor ("bigKnob"). */
inline void setSettings (PluginProcessor& processor, float thresholdDb, float factor)
{
    setPlain (processor, "sideSlider", thresholdDb);
    setPlain (processor, "bigKnob", factor);
}
