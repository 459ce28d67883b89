#include "editor/EditorViewFixture.h"

#include <gtest/gtest.h>

namespace
{
    std::unique_ptr<testhost::XvfbServer> server;
    std::unique_ptr<testhost::Module> module;

    // The X server comes first: the plug-in connects to the display named in
    // DISPLAY when its first window opens.
    struct EditorEnvironment  : public testing::Environment
    {
        void SetUp() override
        {
            server = std::make_unique<testhost::XvfbServer>();
            ASSERT_TRUE (server->isRunning()) << "Xvfb did not start";
            module = std::make_unique<testhost::Module> (testhost::builtModulePath());
        }

        void TearDown() override
        {
            module.reset();
            server.reset();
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
