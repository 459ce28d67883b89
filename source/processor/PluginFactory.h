#pragma once

#include <juce_core/juce_core.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow")
#include "pluginterfaces/base/ipluginbase.h"
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <atomic>

/*  Why this layer exists: JUCE 7.0.5's VST3 client registers two classes (the
    audio component and the edit controller) and returns one shared factory,
    add-ref'd, from every GetPluginFactory call. Hosts that know the compatibility
    class expect it as a third class, and every call should give a factory object
    of its own.

    The build gives the framework's entry point the name GetJucePluginFactory, so
    that GetPluginFactory is this layer's: it hands out a new PluginFactory each
    time, which answers the class questions itself, creates the compatibility
    object itself and leaves everything about the component and the controller
    to the framework's factory.
*/

/** The framework's own entry point, renamed by the build; kept private to the
    module by its export list. */
extern "C" Steinberg::IPluginFactory* PLUGIN_API GetJucePluginFactory();

//==============================================================================
/** The module's class factory: the framework's two classes, then the
    compatibility class. Starts with a reference count of 1 and holds one
    reference to the framework's factory for as long as it lives. */
class PluginFactory final  : public Steinberg::IPluginFactory3
{
public:
    PluginFactory();
    ~PluginFactory();

    //==============================================================================
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID queried, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    //==============================================================================
    Steinberg::tresult PLUGIN_API getFactoryInfo (Steinberg::PFactoryInfo* info) override;
    Steinberg::int32 PLUGIN_API countClasses() override;
    Steinberg::tresult PLUGIN_API getClassInfo (Steinberg::int32 index, Steinberg::PClassInfo* info) override;
    Steinberg::tresult PLUGIN_API createInstance (Steinberg::FIDString cid, Steinberg::FIDString interfaceId, void** obj) override;

    Steinberg::tresult PLUGIN_API getClassInfo2 (Steinberg::int32 index, Steinberg::PClassInfo2* info) override;
    Steinberg::tresult PLUGIN_API getClassInfoUnicode (Steinberg::int32 index, Steinberg::PClassInfoW* info) override;
    Steinberg::tresult PLUGIN_API setHostContext (Steinberg::FUnknown* context) override;

private:
    std::atomic<Steinberg::uint32> refCount { 1 };
    Steinberg::IPluginFactory3* framework = nullptr;

    // No leak detector, as for the framework's factory: hosts that never release
    // their factory would make it fire when the module unloads.
    JUCE_DECLARE_NON_COPYABLE (PluginFactory)
};
