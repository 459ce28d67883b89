#include "X11Display.h"
#include "HostWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <iterator>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace testhost
{

//==============================================================================
namespace
{
    int numXErrors = 0;

    // Like a real host's toolkit, the host reports X errors instead of letting
    // Xlib end the process: a plug-in inside a host does not install its own.
    int recordXError (Display*, XErrorEvent*)
    {
        ++numXErrors;
        return 0;
    }

    void prepareXlib()
    {
        static const bool prepared = []
        {
            XInitThreads();
            XSetErrorHandler (recordXError);
            return true;
        }();

        (void) prepared;
    }

    // On a desktop the window manager has made these atoms before any plug-in
    // asks whether they exist; a bare server has not, and a window property
    // set under a missing atom is an X error.
    void internDesktopAtoms()
    {
        const char* names[] = {
            "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
            "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
            "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN", "_NET_FRAME_EXTENTS",
            "_NET_WORKAREA", "_NET_WM_ALLOWED_ACTIONS", "_MOTIF_WM_HINTS", "_WIN_HINTS",
            "KWM_WIN_DECORATION", "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE"
        };

        if (auto* display = XOpenDisplay (nullptr))
        {
            Atom atoms[std::size (names)];
            XInternAtoms (display, const_cast<char**> (names), (int) std::size (names), False, atoms);
            XCloseDisplay (display);
        }
    }
}

int getNumXErrors()
{
    return numXErrors;
}

//==============================================================================
XvfbServer::XvfbServer()
{
    // Display numbers from 99 up: the usual ones belong to real desktops, and
    // JUCE falls back to :0 when DISPLAY is not set, so a test server there
    // would be found by test programs that never asked for one.
    for (int number = firstDisplayNumber; number < firstDisplayNumber + 100 && serverPid <= 0; ++number)
        start (number);

    if (serverPid > 0)
    {
        setenv ("DISPLAY", displayName.c_str(), 1);
        prepareXlib();
        internDesktopAtoms();
    }
}

void XvfbServer::start (int number)
{
    int fds[2];

    if (pipe (fds) != 0)
        return;

    const auto name = ":" + std::to_string (number);
    serverPid = fork();

    if (serverPid == 0)
    {
        close (fds[0]);

        // The server's chatter and its lifetime stay out of the test's output.
        const auto quiet = open ("/dev/null", O_RDWR);
        dup2 (quiet, STDIN_FILENO);
        dup2 (quiet, STDOUT_FILENO);
        dup2 (quiet, STDERR_FILENO);

        const auto fd = std::to_string (fds[1]);
        execlp ("Xvfb", "Xvfb", name.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                "-nolisten", "tcp", "-noreset", (char*) nullptr);
        _exit (127);
    }

    close (fds[1]);

    // Xvfb writes its display number and then a newline to the descriptor once
    // it accepts connections; it exits without a word when the number is taken.
    // The newline comes in a write of its own, and the server gives up when it
    // cannot write it, so the pipe stays open until the newline has arrived.
    std::string written;

    while (serverPid > 0 && written.find ('\n') == std::string::npos)
    {
        char chunk[32];
        const auto length = read (fds[0], chunk, sizeof (chunk));

        if (length > 0)
            written.append (chunk, (size_t) length);
        else if (length == 0 || errno != EINTR)
            break;
    }

    close (fds[0]);

    if (written.find ('\n') == std::string::npos)
    {
        if (serverPid > 0)
            waitpid (serverPid, nullptr, 0);

        serverPid = -1;
        return;
    }

    displayName = name;
}

XvfbServer::~XvfbServer()
{
    if (serverPid > 0)
    {
        kill (serverPid, SIGTERM);
        waitpid (serverPid, nullptr, 0);
    }
}

//==============================================================================
HostWindow::HostWindow (int widthToUse, int heightToUse)
    : width (widthToUse), height (heightToUse)
{
    prepareXlib();
    display = XOpenDisplay (nullptr);

    if (display == nullptr)
        throw std::runtime_error ("cannot open the X display");

    const auto screen = DefaultScreen (display);
    window = XCreateSimpleWindow (display, RootWindow (display, screen), 0, 0,
                                  (unsigned) width, (unsigned) height, 0,
                                  BlackPixel (display, screen), BlackPixel (display, screen));

    XSelectInput (display, window, StructureNotifyMask);
    XMapWindow (display, window);

    for (XEvent event;;)
    {
        XNextEvent (display, &event);

        if (event.type == MapNotify && event.xmap.window == window)
            break;
    }
}

HostWindow::~HostWindow()
{
    XDestroyWindow (display, window);
    XCloseDisplay (display);
}

void* HostWindow::getNativeHandle() const
{
    return reinterpret_cast<void*> (window);
}

Snapshot HostWindow::capture() const
{
    sync();

    // Read from the root window, so that the embedded view (a child window
    // that may use its own visual) is captured as it appears on screen.
    const auto root = DefaultRootWindow (display);
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates (display, window, root, 0, 0, &rootX, &rootY, &child);

    Snapshot snapshot;
    auto* image = XGetImage (display, root, rootX, rootY, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap);

    if (image == nullptr)
        return snapshot;

    snapshot.width = width;
    snapshot.height = height;
    snapshot.pixels.reserve ((size_t) (width * height));

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            snapshot.pixels.push_back (0xff000000u | ((uint32_t) XGetPixel (image, x, y) & 0x00ffffffu));

    XDestroyImage (image);
    return snapshot;
}

void HostWindow::movePointer (int x, int y) const
{
    const auto root = DefaultRootWindow (display);
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates (display, window, root, x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent (display, DefaultScreen (display), rootX, rootY, CurrentTime);
    sync();
}

void HostWindow::pressButton() const
{
    XTestFakeButtonEvent (display, 1, True, CurrentTime);
    sync();
}

void HostWindow::releaseButton() const
{
    XTestFakeButtonEvent (display, 1, False, CurrentTime);
    sync();
}

void HostWindow::sync() const
{
    XSync (display, False);
}

} // namespace testhost
