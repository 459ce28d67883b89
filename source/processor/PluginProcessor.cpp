#include "processor/PluginProcessor.h"

#include "editor/PluginEditor.h"
#include "processor/BlockArithmetic.h"
#include "processor/Scales.h"
#include "processor/StateText.h"

#include <cmath>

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

//==============================================================================
void PluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // A factor of zero would make the inverse infinite; one above 1 would pull
    // samples towards the threshold instead of pushing them away.
    constexpr float smallestFactor = 0.0001f;
    constexpr float largestFactor = 1.0f;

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

    BlockArithmetic::LargestChange largestChange;

    const int numInputChannels = getTotalNumInputChannels();
    const int numOutputChannels = getTotalNumOutputChannels();
    const int numSamples = buffer.getNumSamples();

    for (int channel = numInputChannels; channel < numOutputChannels; ++channel)
        buffer.clear (channel, 0, numSamples);

    for (int channel = 0; channel < numInputChannels; ++channel)
        BlockArithmetic::expandSamples (buffer.getWritePointer (channel), numSamples, threshold, inverseFactor, largestChange);

    const float meter = largestChange.decibels / Scales::meterFullScaleDb;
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
namespace
{
    const juce::Identifier paramElementType ("PARAM"), idAttribute ("id"), valueAttribute ("value");
}

void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto copy = apvts.copyState();

    if (const auto xml = copy.createXml())
        copyXmlToBinary (*xml, destData);
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (! isStateTextSafeToRead (data, sizeInBytes))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (apvts.state.getType().toString()))
        return;

    auto newState = juce::ValueTree::fromXml (*xml);

    for (auto* parameter : getParameters())
    {
        const auto& id = static_cast<juce::RangedAudioParameter*> (parameter)->paramID;
        auto named = false;

        for (auto child : newState)
        {
            if (child.getProperty (idAttribute).toString() != id)
                continue;

            named = true;

            // The framework clamps a restored value into the range, but "nan" reads as a
            // number that no comparison can clamp; it counts as missing, giving the default.
            if (std::isnan ((float) child.getProperty (valueAttribute)))
                child.removeProperty (valueAttribute, nullptr);
        }

        // A parameter that the block does not name keeps its value. The framework would add
        // an element without "value" for it and then apply that element, which sets the
        // default; an element holding the current value keeps it, and the next saved block
        // records it.
        if (! named)
            newState.appendChild ({ paramElementType, { { idAttribute, id },
                                                        { valueAttribute, apvts.getRawParameterValue (id)->load() } } },
                                  nullptr);
    }

    apvts.replaceState (newState);
}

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
