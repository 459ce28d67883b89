/*
 * Expands audio around a threshold, block by block, and publishes the size of the level change for
 * a meter. processBlock reads its two settings through parameterRefs, works in place on the buffer
 * and leaves its result in meterValue. Saving and restoring pass the tree in apvts through XML.
 */
#pragma once

#include "processor/Parameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

//==============================================================================
class PluginProcessor  : public juce::AudioProcessor
{
public:
    PluginProcessor();
    ~PluginProcessor() override;

    //==============================================================================
    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    // The knob is held to 0.0001..1 and inverted: 0.5 multiplies by 2. A largest change of 12 dB
    // stores 0.5 in the meter.
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    //==============================================================================
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    //==============================================================================
    void getStateInformation (juce::MemoryBlock& destData) override;
    // A block that fails the safety check, the parse or the root tag test leaves the parameters
    // untouched.
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    /** The largest level change of the last processed block, 0..1 of 24 dB. */
    float getMeterValue() const noexcept  { return meterValue.load(); }

    juce::AudioProcessorValueTreeState apvts;
    // Must stay declared after apvts, which it is constructed from: members are initialised in
    // declaration order.
    const ParameterRefs parameterRefs;

private:
    std::atomic<float> meterValue { 0.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};
