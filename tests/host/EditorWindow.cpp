/*
 * Opens a plug-in view in a real host window and drives it with pointer input. Construction asks
 * the view for its size, makes the window, sets the frame and then attaches; destruction undoes
 * this. Input and capture rely on pumping events in between, so that the view can react.
 */
#include "EditorWindow.h"

#include <stdexcept>
#include <string>

namespace testhost
{

#if _WIN32
 static const auto hostPlatformType = kPlatformTypeHWND;
#else
 static const auto hostPlatformType = kPlatformTypeX11EmbedWindowID;
#endif

EditorWindow::EditorWindow (Vst::IEditController& controller)
    : plugFrame (owned (new PlugFrame()))
{
    plugView = owned (controller.createView (Vst::ViewType::kEditor));

    if (plugView == nullptr)
        throw std::runtime_error ("the controller creates no editor view");

    ViewRect size {};
    plugView->getSize (&size);
    hostWindow = std::make_unique<HostWindow> (size.getWidth(), size.getHeight());

    // Set before attaching, so that the view can already ask the frame for the run loop while it
    // attaches.
    plugView->setFrame (plugFrame);

    if (plugView->attached (hostWindow->getNativeHandle(), hostPlatformType) != kResultOk)
        throw std::runtime_error (std::string ("the editor view does not attach to a host window of type ") + hostPlatformType);
}

EditorWindow::~EditorWindow()
{
    plugView->removed();
    plugView->setFrame (nullptr);
    // Released here because hostWindow, declared last, would otherwise be destroyed before the
    // view.
    plugView = nullptr;
}

Snapshot EditorWindow::settleAndCapture (std::chrono::milliseconds duration) const
{
    pump (duration);
    return hostWindow->capture();
}

void EditorWindow::drag (int fromX, int fromY, int toX, int toY, int steps) const
{
    const auto settle = std::chrono::milliseconds (15);

    hostWindow->movePointer (fromX, fromY);
    pump (settle);
    hostWindow->pressButton();
    pump (settle);

    for (int i = 1; i <= steps; ++i)
    {
        // Multiplying before dividing keeps the integer steps even and ends exactly on the target:
        // from 0 to 10 in 20 steps, step 1 gives 0, step 10 gives 5 and step 20 gives 10.
        hostWindow->movePointer (fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);
        pump (settle);
    }

    hostWindow->releaseButton();
    pump (settle);
}

} // namespace testhost
