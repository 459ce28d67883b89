#pragma once

// A small VST3 host for the tests: it loads the built module the way a DAW does
// (dlopen and ModuleEntry on Linux, LoadLibraryW and InitDll on Windows) and
// drives it only through the VST3 interfaces.

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "public.sdk/source/common/memorystream.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace testhost
{
using namespace Steinberg;

//==============================================================================
/** The reference count of a host-side object: it starts at 1 (owned by whoever
    creates the object, usually through an IPtr with owned()) and deletes the
    object when the last reference goes. */
class ReferenceCount
{
public:
    uint32 add()  { return (uint32) ++count; }

    template <typename Object>
    uint32 release (Object* object)
    {
        const auto remaining = --count;

        if (remaining == 0)
            delete object;

        return (uint32) remaining;
    }

    int get() const  { return count.load(); }

private:
    std::atomic<int> count { 1 };
};

/** Reference counting and queryInterface for host-side objects that implement
    one or more interfaces. */
template <typename... Interfaces>
class HostObject  : public Interfaces...
{
public:
    HostObject() = default;
    virtual ~HostObject() = default;

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (iid, FUnknown::iid))
            return answer (static_cast<FUnknown*> (static_cast<First*> (this)), obj);

        void* found = nullptr;
        ((found == nullptr && FUnknownPrivate::iidEqual (iid, Interfaces::iid)
              ? (void) (found = static_cast<Interfaces*> (this)) : (void) 0), ...);

        if (found != nullptr)
            return answer (found, obj);

        *obj = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override   { return refCount.add(); }
    uint32 PLUGIN_API release() override  { return refCount.release (this); }

    int getRefCount() const  { return refCount.get(); }

private:
    using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;

    tresult answer (void* found, void** obj)
    {
        addRef();
        *obj = found;
        return kResultOk;
    }

    ReferenceCount refCount;
};

//==============================================================================
/** A new object of the class, asked for as the interface; null if refused. */
template <typename Interface>
IPtr<Interface> createInstance (IPluginFactory& factory, const TUID cid)
{
    void* obj = nullptr;

    if (factory.createInstance (cid, Interface::iid, &obj) != kResultOk || obj == nullptr)
        return nullptr;

    return owned (static_cast<Interface*> (obj));
}

/** The ID of the factory's first class of the category, as a host finds it; false when
    there is none. */
bool findClass (IPluginFactory& factory, const char* category, TUID cid);

/** Another reference to the object as the interface; null if it has none. */
template <typename Interface>
IPtr<Interface> queryInterface (FUnknown* object)
{
    void* obj = nullptr;

    if (object == nullptr || object->queryInterface (Interface::iid, &obj) != kResultOk)
        return nullptr;

    return owned (static_cast<Interface*> (obj));
}

//==============================================================================
/** The host's IHostApplication: gives its name and creates messages and
    attribute lists (the SDK's own host classes do the work). */
FUnknown* createHostContext();

//==============================================================================
/** Records every edit gesture the plug-in reports to the host. */
class ComponentHandler  : public HostObject<Vst::IComponentHandler>
{
public:
    enum class EditKind { begin, perform, end };

    struct Edit
    {
        EditKind kind;
        Vst::ParamID id;
        Vst::ParamValue value;
    };

    tresult PLUGIN_API beginEdit (Vst::ParamID id) override;
    tresult PLUGIN_API performEdit (Vst::ParamID id, Vst::ParamValue valueNormalized) override;
    tresult PLUGIN_API endEdit (Vst::ParamID id) override;
    tresult PLUGIN_API restartComponent (int32 flags) override;

    std::vector<Edit> takeEdits();

private:
    std::mutex lock;
    std::vector<Edit> edits;
};

//==============================================================================
/** One parameter's changes within a block, in sample order. */
class ParamValueQueue  : public HostObject<Vst::IParamValueQueue>
{
public:
    explicit ParamValueQueue (Vst::ParamID idToUse) : id (idToUse) {}

