#pragma once

// The built module as a host loads it: dlopen and ModuleEntry on Linux,
// LoadLibraryW and InitDll on Windows.

#include "HostObject.h"

#include <string>

namespace testhost
{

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

} // namespace testhost
