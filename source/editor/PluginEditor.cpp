#include "editor/PluginEditor.h"

#include "editor/Background.h"
#include "editor/EditorLayout.h"

namespace
{
    constexpr int refreshIntervalMs = 33;

    // The meter shows the processor's 0..1 value on a -72..0 dB scale.
    constexpr float meterRangeDb = 72.0f;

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

    factorAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (pluginProcessor.apvts, "bigKnob", factorKnob);
    thresholdAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (pluginProcessor.apvts, "sideSlider", thresholdSlider);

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
    const float value = pluginProcessor.getMeterValue();
    const float level = value * meterRangeDb - meterRangeDb;
    levelMeter.setLevel (level);
}
