#pragma once

// The host's Linux run loop, which a plug-in's view asks the host's frame for.

#include "HostObject.h"

#include "pluginterfaces/gui/iplugview.h"

#include <chrono>
#include <vector>

namespace testhost
{

//==============================================================================
/** The host's Linux run loop, through which plug-in views get their
    file-descriptor callbacks and timers; pump() serves them on the calling
    thread, as a host's UI loop does. Like a real host's, it lives as long as
    the host process: one for every view the host opens. (JUCE 7.0.5 keeps a
    reference to the run loop for each time a view attaches, so a run loop
    per window would never be freed.) */
class RunLoop  : public HostObject<Linux::IRunLoop>
{
public:
    ~RunLoop() override;

    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override;
    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override;
    tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) override;
    tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override;

    /** Serves the registered file descriptors and timers for about this long. */
    void pump (std::chrono::milliseconds duration);

    size_t getNumEventHandlers() const  { return eventHandlers.size(); }
    size_t getNumTimers() const         { return timers.size(); }

private:
    struct EventHandler
    {
        Linux::IEventHandler* handler;
        Linux::FileDescriptor fd;
    };

    struct Timer
    {
        Linux::ITimerHandler* handler;
        std::chrono::milliseconds interval;
        std::chrono::steady_clock::time_point due;
    };

    std::vector<EventHandler> eventHandlers;
    std::vector<Timer> timers;
};

/** The host process's run loop. */
RunLoop& hostRunLoop();

} // namespace testhost
