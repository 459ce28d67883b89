// The main of the programs that test the built module through the test host: it
// loads the module once for the whole run, as a host keeps a module loaded while
// it has instances. Built with BRENMOOR3_TESTS_NEED_A_DISPLAY (the editor view's
// tests), it first starts a private Xvfb server on Linux: the plug-in connects to
// the display named in DISPLAY when its first window opens. (Under Wine the test's
// runner starts one for Wine's own X11 driver.)

#include "ModuleFixture.h"

#if BRENMOOR3_TESTS_NEED_A_DISPLAY && ! _WIN32
 #define BRENMOOR3_STARTS_XVFB 1
 #include "X11Display.h"
#endif

#include <gtest/gtest.h>

#include <memory>

namespace
{
    std::unique_ptr<testhost::Module> module;

    class ModuleEnvironment  : public testing::Environment
    {
    public:
        void SetUp() override
        {
           #if BRENMOOR3_STARTS_XVFB
            server = std::make_unique<testhost::XvfbServer>();
            ASSERT_TRUE (server->isRunning()) << "Xvfb did not start";
           #endif
            module = std::make_unique<testhost::Module> (testhost::builtModulePath());
        }

        void TearDown() override
        {
            module.reset();
           #if BRENMOOR3_STARTS_XVFB
            server.reset();
           #endif
        }

    private:
       #if BRENMOOR3_STARTS_XVFB
        std::unique_ptr<testhost::XvfbServer> server;
       #endif
    };
}

testhost::Module& loadedModule()
{
    return *module;
}

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    testing::AddGlobalTestEnvironment (new ModuleEnvironment());
    return RUN_ALL_TESTS();
}
