#include "processor/PluginProcessor.h"

//==============================================================================
juce::AudioProcessorValueTreeState::ParameterLayout buildParameterLayout()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;

    juce::NormalisableRange<float> factorRange (0.0f, 1.0f, 0.001f);
    parameters.push_back (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "bigKnob", 1 },
                                                                       "Big Knob",
                                                                       factorRange,
                                                                       1.0f,
                                                                       juce::AudioParameterFloatAttributes()));

    juce::NormalisableRange<float> thresholdRange (-48.0f, 0.0f, 0.01f);
    parameters.push_back (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "sideSlider", 1 },
                                                                       "Side Slider",
                                                                       thresholdRange,
                                                                       0.0f,
                                                                       "dB"));

    return { parameters.begin(), parameters.end() };
}

//==============================================================================
ParameterRefs::ParameterRefs (juce::AudioProcessorValueTreeState& treeToUse)
    : tree (treeToUse)
{
    sideSliderValue = tree.getRawParameterValue ("sideSlider");
    bigKnobValue = tree.getRawParameterValue ("bigKnob");
}

//==============================================================================
PluginProcessor::PluginProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, juce::Identifier ("PARAMETERS"), buildParameterLayout()),
      parameterRefs (apvts)
{
}

PluginProcessor::~PluginProcessor() = default;

//==============================================================================
const juce::String PluginProcessor::getName() const  { return "Brenmoor3"; }

void PluginProcessor::prepareToPlay (double, int)  {}
void PluginProcessor::releaseResources()           {}

void PluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Pass-through until the effect lands: clear the outputs that have no input.
    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

double PluginProcessor::getTailLengthSeconds() const  { return 0.0; }
bool PluginProcessor::acceptsMidi() const             { return false; }
bool PluginProcessor::producesMidi() const            { return false; }
bool PluginProcessor::isMidiEffect() const            { return false; }

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

bool PluginProcessor::hasEditor() const  { return true; }

//==============================================================================
int PluginProcessor::getNumPrograms()                                  { return 1; }
int PluginProcessor::getCurrentProgram()                               { return 0; }
void PluginProcessor::setCurrentProgram (int)                          {}
const juce::String PluginProcessor::getProgramName (int)               { return {}; }
void PluginProcessor::changeProgramName (int, const juce::String&)     {}

//==============================================================================
void PluginProcessor::getStateInformation (juce::MemoryBlock&)  {}
void PluginProcessor::setStateInformation (const void*, int)    {}

bool PluginProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return AudioProcessor::isBusesLayoutSupported (layouts);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginProcessor();
}
