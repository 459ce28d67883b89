#pragma once

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/base/ibstream.h"

// The VST3 SDK bundled with JUCE 7.0.5 (3.7.2) predates this interface, so the
// plug-in declares it here, under the SDK's own name and identifier, for its
// compatibility class to implement and for hosts (and the tests) to ask for.
namespace Steinberg
{

//==============================================================================
/** Tells a host which older plug-in classes this plug-in's classes replace. */
class IPluginCompatibility  : public FUnknown
{
public:
    /** Writes the replacement list, as JSON, to the stream. */
    virtual tresult PLUGIN_API getCompatibilityJSON (IBStream* stream) = 0;

    static const FUID iid;
};

DECLARE_CLASS_IID (IPluginCompatibility, 0x4AFD4B6A, 0x35D7C240, 0xA5C31414, 0xFB7D15E6)

} // namespace Steinberg
