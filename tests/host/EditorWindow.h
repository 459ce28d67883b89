#pragma once

#include "HostWindow.h"
#include "PlugFrame.h"

#if ! _WIN32
 #include "RunLoop.h"
 #include "X11Display.h"
#endif

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <memory>

namespace testhost
{

//==============================================================================
/** The plug-in's editor view as a host opens it: created by the controller,
    given the host's frame (with its run loop), and attached to a host window of
    the size the view asks for. Removed and released when this goes. */
class EditorWindow
{
public:
    explicit EditorWindow (Vst::IEditController& controller);
    ~EditorWindow();

    HostWindow& window() const      { return *hostWindow; }

    /** Serves the plug-in's event handlers on this thread, as a host's UI loop does. */
    void pump (std::chrono::milliseconds duration) const  { pumpHostEvents (duration); }

    /** Pumps, then captures the window as it appears on screen. */
    Snapshot settleAndCapture (std::chrono::milliseconds duration = std::chrono::milliseconds (300)) const;

    /** A left-button drag in window coordinates, in small steps with the event
        loop served between them, as a user's hand would move. */
    void drag (int fromX, int fromY, int toX, int toY, int steps = 20) const;

private:
    IPtr<IPlugView> plugView;
    IPtr<PlugFrame> plugFrame;
    std::unique_ptr<HostWindow> hostWindow;
};

} // namespace testhost
