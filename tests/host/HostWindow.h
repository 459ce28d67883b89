#pragma once

// The host window that editor tests embed the plug-in's view in, what they
// capture of it, and the host's UI loop that serves it.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#if ! _WIN32
typedef struct _XDisplay Display;
#endif

namespace testhost
{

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

/** A host window: the parent the plug-in's view attaches to. A plain X11
    top-level window on the X server on Linux, a plain Win32 one on Windows. */
class HostWindow
{
public:
    HostWindow (int width, int height);
    ~HostWindow();

    /** The X11 window ID or the HWND, as a VST3 host passes it to IPlugView::attached. */
    void* getNativeHandle() const;

    /** Reads the window's pixels, the embedded view's included. */
    Snapshot capture() const;

    /** Real pointer input at window coordinates (through XTest on Linux). */
    void movePointer (int x, int y) const;
    void pressButton() const;
    void releaseButton() const;

    /** Pushes queued requests to the window system and waits until it has done them. */
    void sync() const;

private:
   #if _WIN32
    void* window = nullptr;
   #else
    Display* display = nullptr;
    unsigned long window = 0;
   #endif
    int width, height;
};

//==============================================================================
/** Serves the host's UI events on the calling thread for about this long, as a
    host's UI loop does: the Linux run loop's (RunLoop.h), or the thread's
    Windows messages. */
void pumpHostEvents (std::chrono::milliseconds duration);

} // namespace testhost
