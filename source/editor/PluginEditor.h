#pragma once

#include "editor/VintageKnob.h"
#include "editor/VintageMeter.h"
#include "editor/VintageSlider.h"
#include "processor/PluginProcessor.h"

//==============================================================================
/** The plug-in's 800 x 600 window: the factor knob, the threshold slider, the
    needle meter and two text lines over the background picture, refreshed from
    the processor every 33 ms. */
class PluginEditor  : public juce::AudioProcessorEditor,
                      private juce::Timer
{
public:
    explicit PluginEditor (PluginProcessor& processorToEdit);
    ~PluginEditor() override;

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    //==============================================================================
    void timerCallback() override;

    void updateLabels();
    void updateMeter();

    //==============================================================================
    PluginProcessor& pluginProcessor;

    VintageKnob factorKnob;
    VintageSlider thresholdSlider;
    VintageMeter levelMeter;
    juce::Image backgroundImage;   // not a child: painted beneath them all
    juce::Label factorLabel;
    juce::Label thresholdLabel;

    // Declared after the widgets they bind, so that they are destroyed first.
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> factorAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> thresholdAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};
