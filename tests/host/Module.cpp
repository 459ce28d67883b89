/*
 * Loads a plug-in module and keeps it loaded for the lifetime of a Module. The platform branches
 * supply the same small set of functions, so the class itself has no conditional code. Loading
 * goes library, entry function, factory, and a failure at any of these steps throws; the
 * destructor goes back in the opposite order. Symbols are looked up by name each time they are
 * needed.
 */
#include "Module.h"

#include <algorithm>
#include <stdexcept>

#if _WIN32
 #include <windows.h>
#else
 #include <dlfcn.h>
#endif

namespace testhost
{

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

        // Read straight after the failed load, before another Windows call can replace the error
        // code.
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
        auto initDll = reinterpret_cast<bool (*)()> (lookUp (handle, "InitDll"));
        // A module without the entry function counts as failed, just like one whose entry function
        // returns false.
        return initDll != nullptr && initDll();
    }

    constexpr auto exitFunctionName = "ExitDll";
   #else
    void* openLibrary (const std::string& path, std::string& error)
    {
        // RTLD_NOW makes unresolved functions fail here, with a message, instead of at their first
        // call. RTLD_LOCAL keeps the module's symbols from resolving those of libraries loaded
        // later.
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
        auto moduleEntry = reinterpret_cast<bool (*) (void*)> (lookUp (handle, "ModuleEntry"));
        // The library handle is passed on because the Linux entry function takes it as its
        // argument.
        return moduleEntry != nullptr && moduleEntry (handle);
    }

    constexpr auto exitFunctionName = "ModuleExit";
   #endif

    // Unlike the entry function, the exit function may be absent, and its result is ignored since
    // unloading follows either way.
    void exitModule (void* handle)
    {
        if (auto exitFunction = reinterpret_cast<bool (*)()> (lookUp (handle, exitFunctionName)))
            exitFunction();
    }
}

//==============================================================================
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
    // The factory's code lives in the library, so its reference must go before the exit function
    // runs and the library is unloaded. Objects made from the factory must be gone by then too.
    mainFactory = nullptr;
    exitModule (handle);
    closeLibrary (handle);
}

void Module::holdFactory (bool shouldHold)
{
    // With true, the new factory is obtained before the old reference is dropped.
    mainFactory = shouldHold ? getFactory() : nullptr;
}

IPtr<IPluginFactory> Module::getFactory() const
{
    auto getPluginFactory = reinterpret_cast<IPluginFactory* (PLUGIN_API*)()> (lookUp (handle, "GetPluginFactory"));
    // GetPluginFactory returns a reference that belongs to the caller, so owned() adopts it
    // without adding another. A missing export gives null.
    return getPluginFactory != nullptr ? owned (getPluginFactory()) : nullptr;
}

void* Module::findSymbol (const char* name) const
{
    // Null when the module exports no such name.
    return lookUp (handle, name);
}

const std::string& builtModulePath()
{
    static const std::string path = BRENMOOR3_MODULE_PATH;
    return path;
}

} // namespace testhost
