// Takes the README's picture of the editor the way a user sees it: the module
// loaded by the test host, a few seconds of audio through it, and the view
// embedded in a host window on a private X server.
//
//     editor_screenshot docs/editor.png

#include "host/EditorWindow.h"
#include "module/ModuleFixture.h"

#include <cstdio>
#include <random>

using namespace testhost;

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }

    XvfbServer server;

    if (! server.isRunning())
    {
        std::fprintf (stderr, "Xvfb did not start\n");
        return 1;
    }

    Module module (builtModulePath());

    {
        PluginInstance instance (module.factory());
        constexpr int blockSize = 480;

        if (instance.prepare (48000.0, blockSize) != kResultOk)
            return 1;

        // Factor 0.5 and a threshold of -6 dB, as a host plays them back.
        const double factor = 0.5, threshold = (48.0 - 6.0) / 48.0;
        instance.controller().setParamNormalized (bigKnobId, factor);
        instance.controller().setParamNormalized (sideSliderId, threshold);

        ParameterChanges changes;
        changes.add (bigKnobId, factor);
        changes.add (sideSliderId, threshold);

        // A loud signal that never comes near silence, so that the meter shows
        // a change of about 10 dB rather than its full scale.
        std::mt19937 random (3);
        std::uniform_real_distribution<float> magnitude (0.3f, 0.9f);
        AudioBlock block (2, 2, blockSize);

        EditorWindow editor (instance.controller());

        for (int i = 0; i < 400; ++i)
        {
            for (auto& channel : block.inputs)
                for (auto& sample : channel)
                    sample = (random() & 1) != 0 ? magnitude (random) : -magnitude (random);

            instance.process (block, i == 0 ? &changes : nullptr);
            editor.pump (std::chrono::milliseconds (10));
        }

        if (! editor.settleAndCapture().writePng (argv[1]))
        {
            std::fprintf (stderr, "cannot write %s\n", argv[1]);
            return 1;
        }
    }

    std::printf ("wrote %s\n", argv[1]);
    return 0;
}
