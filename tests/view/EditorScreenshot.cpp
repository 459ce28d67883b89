// Takes a picture of the editor the way a user sees it: the module loaded by
// the test host, audio through it, and the view embedded in a host window on a
// private X server.
//
//     editor_screenshot OUTPUT.png                          the README's picture
//     editor_screenshot OUTPUT.png KNOB THRESHOLD METER     the controls where asked
//
// KNOB and THRESHOLD are the two parameters' positions, 0 to 1 (the threshold
// from -48 dB to 0 dB); METER is the meter's reading, 0 to 1 (a change of 0 to
// 24 dB). scripts/draw-pictures --preview uses the second form.

#include "EditorWindow.h"
#include "ModuleFixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>

using namespace testhost;

namespace
{
    struct Positions
    {
        double knob, threshold, meter;
    };

    std::optional<double> parsePosition (const char* text)
    {
        char* end = nullptr;
        const auto value = std::strtod (text, &end);

        if (end == text || *end != '\0' || ! (value >= 0.0 && value <= 1.0))
            return std::nullopt;

        return value;
    }

    void setParameters (PluginInstance& instance, double factor, double threshold)
    {
        instance.controller().setParamNormalized (bigKnobId, factor);
        instance.controller().setParamNormalized (sideSliderId, threshold);
    }

    // Factor 0.5 and a threshold of -6 dB, as a host plays them back, with a
    // loud signal that never comes near silence, so that the meter shows a
    // change of about 10 dB rather than its full scale.
    void playTheReadmeScene (PluginInstance& instance, const EditorWindow& editor, AudioBlock& block, double factor, double threshold)
    {
        ParameterChanges changes;
        changes.add (bigKnobId, factor);
        changes.add (sideSliderId, threshold);

        std::mt19937 random (3);
        std::uniform_real_distribution<float> magnitude (0.3f, 0.9f);

        for (int i = 0; i < 400; ++i)
        {
            for (auto& channel : block.inputs)
                for (auto& sample : channel)
                    sample = (random() & 1) != 0 ? magnitude (random) : -magnitude (random);

            instance.process (block, i == 0 ? &changes : nullptr);
            editor.pump (std::chrono::milliseconds (10));
        }
    }

    // The reading comes from one block of a steady level at factor 0.5 and
    // 0 dB, where a level a comes out as 2a - 1: the level 1 / (2 - g) comes
    // out g times as loud, the change of level that the reading stands for.
    // No block follows, so the processor keeps that reading while the knob and
    // the fader move to their positions and the needle glides to it.
    void showPositions (PluginInstance& instance, AudioBlock& block, const Positions& positions)
    {
        const auto gain = std::pow (10.0, -positions.meter * 24.0 / 20.0);
        const auto level = (float) (1.0 / (2.0 - gain));

        setParameters (instance, 0.5, 1.0);

        for (auto& channel : block.inputs)
            for (auto& sample : channel)
                sample = level;

        instance.process (block, nullptr);

        setParameters (instance, positions.knob, positions.threshold);
    }

    // The needle covers 4 % of the remaining way on each refresh, so it takes
    // some seconds to come to rest: when two captures a second apart agree.
    Snapshot captureAtRest (const EditorWindow& editor)
    {
        auto previous = editor.settleAndCapture (std::chrono::seconds (4));

        for (int i = 0; i < 30; ++i)
        {
            auto next = editor.settleAndCapture (std::chrono::seconds (1));

            if (next.pixels == previous.pixels)
                break;

            previous = std::move (next);
        }

        return previous;
    }
}

int main (int argc, char** argv)
{
    std::optional<Positions> positions;

    if (argc == 5)
    {
        const auto knob = parsePosition (argv[2]), threshold = parsePosition (argv[3]), meter = parsePosition (argv[4]);

        if (knob && threshold && meter)
            positions = Positions { *knob, *threshold, *meter };
    }

    if ((argc != 2 && argc != 5) || (argc == 5 && ! positions))
    {
        std::fprintf (stderr, "usage: %s OUTPUT.png [KNOB THRESHOLD METER], each position from 0 to 1\n", argv[0]);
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

        AudioBlock block (2, 2, blockSize);
        std::optional<EditorWindow> editor;

        if (positions)
        {
            editor.emplace (instance.controller());
            showPositions (instance, block, *positions);
        }
        else
        {
            const double factor = 0.5, threshold = (48.0 - 6.0) / 48.0;
            setParameters (instance, factor, threshold);
            editor.emplace (instance.controller());
            playTheReadmeScene (instance, *editor, block, factor, threshold);
        }

        const auto snapshot = positions ? captureAtRest (*editor) : editor->settleAndCapture();

        if (! snapshot.writePng (argv[1]))
        {
            std::fprintf (stderr, "cannot write %s\n", argv[1]);
            return 1;
        }
    }

    std::printf ("wrote %s\n", argv[1]);
    return 0;
}
