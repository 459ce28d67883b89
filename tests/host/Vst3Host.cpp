/*
 * Loads a VST3 module, builds a plug-in instance from its factory and drives it as a host would.
 * Module opens the library, runs its entry function and fetches the factory; PluginInstance
 * creates and connects the component and controller, and each process call goes out as a
 * ProcessData that points at the caller's buffers. State travels as bytes through memory streams.
 * The host side objects answer the plug-in's calls back: ComponentHandler records edits under a
 * lock, ParameterChanges carries automation in, and PlugFrame leads views to the run loop. An
 * instance has to be gone before its Module, because its code lives in the library.
 */
#include "host/Vst3Host.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

#if _WIN32
 #include <windows.h>
#else
 #include <dlfcn.h>
 #include <sys/select.h>
#endif

namespace testhost
{

//==============================================================================
namespace
{
    class TestHostApplication  : public Vst::HostApplication
    {
    public:
        // The 19 characters and the terminator at index 19 fit well within the 128 that String128
        // holds.
        tresult PLUGIN_API getName (Vst::String128 name) override
        {
            const std::u16string hostName = u"Brenmoor3 test host";
            std::copy (hostName.begin(), hostName.end(), name);
            name[hostName.size()] = 0;
            return kResultOk;
        }

        // The SDK's host application counts no references (it expects one object that
        // lives as long as the host); this one is made per instance and goes with its
        // last reference.
        uint32 PLUGIN_API addRef() override   { return refCount.add(); }
        uint32 PLUGIN_API release() override  { return refCount.release (this); }

    private:
        ReferenceCount refCount;
    };
}

// The new object's first reference goes to the caller, which adopts it with owned() as the
// PluginInstance constructor does.
FUnknown* createHostContext()
{
    return new TestHostApplication();
}

//==============================================================================
tresult ComponentHandler::beginEdit (Vst::ParamID id)
{
    // The lock lets edits arrive on one thread while takeEdits() empties the list on another. The
    // value is a filler here, since only performEdit() carries one.
    const std::lock_guard<std::mutex> guard (lock);
    edits.push_back ({ EditKind::begin, id, 0.0 });
    return kResultOk;
}

tresult ComponentHandler::performEdit (Vst::ParamID id, Vst::ParamValue valueNormalized)
{
    const std::lock_guard<std::mutex> guard (lock);
    edits.push_back ({ EditKind::perform, id, valueNormalized });
    return kResultOk;
}

tresult ComponentHandler::endEdit (Vst::ParamID id)
{
    const std::lock_guard<std::mutex> guard (lock);
    edits.push_back ({ EditKind::end, id, 0.0 });
    return kResultOk;
}

// Accepts the request and ignores its flags, so nothing is re-read or restarted as a result.
tresult ComponentHandler::restartComponent (int32)
{
    return kResultOk;
}

std::vector<ComponentHandler::Edit> ComponentHandler::takeEdits()
{
    const std::lock_guard<std::mutex> guard (lock);
    // Swapping in an empty list under the lock hands out each edit once: a second call returns
    // only what was recorded since the first.
    return std::exchange (edits, {});
}

//==============================================================================
tresult ParamValueQueue::getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value)
{
    // Both outputs are left untouched when the index is out of range.
    if (index < 0 || index >= getPointCount())
        return kInvalidArgument;

    sampleOffset = points[(size_t) index].first;
    value = points[(size_t) index].second;
    return kResultOk;
}

tresult ParamValueQueue::addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index)
{
    // The count before the append is the new point's index, so the first point gets 0. Points stay
    // in the order they are added and are not sorted by offset, so callers add them in time order.
    index = getPointCount();
    points.emplace_back (sampleOffset, value);
    return kResultOk;
}

ParameterChanges::~ParameterChanges()
{
    clear();
}

// Finds or makes the parameter's queue and appends the point to it. Two calls for one id, at
// offsets 0 and 64, give one queue with two points rather than two queues.
void ParameterChanges::add (Vst::ParamID id, Vst::ParamValue normalisedValue, int32 sampleOffset)
{
    int32 index = 0;
    addParameterData (id, index)->addPoint (sampleOffset, normalisedValue, index);
}

