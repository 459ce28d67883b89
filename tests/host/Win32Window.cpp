/*
 * A black top-level Win32 window that a view can be embedded in, with pixel capture, pointer input
 * and a message loop for the calling thread. The constructor registers the window class, sizes the
 * frame around the wanted client area and shows the window; the other methods work on that one
 * handle until the destructor destroys it. Pointer calls only put input into the system, and the
 * window procedures see it once pumpHostEvents dispatches messages. Windows ties a window and its
 * messages to the thread that created it, so construction, pumping and destruction belong on one
 * thread.
 */
#include "HostWindow.h"

#include <windows.h>

#include <stdexcept>

namespace testhost
{

//==============================================================================
namespace
{
    constexpr auto windowClassName = L"Brenmoor3TestHostWindow";
    // WS_CLIPCHILDREN keeps the parent's black background from being painted over the embedded
    // view.
    constexpr DWORD windowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

    void registerWindowClass()
    {
        // The static is initialised once, because registering the same class name again would
        // fail. A failed result is kept too, so later windows throw as well.
        static const bool registered = []
        {
            WNDCLASSEXW windowClass {};
            windowClass.cbSize = sizeof (windowClass);
            windowClass.lpfnWndProc = DefWindowProcW;
            windowClass.hInstance = GetModuleHandleW (nullptr);
            windowClass.hbrBackground = static_cast<HBRUSH> (GetStockObject (BLACK_BRUSH));
            windowClass.lpszClassName = windowClassName;
            return RegisterClassExW (&windowClass) != 0;
        }();

        if (! registered)
            throw std::runtime_error ("cannot register the host's window class");
    }

    POINT toScreen (void* window, int x, int y)
    {
        POINT point { x, y };
        ClientToScreen (static_cast<HWND> (window), &point);
        return point;
    }

    // No position is sent, so the button acts wherever the cursor is: movePointer has to come
    // first.
    void sendButton (DWORD flags)
    {
        INPUT input {};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = flags;
        SendInput (1, &input, sizeof (input));
    }
}

//==============================================================================
HostWindow::HostWindow (int widthToUse, int heightToUse)
    : width (widthToUse), height (heightToUse)
{
    registerWindowClass();

    // A client area of the view's size, black like the X11 host's window.
    RECT frame { 0, 0, width, height };
    // The rectangle grows outwards from the client area, so left and top turn negative and the
    // window size is a difference: with borders 8 wide, a client width of 400 gives -8 to 408,
    // hence 416.
    AdjustWindowRectEx (&frame, windowStyle, FALSE, 0);

    window = CreateWindowExW (0, windowClassName, L"Brenmoor3 test host", windowStyle, 0, 0,
                              frame.right - frame.left, frame.bottom - frame.top,
                              nullptr, nullptr, GetModuleHandleW (nullptr), nullptr);

    if (window == nullptr)
        throw std::runtime_error ("cannot create the host window");

    ShowWindow (static_cast<HWND> (window), SW_SHOWNORMAL);
    // Paints at once, without waiting for a message loop to run.
    UpdateWindow (static_cast<HWND> (window));
}

HostWindow::~HostWindow()
{
    DestroyWindow (static_cast<HWND> (window));
}

void* HostWindow::getNativeHandle() const
{
    return window;
}

Snapshot HostWindow::capture() const
{
    // JUCE 7 hands a view's repaints to Windows only on a vertical blank, which
    // it waits for with IDXGIOutput::WaitForVBlank; Wine 8.0 does not implement
    // that, so under Wine a view paints only when Windows asks it to. The host
    // asks, for the whole window, before it reads what is there.
    auto* hwnd = static_cast<HWND> (window);
    RedrawWindow (hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    sync();

    // The window's own pixels, the embedded view's (a child window) included.
    auto* source = GetDC (hwnd);
    auto* memory = CreateCompatibleDC (source);

    BITMAPINFO format {};
    format.bmiHeader.biSize = sizeof (format.bmiHeader);
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height;   // top row first
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;

    void* bits = nullptr;
    auto* bitmap = CreateDIBSection (memory, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    Snapshot snapshot;

    if (bitmap != nullptr)
    {
        auto* previous = SelectObject (memory, bitmap);

        if (BitBlt (memory, 0, 0, width, height, source, 0, 0, SRCCOPY))
        {
            const auto* pixels = static_cast<const uint32_t*> (bits);
            snapshot.width = width;
            snapshot.height = height;

            // Rows of 32-bit pixels need no padding, so pixel (x, y) is at y * width + x. BI_RGB
            // leaves the top byte unused, so it is set to opaque: 0x00336699 becomes 0xff336699.
            for (int i = 0; i < width * height; ++i)
                snapshot.pixels.push_back (0xff000000u | (pixels[i] & 0x00ffffffu));
        }

        // A bitmap cannot be deleted while it is selected into a device context, so the previous
        // one goes back first.
        SelectObject (memory, previous);
        DeleteObject (bitmap);
    }

    DeleteDC (memory);
    ReleaseDC (hwnd, source);
    return snapshot;
}

void HostWindow::movePointer (int x, int y) const
{
    const auto point = toScreen (window, x, y);
    SetCursorPos (point.x, point.y);
    sync();
}

void HostWindow::pressButton() const
{
    sendButton (MOUSEEVENTF_LEFTDOWN);
    sync();
}

void HostWindow::releaseButton() const
{
    sendButton (MOUSEEVENTF_LEFTUP);
    sync();
}

void HostWindow::sync() const
{
    GdiFlush();
}

//==============================================================================
void pumpHostEvents (std::chrono::milliseconds duration)
{
    // A Windows host's UI thread: its messages, the plug-in windows' included.
    const auto end = std::chrono::steady_clock::now() + duration;

    // The body runs before the time check, so even a duration of 0 serves the waiting messages
    // once.
    do
    {
        for (MSG message; PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE);)
        {
            TranslateMessage (&message);
            DispatchMessageW (&message);
        }

        // Sleeps until new input arrives or 2 ms pass, so the loop neither spins nor overruns the
        // end by long when idle.
        MsgWaitForMultipleObjects (0, nullptr, FALSE, 2, QS_ALLINPUT);
    }
    while (std::chrono::steady_clock::now() < end);
}

} // namespace testhost
