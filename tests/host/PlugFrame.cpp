/*
 * Answers a view's requests to its frame, passing run loop queries to the host's shared run loop
 * and resize requests straight back to the view.
 */
#include "PlugFrame.h"

#if ! _WIN32
 #include "RunLoop.h"
#endif

namespace testhost
{

//==============================================================================
#if ! _WIN32
tresult PlugFrame::queryInterface (const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual (iid, Linux::IRunLoop::iid))
        return hostRunLoop().queryInterface (iid, obj);

    return HostObject::queryInterface (iid, obj);
}
#endif

tresult PlugFrame::resizeView (IPlugView* view, ViewRect* newSize)
{
    // Only the view is told its new size; the host window keeps its own.
    return view != nullptr && newSize != nullptr ? view->onSize (newSize) : kInvalidArgument;
}

} // namespace testhost
