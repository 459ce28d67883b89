#include "processor/PluginProcessor.h"

#include "editor/PluginEditor.h"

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
    // A factor of zero would make the inverse infinite; one above 1 would pull
    // samples towards the threshold instead of pushing them away.
    constexpr float smallestFactor = 0.0001f;
    constexpr float largestFactor = 1.0f;
    // Keeps silence at a finite level, so that a sample pushed to zero still
    // measures as a change.
    constexpr float levelEpsilon = 0.000001f;
    constexpr float meterFullScaleDb = 24.0f;

    // Denormal samples then count as silence, and no step is slowed down by
    // denormal arithmetic; the caller's mode comes back on return.
    const juce::ScopedNoDenormals noDenormals;

    const float threshold = juce::Decibels::decibelsToGain (parameterRefs.getSideSlider());

    float factor = parameterRefs.getBigKnob();

    if (factor > largestFactor)
        factor = largestFactor;
    else if (factor < smallestFactor)
        factor = smallestFactor;

    // The samples are multiplied by the inverse, worked out once per block.
    const float inverseFactor = 1.0f / factor;

    float largestChangeDb = 0.0f;

    const int numInputChannels = getTotalNumInputChannels();
    const int numOutputChannels = getTotalNumOutputChannels();
    const int numSamples = buffer.getNumSamples();

    for (int channel = numInputChannels; channel < numOutputChannels; ++channel)
        buffer.clear (channel, 0, numSamples);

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

            // Measured before the limit, so a sample driven past full scale
            // shows the whole of its change.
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
    meterValue.store (meter > 1.0f ? 1.0f : meter, std::memory_order_seq_cst);
}

double PluginProcessor::getTailLengthSeconds() const  { return 0.0; }
bool PluginProcessor::acceptsMidi() const             { return false; }
bool PluginProcessor::producesMidi() const            { return false; }
bool PluginProcessor::isMidiEffect() const            { return false; }

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    return new PluginEditor (*this);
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
    const auto output = layouts.getMainOutputChannelSet();

    if (output != layouts.getMainInputChannelSet())
        return false;

    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginProcessor();
}