void ParameterChanges::clear()
{
    // The list holds one reference to each queue, so a queue that someone else still references
    // outlives this.
    for (auto* queue : queues)
        queue->release();

    queues.clear();
}

int32 ParameterChanges::getParameterCount()
{
    return (int32) queues.size();
}

// Lends the queue without adding a reference, so the pointer is good only until clear() unless the
// caller takes its own.
Vst::IParamValueQueue* ParameterChanges::getParameterData (int32 index)
{
    return index >= 0 && index < getParameterCount() ? queues[(size_t) index] : nullptr;
}

Vst::IParamValueQueue* ParameterChanges::addParameterData (const Vst::ParamID& id, int32& index)
{
    // There is at most one queue per parameter id; a linear search is enough to keep it so.
    for (size_t i = 0; i < queues.size(); ++i)
    {
        if (queues[i]->getParameterId() == id)
        {
            index = (int32) i;
            return queues[i];
        }
    }

    index = getParameterCount();
    queues.push_back (new ParamValueQueue (id));
    return queues.back();
}

//==============================================================================
#if _WIN32
void pumpHostEvents (std::chrono::milliseconds duration)
{
    // A Windows host's UI thread: its messages, the plug-in windows' included.
    const auto end = std::chrono::steady_clock::now() + duration;

    do
    {
        // The null window takes in every window of this thread, so the queue is drained completely
        // before waiting.
        for (MSG message; PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE);)
        {
            TranslateMessage (&message);
            DispatchMessageW (&message);
        }

        // Sleeps until new input arrives or 2 ms have passed, which keeps the loop from spinning
        // and lets it notice the end time.
        MsgWaitForMultipleObjects (0, nullptr, FALSE, 2, QS_ALLINPUT);
    }
    while (std::chrono::steady_clock::now() < end);
}
#else
// Must be called on the thread that the views expect their callbacks on, since the handlers run
// inside this call.
void pumpHostEvents (std::chrono::milliseconds duration)
{
    hostRunLoop().pump (duration);
}

RunLoop::~RunLoop()
{
    for (auto& entry : eventHandlers)
        entry.handler->release();

    for (auto& entry : timers)
        entry.handler->release();
}

RunLoop& hostRunLoop()
{
    // Held by a pointer that is never deleted, so no destructor calls into plug-in handlers at
    // process exit.
    static auto* runLoop = new RunLoop();   // for the whole process, as the host's own
    return *runLoop;
}

// The run loop is a separate object from the frame, shared by all frames; every other interface is
// answered by the frame itself.
tresult PlugFrame::queryInterface (const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual (iid, Linux::IRunLoop::iid))
        return hostRunLoop().queryInterface (iid, obj);

    return HostObject::queryInterface (iid, obj);
}

tresult RunLoop::registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
    if (handler == nullptr)
        return kInvalidArgument;

    // Keeps the handler alive while it is listed; unregistering or destroying the loop gives the
    // reference back.
    handler->addRef();
    eventHandlers.push_back ({ handler, fd });
    return kResultOk;
}

tresult RunLoop::unregisterEventHandler (Linux::IEventHandler* handler)
{
    // One handler may watch several descriptors; unregistering drops them all.
    const auto matches = [handler] (const auto& entry) { return entry.handler == handler; };
    const auto count = std::count_if (eventHandlers.begin(), eventHandlers.end(), matches);

    if (count == 0)
        return kInvalidArgument;

    // One release for each entry, matching the addRef() made at each registration.
    for (auto i = count; i > 0; --i)
        handler->release();

    eventHandlers.erase (std::remove_if (eventHandlers.begin(), eventHandlers.end(), matches), eventHandlers.end());
    return kResultOk;
}

tresult RunLoop::registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
    if (handler == nullptr || milliseconds == 0)
        return kInvalidArgument;

    handler->addRef();
    const std::chrono::milliseconds interval ((int64_t) milliseconds);
    // The first tick comes one full interval after registration, not at once.
    timers.push_back ({ handler, interval, std::chrono::steady_clock::now() + interval });
    return kResultOk;
}