    Vst::ParamID PLUGIN_API getParameterId() override  { return id; }
    int32 PLUGIN_API getPointCount() override          { return (int32) points.size(); }
    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value) override;
    tresult PLUGIN_API addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index) override;

private:
    Vst::ParamID id;
    std::vector<std::pair<int32, Vst::ParamValue>> points;
};

/** The parameter changes handed to one process call. */
class ParameterChanges  : public HostObject<Vst::IParameterChanges>
{
public:
    ~ParameterChanges() override;

    /** Adds a change of a parameter at a sample offset within the block. */
    void add (Vst::ParamID id, Vst::ParamValue normalisedValue, int32 sampleOffset = 0);
    void clear();

    int32 PLUGIN_API getParameterCount() override;
    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override;
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID& id, int32& index) override;

private:
    std::vector<ParamValueQueue*> queues;
};

//==============================================================================
/** Serves the host's UI events on the calling thread for about this long, as a
    host's UI loop does: the Linux run loop's, or the thread's Windows messages. */
void pumpHostEvents (std::chrono::milliseconds duration);

#if ! _WIN32
/** The host's Linux run loop, through which plug-in views get their
    file-descriptor callbacks and timers; pump() serves them on the calling
    thread, as a host's UI loop does. Like a real host's, it lives as long as
    the host process: one for every view the host opens. (JUCE 7.0.5 keeps a
    reference to the run loop for each time a view attaches, so a run loop
    per window would never be freed.) */
class RunLoop  : public HostObject<Linux::IRunLoop>
{
public:
    ~RunLoop() override;

    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override;
    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override;
    tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) override;
    tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override;

    /** Serves the registered file descriptors and timers for about this long. */
    void pump (std::chrono::milliseconds duration);

    size_t getNumEventHandlers() const  { return eventHandlers.size(); }
    size_t getNumTimers() const         { return timers.size(); }

private:
    struct EventHandler
    {
        Linux::IEventHandler* handler;
        Linux::FileDescriptor fd;
    };

    struct Timer
    {
        Linux::ITimerHandler* handler;
        std::chrono::milliseconds interval;
        std::chrono::steady_clock::time_point due;
    };

    std::vector<EventHandler> eventHandlers;
    std::vector<Timer> timers;
};

/** The host process's run loop. */
RunLoop& hostRunLoop();
#endif

/** A host window's side of an editor view: resize requests, and on Linux the
    host's run loop for a view that asks for it. */
class PlugFrame  : public HostObject<IPlugFrame>
{
public:
   #if ! _WIN32
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override;
   #endif
    tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* newSize) override;
};

//==============================================================================
/** The loaded module: dlopen and ModuleEntry with the library handle (on
    Windows LoadLibraryW and InitDll), and GetPluginFactory; ModuleExit and
    dlclose (ExitDll and FreeLibrary) when it goes. */
class Module
{
public:
    explicit Module (const std::string& path);
    ~Module();

    /** Another reference to the factory from a fresh GetPluginFactory call. */
    IPtr<IPluginFactory> getFactory() const;

    /** The factory obtained when the module was loaded. */
    IPluginFactory& factory() const  { return *mainFactory; }

    /** Lets go of that factory, as a host may once it has scanned the module
        (factory() is then unusable), or, with true, asks for a new one. */
    void holdFactory (bool shouldHold);

    void* findSymbol (const char* name) const;

    /** The library handle (on Windows the HMODULE). */
    void* nativeHandle() const  { return handle; }

private:
    std::string path;
    void* handle = nullptr;
    IPtr<IPluginFactory> mainFactory;
};

/** The path of the module built by this build tree. */
const std::string& builtModulePath();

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
    tresult setComponentState (const std::vector<uint8_t>& bytes);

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

//==============================================================================
/** Copies an IBStream-ready memory stream into a byte vector. */
std::vector<uint8_t> toBytes (MemoryStream& stream);

/** UTF-16 VST3 string to UTF-8. */
std::string toUtf8 (const Vst::TChar* text);

} // namespace testhost
