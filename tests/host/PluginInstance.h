#pragma once

// A plug-in instance as a host sets it up, and the process calls it is given.

#include "ComponentHandler.h"
#include "HostObject.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <cstdint>
#include <vector>

namespace testhost
{

//==============================================================================
/** Audio for one process call: a set of channels per direction, one bus each. */
struct AudioBlock
{
    AudioBlock (int numInputChannels, int numOutputChannels, int numSamples);

    std::vector<std::vector<float>> inputs, outputs;
    int numSamples;
};

/** One process call over a block, set up in full before it is made: the bus buffers
    point at the block's channels, and data is what the host hands the plug-in. */
struct ProcessCall
{
    explicit ProcessCall (AudioBlock& block, Vst::IParameterChanges* changes = nullptr);
    ProcessCall (const ProcessCall&) = delete;   // data points into it

    std::vector<float*> inputPointers, outputPointers;
    Vst::AudioBusBuffers input {}, output {};
    Vst::ProcessData data {};
};

//==============================================================================
/** One plug-in instance as a host sets it up: the audio component and the
    edit controller, both initialised with the host context, connected to each
    other and with the component's state handed to the controller. Everything
    is released in the reverse order. */
class PluginInstance
{
public:
    explicit PluginInstance (IPluginFactory& factory, FUnknown* hostContext = nullptr);
    ~PluginInstance();

    Vst::IComponent& component() const            { return *componentPtr; }
    Vst::IAudioProcessor& processor() const       { return *processorPtr; }
    Vst::IEditController& controller() const      { return *controllerPtr; }
    ComponentHandler& handler() const             { return *componentHandler; }

    //==============================================================================
    /** setupProcessing, activation of the main buses, setActive and setProcessing. */
    tresult prepare (double sampleRate, int maxBlockSize, int32 sampleSize = Vst::kSample32);
    /** setProcessing (false) and setActive (false). */
    void unprepare();

    tresult setArrangements (Vst::SpeakerArrangement input, Vst::SpeakerArrangement output);

    /** One process call over the block, with the given parameter changes. */
    tresult process (AudioBlock& block, Vst::IParameterChanges* changes = nullptr);

    /** The shapes in which hosts make a process call of 0 samples, to hand
        over parameter changes without audio. */
    enum class EmptyCall
    {
        noBuses,            // no bus buffers in either direction
        nullChannelArrays,  // one bus each way, its channel count but no channel array
        nullChannels,       // one bus each way whose channel pointers are all null
        zeroChannels        // one bus each way with no channels
    };

    /** A process call of 0 samples, in the given shape, with the given parameter changes. */
    tresult processNoSamples (EmptyCall shape, Vst::IParameterChanges* changes = nullptr);

    //==============================================================================
    std::vector<uint8_t> getComponentState() const;

    /** What a host does when it loads a stored state: the component's setState, then the
        controller's setComponentState, both with the same bytes. Returns the component's
        result. */
    tresult loadState (const std::vector<uint8_t>& bytes);

private:
    tresult process (Vst::AudioBusBuffers* input, Vst::AudioBusBuffers* output,
                     int32 numSamples, Vst::IParameterChanges* changes);

    IPtr<FUnknown> hostContext;
    IPtr<Vst::IComponent> componentPtr;
    IPtr<Vst::IAudioProcessor> processorPtr;
    IPtr<Vst::IEditController> controllerPtr;
    IPtr<Vst::IConnectionPoint> componentConnection, controllerConnection;
    IPtr<ComponentHandler> componentHandler;
    bool prepared = false;
};

} // namespace testhost
