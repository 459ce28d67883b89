#pragma once

// The host's window system for editor tests: a private Xvfb server, a plain
// X11 top-level window to embed the plug-in's view in, pixel capture, and
// real pointer input through the XTest extension.

#include <cstdint>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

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

//==============================================================================
/** 32-bit pixels of a captured window area, 0xAARRGGBB with alpha 0xff. */
struct Snapshot
{
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;

    uint32_t at (int x, int y) const  { return pixels[(size_t) (y * width + x)]; }

    /** Writes the snapshot as an RGB PNG file. */
    bool writePng (const std::string& path) const;
};

/** X errors reported to the host so far (they do not end the process). */
int getNumXErrors();

/** A host window on the X server: the parent the plug-in's view attaches to. */
class HostWindow
{
public:
    HostWindow (int width, int height);
    ~HostWindow();

    /** The X11 window ID, as a VST3 host passes it to IPlugView::attached. */
    void* getNativeHandle() const;

    /** Reads the window's pixels, the embedded view's included. */
    Snapshot capture() const;

    /** Real pointer input at window coordinates, through XTest. */
    void movePointer (int x, int y) const;
    void pressButton() const;
    void releaseButton() const;

    /** Pushes queued requests to the server and waits until it has done them. */
    void sync() const;

private:
    Display* display = nullptr;
    unsigned long window = 0;
    int width, height;
};

} // namespace testhost
