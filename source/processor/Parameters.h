#pragma once

#include "processor/ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

//==============================================================================
/** Builds the plug-in's two parameters: ParameterIds::bigKnob (the factor)
    first, then ParameterIds::sideSlider (the threshold in dB). */
juce::AudioProcessorValueTreeState::ParameterLayout buildParameterLayout();

//==============================================================================
/** Direct pointers to the parameters' current values, looked up once so that
    the audio thread reads each with a single atomic load per block. */
struct ParameterRefs
{
    explicit ParameterRefs (juce::AudioProcessorValueTreeState& treeToUse);

    float getBigKnob() const noexcept     { return bigKnobValue->load(); }
    float getSideSlider() const noexcept  { return sideSliderValue->load(); }

    juce::AudioProcessorValueTreeState& tree;
    std::atomic<float>* sideSliderValue = nullptr;
    std::atomic<float>* bigKnobValue = nullptr;
};