tresult RunLoop::unregisterTimer (Linux::ITimerHandler* handler)
{
    const auto found = std::find_if (timers.begin(), timers.end(),
                                     [handler] (const auto& entry) { return entry.handler == handler; });

    if (found == timers.end())
        return kInvalidArgument;

    // Only the first matching entry goes, so a handler registered twice has to be unregistered
    // twice.
    found->handler->release();
    timers.erase (found);
    return kResultOk;
}

// Serves descriptors first, then timers, at least once even for a duration of 0. The end time is
// checked only between passes, so a slow callback can make the call run longer than asked.
void RunLoop::pump (std::chrono::milliseconds duration)
{
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + duration;

    do
    {
        fd_set readable;
        FD_ZERO (&readable);
        // The -1 makes the count passed to select() 0 when no descriptor is registered, leaving
        // just the 2 ms wait.
        int highest = -1;

        for (const auto& entry : eventHandlers)
        {
            FD_SET (entry.fd, &readable);
            highest = std::max (highest, entry.fd);
        }

        timeval wait { 0, 2000 };

        if (select (highest + 1, &readable, nullptr, nullptr, &wait) > 0)
        {
            // Handlers may unregister themselves (or others) while called.
            const auto snapshot = eventHandlers;

            for (const auto& entry : snapshot)
                if (FD_ISSET (entry.fd, &readable))
                    entry.handler->onFDIsSet (entry.fd);
        }

        const auto now = Clock::now();
        const auto snapshot = timers;

        for (const auto& entry : snapshot)
        {
            // Looked up afresh in the live list, because an earlier callback in this pass may have
            // unregistered this timer or moved the entries.
            auto registered = std::find_if (timers.begin(), timers.end(),
                                            [&entry] (const auto& t) { return t.handler == entry.handler; });

            if (registered != timers.end() && registered->due <= now)
            {
                // Must precede onTimer(), which may erase the entry that the iterator refers to.
                // Late ticks are not made up for, as the next one is counted from now.
                registered->due = now + registered->interval;
                entry.handler->onTimer();
            }
        }
    }
    while (Clock::now() < end);
}
#endif

// Only tells the view its new size; no window is resized here. The view's own result is passed on.
tresult PlugFrame::resizeView (IPlugView* view, ViewRect* newSize)
{
    return view != nullptr && newSize != nullptr ? view->onSize (newSize) : kInvalidArgument;
}

//==============================================================================
namespace
{
   #if _WIN32
    // Windows calls are given the path with its own separators; the build names
    // the module with forward slashes.
    std::wstring toWindowsPath (const std::string& path)
    {
        std::wstring result (path.begin(), path.end());
        std::replace (result.begin(), result.end(), L'/', L'\\');
        return result;
    }

    void* openLibrary (const std::string& path, std::string& error)
    {
        auto* handle = LoadLibraryW (toWindowsPath (path).c_str());

        // The error text is written only on failure, and right away, before another call can
        // replace the last error.
        if (handle == nullptr)
            error = "error " + std::to_string (GetLastError());

        return reinterpret_cast<void*> (handle);
    }

    void* lookUp (void* handle, const char* name)
    {
        return reinterpret_cast<void*> (GetProcAddress (static_cast<HMODULE> (handle), name));
    }

    void closeLibrary (void* handle)
    {
        FreeLibrary (static_cast<HMODULE> (handle));
    }

    // Windows hosts call InitDll after loading the module and ExitDll before
    // unloading it; Linux hosts ModuleEntry, with the library handle, and ModuleExit.
    bool enterModule (void* handle)
    {
        // A module without InitDll counts as failed, the same as one whose InitDll returns false.
        auto initDll = reinterpret_cast<bool (*)()> (lookUp (handle, "InitDll"));
        return initDll != nullptr && initDll();
    }

    void exitModule (void* handle)
    {
        // The exit function may be absent, and its result is ignored because unloading goes ahead
        // either way.
        if (auto exitDll = reinterpret_cast<bool (*)()> (lookUp (handle, "ExitDll")))
            exitDll();
    }
   #else
    void* openLibrary (const std::string& path, std::string& error)
    {
        // RTLD_NOW resolves the functions at load time, so a missing one fails here with a message
        // instead of at its first call. RTLD_LOCAL keeps the module's symbols out of the lookups
        // of libraries loaded later.
        auto* handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);

