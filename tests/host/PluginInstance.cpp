/*
 * Runs a plug-in's component and controller as a host would. The constructor creates, initialises
 * and connects the two and gives the controller the component's state. prepare() must succeed
 * before process calls, and unprepare() or the destructor ends processing. Audio passes through as
 * pointers into the caller's blocks, while state travels as bytes through memory streams.
 */
#include "PluginInstance.h"

#include <algorithm>
#include <stdexcept>

namespace testhost
{

//==============================================================================
AudioBlock::AudioBlock (int numInputChannels, int numOutputChannels, int numSamplesToUse)
    : inputs ((size_t) numInputChannels, std::vector<float> ((size_t) numSamplesToUse)),
      outputs ((size_t) numOutputChannels, std::vector<float> ((size_t) numSamplesToUse)),
      numSamples (numSamplesToUse)
{
}

//==============================================================================
namespace
{
    // Gathers pointers only, so the buses, their channels and the changes must outlive the process
    // call. Fields not set here stay zero, which leaves the output parameter changes null.
    Vst::ProcessData processDataFor (Vst::AudioBusBuffers* input, Vst::AudioBusBuffers* output,
                                     int32 numSamples, Vst::IParameterChanges* changes)
    {
        Vst::ProcessData data {};
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = numSamples;
        data.numInputs = input != nullptr ? 1 : 0;
        data.numOutputs = output != nullptr ? 1 : 0;
        data.inputs = input;
        data.outputs = output;
        data.inputParameterChanges = changes;
        return data;
    }
}

ProcessCall::ProcessCall (AudioBlock& block, Vst::IParameterChanges* changes)
{
    // The pointer lists are filled completely before their data() is taken below, since growing a
    // vector can move its storage. Resizing the block's channels after this would leave the
    // pointers dangling.
    for (auto& channel : block.inputs)
        inputPointers.push_back (channel.data());

    for (auto& channel : block.outputs)
        outputPointers.push_back (channel.data());

    input.numChannels = (int32) inputPointers.size();
    input.channelBuffers32 = inputPointers.data();
    output.numChannels = (int32) outputPointers.size();
    output.channelBuffers32 = outputPointers.data();

    data = processDataFor (&input, &output, block.numSamples, changes);
}

//==============================================================================
PluginInstance::PluginInstance (IPluginFactory& factory, FUnknown* hostContextToUse)
    : hostContext (hostContextToUse != nullptr ? shared (hostContextToUse) : owned (createHostContext())),
      componentHandler (owned (new ComponentHandler()))
{
    TUID componentId {};

    if (! findClass (factory, kVstAudioEffectClass, componentId))
        throw std::runtime_error ("the factory offers no audio component");

    componentPtr = createInstance<Vst::IComponent> (factory, componentId);

    // The component must be initialised before it is asked for anything else. It shares its host
    // context with the controller.
    if (componentPtr == nullptr || componentPtr->initialize (hostContext) != kResultOk)
        throw std::runtime_error ("cannot create the audio component");

    // This is another interface of the same object, not a second object; a null result is caught
    // together with the controller's checks.
    processorPtr = queryInterface<Vst::IAudioProcessor> (componentPtr);

    // A single-object plug-in would answer IEditController itself; this one
    // names a separate controller class, as JUCE plug-ins do.
    TUID controllerId {};

    if (componentPtr->getControllerClassId (controllerId) != kResultOk)
        throw std::runtime_error ("the component names no controller class");

    controllerPtr = createInstance<Vst::IEditController> (factory, controllerId);

    if (processorPtr == nullptr || controllerPtr == nullptr || controllerPtr->initialize (hostContext) != kResultOk)
        throw std::runtime_error ("cannot create the edit controller");

    controllerPtr->setComponentHandler (componentHandler);

    componentConnection = queryInterface<Vst::IConnectionPoint> (componentPtr);
    controllerConnection = queryInterface<Vst::IConnectionPoint> (controllerPtr);

    // Connection points are optional, so the two are joined only if both offer one. Each side is
    // told of the other, which lets messages go both ways.
    if (componentConnection != nullptr && controllerConnection != nullptr)
    {
        componentConnection->connect (controllerConnection);
        controllerConnection->connect (componentConnection);
    }

    MemoryStream state;

    // The controller starts with its own defaults, so it is given the component's state to make
    // both agree. A component that returns no state is accepted.
    if (componentPtr->getState (&state) == kResultOk)
    {
        // Writing left the position at the end, where the controller would find nothing to read.
        state.seek (0, IBStream::kIBSeekSet, nullptr);
        controllerPtr->setComponentState (&state);
    }
}

PluginInstance::~PluginInstance()
{
    // Processing has to stop before the objects are disconnected and terminated.
    if (prepared)
        unprepare();

    if (componentConnection != nullptr && controllerConnection != nullptr)
    {
        componentConnection->disconnect (controllerConnection);
        controllerConnection->disconnect (componentConnection);
    }

    // These are references to the component and controller themselves, so they are dropped before
    // those objects are terminated and released.
    controllerConnection = nullptr;
    componentConnection = nullptr;

    // Clearing the handler first keeps the controller from reporting edits while it terminates.
    controllerPtr->setComponentHandler (nullptr);
    controllerPtr->terminate();
    componentPtr->terminate();

    controllerPtr = nullptr;
    processorPtr = nullptr;
    componentPtr = nullptr;
}

tresult PluginInstance::prepare (double sampleRate, int maxBlockSize, int32 sampleSize)
{
    Vst::ProcessSetup setup { Vst::kRealtime, sampleSize, maxBlockSize, sampleRate };

    // The setup has to come before activation, because VST3 allows it only while the component is
    // inactive. A refusal is returned before anything has been activated.
    if (const auto result = processorPtr->setupProcessing (setup); result != kResultOk)
        return result;

    componentPtr->activateBus (Vst::kAudio, Vst::kInput, 0, true);
    componentPtr->activateBus (Vst::kAudio, Vst::kOutput, 0, true);

    if (const auto result = componentPtr->setActive (true); result != kResultOk)
        return result;

    // Set only once activation has succeeded, so the destructor does not deactivate a component
    // that never became active.
    prepared = true;
    processorPtr->setProcessing (true);
    return kResultOk;
}

void PluginInstance::unprepare()
{
    // Reverses prepare(): processing stops first, then the component is deactivated. The bus
    // activations are left as they are.
    processorPtr->setProcessing (false);
    componentPtr->setActive (false);
    prepared = false;
}

tresult PluginInstance::setArrangements (Vst::SpeakerArrangement input, Vst::SpeakerArrangement output)
{
    // Proposes exactly one input and one output bus. VST3 expects this while the component is
    // inactive, so call it before prepare().
    return processorPtr->setBusArrangements (&input, 1, &output, 1);
}

tresult PluginInstance::process (AudioBlock& block, Vst::IParameterChanges* changes)
{
    // The call object owns the pointer lists that data refers to, so it has to stay alive until
    // process() returns.
    ProcessCall call (block, changes);
    return processorPtr->process (call.data);
}

tresult PluginInstance::processNoSamples (EmptyCall shape, Vst::IParameterChanges* changes)
{
    // Here the bus counts are 0 and the bus pointers null, so no arrangement is needed.
    if (shape == EmptyCall::noBuses)
        return process (nullptr, nullptr, 0, changes);

    Vst::SpeakerArrangement inputArrangement = 0, outputArrangement = 0;
    processorPtr->getBusArrangement (Vst::kInput, 0, inputArrangement);
    processorPtr->getBusArrangement (Vst::kOutput, 0, outputArrangement);

    const auto numInputChannels = Vst::SpeakerArr::getChannelCount (inputArrangement);
    const auto numOutputChannels = Vst::SpeakerArr::getChannelCount (outputArrangement);
    // One list of nulls serves both buses, so it takes the larger channel count: mono in and
    // stereo out need two entries.
    std::vector<float*> nullPointers ((size_t) std::max (numInputChannels, numOutputChannels), nullptr);

    Vst::AudioBusBuffers input {}, output {};

    // With zeroChannels, both buses are present but keep a count of 0 and a null channel array.
    // The other shapes give the real channel counts.
    if (shape != EmptyCall::zeroChannels)
    {
        input.numChannels = numInputChannels;
        output.numChannels = numOutputChannels;
    }

    // With nullChannels, the array exists but each entry is null. Any remaining shape has real
    // counts and no array at all.
    if (shape == EmptyCall::nullChannels)
    {
        input.channelBuffers32 = nullPointers.data();
        output.channelBuffers32 = nullPointers.data();
    }

    return process (&input, &output, 0, changes);
}

tresult PluginInstance::process (Vst::AudioBusBuffers* input, Vst::AudioBusBuffers* output,
                                 int32 numSamples, Vst::IParameterChanges* changes)
{
    auto data = processDataFor (input, output, numSamples, changes);
    return processorPtr->process (data);
}

std::vector<uint8_t> PluginInstance::getComponentState() const
{
    MemoryStream stream;

    // A failed save gives an empty vector, the same result as a state of no bytes.
    if (componentPtr->getState (&stream) != kResultOk)
        return {};

    return toBytes (stream);
}

tresult PluginInstance::loadState (const std::vector<uint8_t>& bytes)
{
    MemoryStream stream;
    int32 written = 0;
    // The stream's write() takes a non-const pointer although it only reads the bytes, hence the
    // cast.
    stream.write (const_cast<uint8_t*> (bytes.data()), (int32) bytes.size(), &written);

    stream.seek (0, IBStream::kIBSeekSet, nullptr);
    const auto result = componentPtr->setState (&stream);

    // The component has moved the position by reading, so the stream is rewound for the
    // controller. The controller receives the bytes even if the component refused them, and only
    // the component's result is returned.
    stream.seek (0, IBStream::kIBSeekSet, nullptr);
    controllerPtr->setComponentState (&stream);
    return result;
}

} // namespace testhost
