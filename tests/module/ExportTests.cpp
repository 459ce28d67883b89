#include "module/ModuleFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

namespace
{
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
}

TEST (Module, ExportsTheThreeEntryPointsAndNothingElse)
{
    // No C++ symbol either (the weak ones of the templates the module uses
    // included), and not the framework's own factory entry point, which the
    // module's factory wraps under another name.
    EXPECT_EQ (exportedSymbols (testhost::builtModulePath()),
               (std::set<std::string> { "GetPluginFactory", "ModuleEntry", "ModuleExit" }));
}

TEST (Module, EntryPointsResolve)
{
    for (auto* name : { "GetPluginFactory", "ModuleEntry", "ModuleExit" })
        EXPECT_NE (loadedModule().findSymbol (name), nullptr) << name;
}
