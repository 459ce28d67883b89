#include "ModuleFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

namespace
{
   #if _WIN32
    // Windows hosts call InitDll and ExitDll around the module's life.
    const std::set<std::string> entryPoints { "GetPluginFactory", "InitDll", "ExitDll" };
   #else
    const std::set<std::string> entryPoints { "GetPluginFactory", "ModuleEntry", "ModuleExit" };

    /** Defined symbols of the module's dynamic symbol table, as nm lists them. */
    std::set<std::string> exportedSymbols (const std::string& path)
    {
        std::set<std::string> names;
        const auto command = "nm -D --defined-only --format=posix '" + path + "'";

        if (auto* pipe = popen (command.c_str(), "r"))
        {
            char line[4096];

            while (fgets (line, sizeof (line), pipe) != nullptr)
            {
                std::string entry (line);
                names.insert (entry.substr (0, entry.find (' ')));
            }

            pclose (pipe);
        }

        return names;
    }
   #endif
}

#if ! _WIN32
TEST (Module, ExportsTheThreeEntryPointsAndNothingElse)
{
    // No C++ symbol either (the weak ones of the templates the module uses
    // included), and not the framework's own factory entry point, which the
    // module's factory wraps under another name.
    EXPECT_EQ (exportedSymbols (testhost::builtModulePath()), entryPoints);
}
#endif

TEST (Module, EntryPointsResolve)
{
    for (const auto& name : entryPoints)
        EXPECT_NE (loadedModule().findSymbol (name.c_str()), nullptr) << name;
}
