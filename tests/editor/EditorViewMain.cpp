#include "editor/EditorViewFixture.h"

#include <gtest/gtest.h>

namespace
{
   #if ! _WIN32
    std::unique_ptr<testhost::XvfbServer> server;
   #endif
    std::unique_ptr<testhost::Module> module;

    // On Linux the X server comes first: the plug-in connects to the display
    // named in DISPLAY when its first window opens. (Under Wine the test's runner
    // starts one for Wine's own X11 driver.)
    struct EditorEnvironment  : public testing::Environment
    {
        void SetUp() override
        {
           #if ! _WIN32
            server = std::make_unique<testhost::XvfbServer>();
            ASSERT_TRUE (server->isRunning()) << "Xvfb did not start";
           #endif
            module = std::make_unique<testhost::Module> (testhost::builtModulePath());
        }

        void TearDown() override
        {
            module.reset();
           #if ! _WIN32
            server.reset();
           #endif
        }
    };
}

testhost::Module& loadedModule()
{
    return *module;
}

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    testing::AddGlobalTestEnvironment (new EditorEnvironment());
    return RUN_ALL_TESTS();
}
