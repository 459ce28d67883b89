// Measures what the open editor costs while nothing happens: the editor in a
// window of its own on a private Xvfb server, the meter at rest, the message
// loop served for a fixed time, and the process's CPU time (user and system,
// every thread) over that wall time.
//
//     editor_idle [seconds]      (10 by default)

#include "X11Display.h"
#include "editor/EditorLayout.h"
#include "processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/resource.h>
#include <time.h>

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

    double threadCpuSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
    }

    // The desktop window that holds the editor, as a host's window would. It
    // draws nothing, but counts how often it is painted: the editor is not
    // opaque, so each repaint of the meter paints the window's part behind it.
    struct Window  : juce::Component
    {
        void paint (juce::Graphics&) override  { ++paints; }

        int paints = 0;
    };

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
    Window window;
    window.setSize (editor->getWidth(), editor->getHeight());
    window.addAndMakeVisible (*editor);
    window.addToDesktop (0);
    window.setVisible (true);

    // The first paints decode and draw everything once; the meter is already
    // at rest (no audio has run, so its value is 0).
    serveMessageLoop (std::chrono::seconds (1));

    const auto cpuBefore = processCpuSeconds();
    const auto wallBefore = Clock::now();
    const auto paintsBefore = window.paints;
    serveMessageLoop (std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (seconds)));
    const auto cpu = processCpuSeconds() - cpuBefore;
    const auto wall = std::chrono::duration<double> (Clock::now() - wallBefore).count();
    const auto paints = window.paints - paintsBefore;

    // Now and then, under Xvfb, the window is never painted at all after it
    // opens; it then costs next to nothing and proves nothing.
    if (paints == 0)
    {
        std::fprintf (stderr, "The window was never painted, so nothing was measured: run it again\n");
        return 1;
    }

    std::printf ("Idle editor, meter at rest: %.3f s of CPU in %.3f s = %.2f %% of one core"
                 " (%.1f paints a second, %.2f ms of CPU each)\n",
                 cpu, wall, 100.0 * cpu / wall, paints / wall, 1000.0 * cpu / paints);

    // The drawing alone: what each of those paints draws (the background
    // behind the meter, then the needle), done offscreen on this thread with
    // no window system, timers or messages involved.
    const auto meterArea = EditorLayout::meterBounds;
    juce::Image canvas (juce::Image::ARGB, meterArea.getWidth(), meterArea.getHeight(), true);
    constexpr int offscreenPaints = 300;
    const auto drawingBefore = threadCpuSeconds();

    for (int i = 0; i < offscreenPaints; ++i)
    {
        juce::Graphics g (canvas);
        g.setOrigin (-meterArea.getPosition());
        g.reduceClipRegion (meterArea);
        window.paintEntireComponent (g, true);
    }

    const auto drawing = (threadCpuSeconds() - drawingBefore) / offscreenPaints;
    std::printf ("Drawing the meter's area alone: %.2f ms of CPU a paint, %.2f %% of one core at %.1f paints a second\n",
                 1000.0 * drawing, 100.0 * drawing * paints / wall, paints / wall);

    window.removeChildComponent (editor.get());
    editor = nullptr;
    return 0;
}