        if (handle == nullptr)
            error = dlerror();

        return handle;
    }

    void* lookUp (void* handle, const char* name)
    {
        return dlsym (handle, name);
    }

    void closeLibrary (void* handle)
    {
        dlclose (handle);
    }

    bool enterModule (void* handle)
    {
        // The entry point is required, as on Windows, and is given the library handle.
        auto moduleEntry = reinterpret_cast<bool (*) (void*)> (lookUp (handle, "ModuleEntry"));
        return moduleEntry != nullptr && moduleEntry (handle);
    }

    void exitModule (void* handle)
    {
        if (auto moduleExit = reinterpret_cast<bool (*)()> (lookUp (handle, "ModuleExit")))
            moduleExit();
    }
   #endif
}

// Works in a fixed order: load, entry function, factory. Each step depends on the one before and
// throws with the path in its message, so a constructed Module has a handle and a factory.
Module::Module (const std::string& pathToUse)
    : path (pathToUse)
{
    std::string error;
    handle = openLibrary (path, error);

    if (handle == nullptr)
        throw std::runtime_error ("cannot load " + path + ": " + error);

    if (! enterModule (handle))
        throw std::runtime_error ("the module's entry function failed for " + path);

    mainFactory = getFactory();

    if (mainFactory == nullptr)
        throw std::runtime_error ("GetPluginFactory failed for " + path);
}

Module::~Module()
{
    // Releasing the factory runs code inside the module, so it must come before the exit function
    // and before the library is unloaded.
    mainFactory = nullptr;
    exitModule (handle);
    closeLibrary (handle);
}

// Drops or takes back this object's own factory reference. While it is dropped, the factory lives
// only as long as others hold it.
void Module::holdFactory (bool shouldHold)
{
    mainFactory = shouldHold ? getFactory() : nullptr;
}

IPtr<IPluginFactory> Module::getFactory() const
{
    auto getPluginFactory = reinterpret_cast<IPluginFactory* (PLUGIN_API*)()> (lookUp (handle, "GetPluginFactory"));
    // GetPluginFactory returns a reference that belongs to the caller, so owned() adopts it
    // without adding another. A missing function gives null, which the constructor turns into an
    // exception.
    return getPluginFactory != nullptr ? owned (getPluginFactory()) : nullptr;
}

void* Module::findSymbol (const char* name) const
{
    return lookUp (handle, name);
}

const std::string& builtModulePath()
{
    static const std::string path = BRENMOOR3_MODULE_PATH;
    return path;
}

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
    // A null bus pointer means no bus in that direction, with a count of 0. The result only
    // borrows its pointers, so buffers and changes have to outlive the process call.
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
    // The pointers are collected in full before data() is taken below, since growing the vector
    // could move its storage. The block's channels must not be resized while the call is in use.
    for (auto& channel : block.inputs)
        inputPointers.push_back (channel.data());

    for (auto& channel : block.outputs)
        outputPointers.push_back (channel.data());

    input.numChannels = (int32) inputPointers.size();
    input.channelBuffers32 = inputPointers.data();
    output.numChannels = (int32) outputPointers.size();
    output.channelBuffers32 = outputPointers.data();

    // For a stereo block of 512 samples this gives one bus each way, 2 channels per bus and
    // numSamples 512.
    data = processDataFor (&input, &output, block.numSamples, changes);
}

//==============================================================================
bool findClass (IPluginFactory& factory, const char* category, TUID cid)
{
    // The first class in the category wins. If there is none, cid is left as it was.
    for (int32 i = 0; i < factory.countClasses(); ++i)
    {
        PClassInfo info {};

        // Made into a string so that the text is compared, not the addresses of two char arrays.
        if (factory.getClassInfo (i, &info) == kResultOk && std::string (info.category) == category)
        {
            std::copy (std::begin (info.cid), std::end (info.cid), cid);
            return true;
        }
    }

    return false;
}

