#include "editor/PluginEditor.h"

#include "editor/Background.h"
#include "editor/EditorLayout.h"
#include "processor/ParameterIds.h"

namespace
{
    constexpr int refreshIntervalMs = 33;

    void setUpLabel (juce::Component& parent, juce::Label& label)
    {
        label.setJustificationType (juce::Justification::centredLeft);
        label.setColour (juce::Label::textColourId, juce::Colour (0xff555555));
        label.setColour (juce::Label::backgroundColourId, juce::Colour (0x00000000));
        label.setFont (juce::Font ("Consolas", 16.0f, juce::Font::bold));
        parent.addAndMakeVisible (label);
    }
}

//==============================================================================
PluginEditor::PluginEditor (PluginProcessor& processorToEdit)
    : AudioProcessorEditor (processorToEdit),
      pluginProcessor (processorToEdit),
      backgroundImage (loadBackgroundImage())
{
    // The size comes first: resized() places the children before they are shown.
    setSize (EditorLayout::editorWidth, EditorLayout::editorHeight);

    addAndMakeVisible (factorKnob);
    addAndMakeVisible (thresholdSlider);
    addAndMakeVisible (levelMeter);

    // A display only: clicks fall through to the editor behind it.
    levelMeter.setInterceptsMouseClicks (false, false);

    setUpLabel (*this, factorLabel);
    setUpLabel (*this, thresholdLabel);

    factorAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (pluginProcessor.apvts, ParameterIds::bigKnob, factorKnob);
    thresholdAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (pluginProcessor.apvts, ParameterIds::sideSlider, thresholdSlider);

    // The first frame already shows the current values.
    updateLabels();
    updateMeter();

    startTimer (refreshIntervalMs);
}

PluginEditor::~PluginEditor()
{
    // No tick may reach members that are being destroyed.
    stopTimer();
}

//==============================================================================
void PluginEditor::paint (juce::Graphics& g)
{
    drawBackground (backgroundImage, g, getLocalBounds());
}

void PluginEditor::resized()
{
    // Fixed places that match the background picture's printed scales.
    factorKnob.setBounds (EditorLayout::knobBounds);
    thresholdSlider.setBounds (EditorLayout::sliderBounds);
    levelMeter.setBounds (EditorLayout::meterBounds);
    factorLabel.setBounds (EditorLayout::factorLabelBounds);
    thresholdLabel.setBounds (EditorLayout::thresholdLabelBounds);
}

//==============================================================================
void PluginEditor::timerCallback()
{
    updateLabels();
    updateMeter();
}

void PluginEditor::updateLabels()
{
    const auto factor = (float) factorKnob.getValue();
    const auto threshold = (float) thresholdSlider.getValue();

    factorLabel.setText ("factor = " + juce::String (factor, 3), juce::dontSendNotification);
    thresholdLabel.setText ("threshold = " + juce::String (threshold, 2) + " dB", juce::dontSendNotification);
}

void PluginEditor::updateMeter()
{
    // A detour through dB: the processor's value is the block's largest change
    // of level as a fraction of 24 dB, but the meter widget takes a level in dB,
    // from -72 to 0, as a level meter does. So the value is handed over as a
    // level on that span, and the widget turns it back into the same fraction
    // of the span to place its needle.
    const float value = pluginProcessor.getMeterValue();
    const float level = value * VintageMeter::rangeDb - VintageMeter::rangeDb;
    levelMeter.setLevel (level);
}
