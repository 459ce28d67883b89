// Measures what the open editor costs while nothing happens: the editor in a
// window of its own on a private Xvfb server, the meter at rest, the message
// loop served for a fixed time, and the process's CPU time (user and system,
// every thread) over that wall time.
//
//     editor_idle [seconds]      (10 by default)

#include "host/X11Display.h"
#include "processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/resource.h>

namespace juce
{
    // The framework's own message loop step (what its modal loops call).
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    using Clock = std::chrono::steady_clock;

    double processCpuSeconds()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);

        auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec * 1.0e-6; };
        return seconds (usage.ru_utime) + seconds (usage.ru_stime);
    }

    // Waits for events as a host's UI loop does, without polling: each call
    // sleeps until the next message or window event.
    void serveMessageLoop (Clock::duration duration)
    {
        const auto end = Clock::now() + duration;

        while (Clock::now() < end)
            juce::dispatchNextMessageOnSystemQueue (false);
    }
}

int main (int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof (argv[1]) : 10.0;

    if (seconds <= 0.0)
    {
        std::fprintf (stderr, "usage: %s [seconds]\n", argv[0]);
        return 2;
    }

    // The server comes first: the framework connects to the display named in
    // DISPLAY when it opens its first window.
    testhost::XvfbServer server;

    if (! server.isRunning())
    {
        std::fprintf (stderr, "Xvfb did not start\n");
        return 1;
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    PluginProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    editor->addToDesktop (0);
    editor->setVisible (true);

    // The first paints decode and draw everything once; the meter is already
    // at rest (no audio has run, so its value is 0).
    serveMessageLoop (std::chrono::seconds (1));

    const auto cpuBefore = processCpuSeconds();
    const auto wallBefore = Clock::now();
    serveMessageLoop (std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (seconds)));
    const auto cpu = processCpuSeconds() - cpuBefore;
    const auto wall = std::chrono::duration<double> (Clock::now() - wallBefore).count();

    std::printf ("Idle editor, meter at rest: %.3f s of CPU in %.3f s = %.2f %% of one core\n",
                 cpu, wall, 100.0 * cpu / wall);

    editor = nullptr;
    return 0;
}
