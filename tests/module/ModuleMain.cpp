/*
 * Keeps the built module in a GoogleTest environment, so loadedModule() may be called from test
 * bodies but not from static initialisers.
 */
#include "module/ModuleFixture.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{
    std::unique_ptr<testhost::Module> module;

    struct ModuleEnvironment  : public testing::Environment
    {
        void SetUp() override     { module = std::make_unique<testhost::Module> (testhost::builtModulePath()); }
        void TearDown() override  { module.reset(); }
    };
}

testhost::Module& loadedModule()
{
    return *module;
}

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    // GoogleTest takes ownership and deletes the environment itself.
    testing::AddGlobalTestEnvironment (new ModuleEnvironment());
    return RUN_ALL_TESTS();
}
