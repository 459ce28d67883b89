#pragma once

// The host's X11 window system for editor tests: a private Xvfb server, and
// (in HostWindow.h) a plain X11 top-level window to embed the plug-in's view
// in, pixel capture, and real pointer input through the XTest extension.

#include <string>

namespace testhost
{

//==============================================================================
/** Starts an Xvfb server on a free display number (99 or above) and points
    DISPLAY at it; stops it again when destroyed. */
class XvfbServer
{
public:
    XvfbServer();
    ~XvfbServer();

    bool isRunning() const                       { return serverPid > 0; }

private:
    static constexpr int firstDisplayNumber = 99;

    void start (int number);

    int serverPid = -1;
    std::string displayName;
};

/** X errors reported to the host so far (they do not end the process). */
int getNumXErrors();

} // namespace testhost
