/*
 * Defines the two host-visible parameters and caches pointers to their live values, which
 * processBlock reads through ParameterRefs.
 */
#include "processor/Parameters.h"

#include "processor/Scales.h"

//==============================================================================
juce::AudioProcessorValueTreeState::ParameterLayout buildParameterLayout()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;

    // The range lets the factor reach 0, so processBlock raises it to 0.0001 before dividing,
    // which caps the inverse at 10000.
    juce::NormalisableRange<float> factorRange (0.0f, 1.0f, 0.001f);
    parameters.push_back (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { ParameterIds::bigKnob, 1 },
                                                                       "Big Knob",
                                                                       factorRange,
                                                                       1.0f,
                                                                       juce::AudioParameterFloatAttributes()));

    // Default 0 dB is the top of the range, a linear threshold of 1.0.
    juce::NormalisableRange<float> thresholdRange (Scales::lowestThresholdDb, Scales::highestThresholdDb, 0.01f);
    parameters.push_back (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { ParameterIds::sideSlider, 1 },
                                                                       "Side Slider",
                                                                       thresholdRange,
                                                                       0.0f,
                                                                       "dB"));

    // The unique_ptrs are moved out into the layout, which takes ownership.
    return { parameters.begin(), parameters.end() };
}

//==============================================================================
ParameterRefs::ParameterRefs (juce::AudioProcessorValueTreeState& treeToUse)
    : tree (treeToUse)
{
    // An id absent from the tree gives a null pointer, which the getters dereference unchecked.
    // Values are in real units, -48 to 0 here, not normalised.
    sideSliderValue = tree.getRawParameterValue (ParameterIds::sideSlider);
    bigKnobValue = tree.getRawParameterValue (ParameterIds::bigKnob);
}
