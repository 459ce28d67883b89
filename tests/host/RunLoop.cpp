/*
 * Serves file descriptors and timers for plug-in views on the thread that calls pump(). A handler
 * is held by reference from its registration until it is unregistered or the loop is destroyed.
 * Each pass of pump() waits in select() for up to 2 ms, calls the handlers whose descriptors are
 * readable, then the timers that are due. Callbacks may change the registration lists, so pump()
 * walks copies of them. Nothing here locks, so registering and pumping belong on one thread.
 */
#include "HostWindow.h"
#include "RunLoop.h"

#include <algorithm>

#include <sys/select.h>

namespace testhost
{

//==============================================================================
RunLoop& hostRunLoop()
{
    static auto* runLoop = new RunLoop();   // for the whole process, as the host's own
    return *runLoop;
}

void pumpHostEvents (std::chrono::milliseconds duration)
{
    hostRunLoop().pump (duration);
}

//==============================================================================
RunLoop::~RunLoop()
{
    for (auto& entry : eventHandlers)
        entry.handler->release();

    for (auto& entry : timers)
        entry.handler->release();
}

tresult RunLoop::registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
    if (handler == nullptr)
        return kInvalidArgument;

    handler->addRef();
    eventHandlers.push_back ({ handler, fd });
    return kResultOk;
}

tresult RunLoop::unregisterEventHandler (Linux::IEventHandler* handler)
{
    // One handler may watch several descriptors; unregistering drops them all.
    const auto matches = [handler] (const auto& entry) { return entry.handler == handler; };
    const auto count = std::count_if (eventHandlers.begin(), eventHandlers.end(), matches);

    if (count == 0)
        return kInvalidArgument;

    // Each registration took its own reference, so a handler watching three descriptors is
    // released three times.
    for (auto i = count; i > 0; --i)
        handler->release();

    eventHandlers.erase (std::remove_if (eventHandlers.begin(), eventHandlers.end(), matches), eventHandlers.end());
    return kResultOk;
}

tresult RunLoop::registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
    if (handler == nullptr || milliseconds == 0)
        return kInvalidArgument;

    handler->addRef();
    const std::chrono::milliseconds interval ((int64_t) milliseconds);
    timers.push_back ({ handler, interval, std::chrono::steady_clock::now() + interval });
    return kResultOk;
}

tresult RunLoop::unregisterTimer (Linux::ITimerHandler* handler)
{
    const auto found = std::find_if (timers.begin(), timers.end(),
                                     [handler] (const auto& entry) { return entry.handler == handler; });

    if (found == timers.end())
        return kInvalidArgument;

    found->handler->release();
    timers.erase (found);
    return kResultOk;
}

void RunLoop::pump (std::chrono::milliseconds duration)
{
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + duration;

    do
    {
        fd_set readable;
        FD_ZERO (&readable);
        // With no handlers this stays -1, so select() is given 0 descriptors and acts as a plain 2
        // ms sleep.
        int highest = -1;

        for (const auto& entry : eventHandlers)
        {
            FD_SET (entry.fd, &readable);
            highest = std::max (highest, entry.fd);
        }

        // select() may change both the set and the timeout, so both are made anew on each pass.
        timeval wait { 0, 2000 };

        if (select (highest + 1, &readable, nullptr, nullptr, &wait) > 0)
        {
            // Handlers may unregister themselves (or others) while called.
            const auto snapshot = eventHandlers;

            for (const auto& entry : snapshot)
                if (FD_ISSET (entry.fd, &readable))
                    entry.handler->onFDIsSet (entry.fd);
        }

        const auto now = Clock::now();
        const auto snapshot = timers;

        for (const auto& entry : snapshot)
        {
            auto registered = std::find_if (timers.begin(), timers.end(),
                                            [&entry] (const auto& t) { return t.handler == entry.handler; });

            if (registered != timers.end() && registered->due <= now)
            {
                // Set before the call, because onTimer() may unregister timers and invalidate the
                // iterator. Counting from now drops missed ticks: a 10 ms timer due at 100 and
                // served at 125 runs once and is next due at 135.
                registered->due = now + registered->interval;
                entry.handler->onTimer();
            }
        }
    }
    while (Clock::now() < end);
}

} // namespace testhost