// Creates both halves of the plug-in and brings them to the state a host leaves them in before
// processing. A context passed in is shared, gaining a reference, while one made here is adopted.
// Any missing or failing half throws.
PluginInstance::PluginInstance (IPluginFactory& factory, FUnknown* hostContextToUse)
    : hostContext (hostContextToUse != nullptr ? shared (hostContextToUse) : owned (createHostContext())),
      componentHandler (owned (new ComponentHandler()))
{
    TUID componentId {};

    if (! findClass (factory, kVstAudioEffectClass, componentId))
        throw std::runtime_error ("the factory offers no audio component");

    componentPtr = createInstance<Vst::IComponent> (factory, componentId);

    if (componentPtr == nullptr || componentPtr->initialize (hostContext) != kResultOk)
        throw std::runtime_error ("cannot create the audio component");

    // The processor is another interface of the component object, so it needs no initialisation of
    // its own.
    processorPtr = queryInterface<Vst::IAudioProcessor> (componentPtr);

    // A single-object plug-in would answer IEditController itself; this one
    // names a separate controller class, as JUCE plug-ins do.
    TUID controllerId {};

    if (componentPtr->getControllerClassId (controllerId) != kResultOk)
        throw std::runtime_error ("the component names no controller class");

    controllerPtr = createInstance<Vst::IEditController> (factory, controllerId);

    if (processorPtr == nullptr || controllerPtr == nullptr || controllerPtr->initialize (hostContext) != kResultOk)
        throw std::runtime_error ("cannot create the edit controller");

    // Set before the connection and the state transfer, so edits reported during those are already
    // recorded.
    controllerPtr->setComponentHandler (componentHandler);

    componentConnection = queryInterface<Vst::IConnectionPoint> (componentPtr);
    controllerConnection = queryInterface<Vst::IConnectionPoint> (controllerPtr);

    // The connection is optional: it is made only when both sides support it, and then in both
    // directions so that either can send messages.
    if (componentConnection != nullptr && controllerConnection != nullptr)
    {
        componentConnection->connect (controllerConnection);
        controllerConnection->connect (componentConnection);
    }

    MemoryStream state;

    if (componentPtr->getState (&state) == kResultOk)
    {
        // Writing left the stream position at the end; without the rewind the controller would
        // find nothing to read.
        state.seek (0, IBStream::kIBSeekSet, nullptr);
        controllerPtr->setComponentState (&state);
    }
}

// Undoes the constructor backwards: stop processing, disconnect, terminate, then drop the last
// references. Terminating comes before the release, while the objects are certain to exist.
PluginInstance::~PluginInstance()
{
    if (prepared)
        unprepare();

    if (componentConnection != nullptr && controllerConnection != nullptr)
    {
        componentConnection->disconnect (controllerConnection);
        controllerConnection->disconnect (componentConnection);
    }

    // These are references to the same two objects, dropped here so that they do not outlast the
    // disconnection.
    controllerConnection = nullptr;
    componentConnection = nullptr;

    // Takes the handler away first, so that the controller does not report to it while shutting
    // down.
    controllerPtr->setComponentHandler (nullptr);
    controllerPtr->terminate();
    componentPtr->terminate();

    controllerPtr = nullptr;
    processorPtr = nullptr;
    componentPtr = nullptr;
}

// Setup has to come before activation, because VST3 allows setupProcessing only while the
// component is inactive. The first failing step ends the call with its result, and prepared stays
// as it was.
tresult PluginInstance::prepare (double sampleRate, int maxBlockSize, int32 sampleSize)
{
    Vst::ProcessSetup setup { Vst::kRealtime, sampleSize, maxBlockSize, sampleRate };

    if (const auto result = processorPtr->setupProcessing (setup); result != kResultOk)
        return result;

    componentPtr->activateBus (Vst::kAudio, Vst::kInput, 0, true);
    componentPtr->activateBus (Vst::kAudio, Vst::kOutput, 0, true);

    if (const auto result = componentPtr->setActive (true); result != kResultOk)
        return result;

    // Set once activation has succeeded, so the destructor knows to call unprepare(). The result
    // of setProcessing() does not count towards success.
    prepared = true;
    processorPtr->setProcessing (true);
    return kResultOk;
}

void PluginInstance::unprepare()
{
    // The reverse of prepare(): processing stops before the component is deactivated.
    processorPtr->setProcessing (false);
    componentPtr->setActive (false);
    prepared = false;
}

