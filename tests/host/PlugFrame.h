#pragma once

#include "HostObject.h"

#include "pluginterfaces/gui/iplugview.h"

namespace testhost
{

//==============================================================================
/** A host window's side of an editor view: resize requests, and on Linux the
    host's run loop for a view that asks for it. */
class PlugFrame  : public HostObject<IPlugFrame>
{
public:
   #if ! _WIN32
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override;
   #endif
    tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* newSize) override;
};

} // namespace testhost