tresult PluginInstance::setArrangements (Vst::SpeakerArrangement input, Vst::SpeakerArrangement output)
{
    // One arrangement is passed for each direction, matching the single input and output bus used
    // throughout.
    return processorPtr->setBusArrangements (&input, 1, &output, 1);
}

tresult PluginInstance::process (AudioBlock& block, Vst::IParameterChanges* changes)
{
    // Lives on the stack until process() returns, which keeps the channel pointers valid; the
    // output lands in block.outputs.
    ProcessCall call (block, changes);
    return processorPtr->process (call.data);
}

tresult PluginInstance::processNoSamples (EmptyCall shape, Vst::IParameterChanges* changes)
{
    if (shape == EmptyCall::noBuses)
        return process (nullptr, nullptr, 0, changes);

    // Starting from 0 means that a bus the plug-in does not report ends up with no channels.
    Vst::SpeakerArrangement inputArrangement = 0, outputArrangement = 0;
    processorPtr->getBusArrangement (Vst::kInput, 0, inputArrangement);
    processorPtr->getBusArrangement (Vst::kOutput, 0, outputArrangement);

    const auto numInputChannels = Vst::SpeakerArr::getChannelCount (inputArrangement);
    const auto numOutputChannels = Vst::SpeakerArr::getChannelCount (outputArrangement);
    // One array serves both directions, sized for the wider: mono in and stereo out gives two
    // nulls, of which the input bus uses the first.
    std::vector<float*> nullPointers ((size_t) std::max (numInputChannels, numOutputChannels), nullptr);

    Vst::AudioBusBuffers input {}, output {};

    // nullChannelArrays stops after this step, with channel counts set but the array pointers
    // still null.
    if (shape != EmptyCall::zeroChannels)
    {
        input.numChannels = numInputChannels;
        output.numChannels = numOutputChannels;
    }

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

    // A failed getState() gives an empty vector, the same as a component that writes nothing.
    if (componentPtr->getState (&stream) != kResultOk)
        return {};

    return toBytes (stream);
}

namespace
{
    void fill (MemoryStream& stream, const std::vector<uint8_t>& bytes)
    {
        int32 written = 0;
        stream.write (const_cast<uint8_t*> (bytes.data()), (int32) bytes.size(), &written);
        // Rewinds to the start, so that whoever is given the stream reads the bytes just written.
        stream.seek (0, IBStream::kIBSeekSet, nullptr);
    }
}

tresult PluginInstance::setComponentState (const std::vector<uint8_t>& bytes)
{
    MemoryStream stream;
    fill (stream, bytes);
    return componentPtr->setState (&stream);
}

tresult PluginInstance::loadState (const std::vector<uint8_t>& bytes)
{
    const auto result = setComponentState (bytes);

    // The component has moved the first stream's position by reading, so the controller gets a
    // fresh one. It is given the bytes even when the component refused them.
    MemoryStream stream;
    fill (stream, bytes);
    controllerPtr->setComponentState (&stream);
    return result;
}

//==============================================================================
std::vector<uint8_t> toBytes (MemoryStream& stream)
{
    const auto* data = reinterpret_cast<const uint8_t*> (stream.getData());
    // Copies the whole contents wherever the read position stands, so no rewind is needed first.
    return { data, data + stream.getSize() };
}

std::string toUtf8 (const Vst::TChar* text)
{
    std::string result;

    for (; *text != 0; ++text)
    {
        // Going through uint16_t keeps the value within 0 to 0xffff, with no sign extension. The
        // text has to end in a zero, which stops the loop.
        const auto c = (uint32_t) (uint16_t) *text;

        if (c < 0x80)
        {
            result += (char) c;
        }
        else if (c < 0x800)
        {
            // Two bytes carry 5 and 6 bits: 0xe9 becomes 0xc3 0xa9.
            result += (char) (0xc0 | (c >> 6));
            result += (char) (0x80 | (c & 0x3f));
        }
        else
        {
            // Three bytes carry 4, 6 and 6 bits: 0x20ac becomes 0xe2 0x82 0xac.
            result += (char) (0xe0 | (c >> 12));
            result += (char) (0x80 | ((c >> 6) & 0x3f));
            result += (char) (0x80 | (c & 0x3f));
        }
    }

    return result;
}

} // namespace testhost
