/*
 * Declares a host-side handler that keeps reported edits in order of arrival until a test takes
 * them, so that begin, perform and end can be checked as a sequence.
 */
#pragma once

#include "HostObject.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <mutex>
#include <vector>

namespace testhost
{

//==============================================================================
/** Records every edit gesture the plug-in reports to the host. */
class ComponentHandler  : public HostObject<Vst::IComponentHandler>
{
public:
    enum class EditKind { begin, perform, end };

    struct Edit
    {
        EditKind kind;
        Vst::ParamID id;
        // Meaningful for perform only; begin and end store 0.0.
        Vst::ParamValue value;
    };

    tresult PLUGIN_API beginEdit (Vst::ParamID id) override;
    tresult PLUGIN_API performEdit (Vst::ParamID id, Vst::ParamValue valueNormalized) override;
    tresult PLUGIN_API endEdit (Vst::ParamID id) override;
    tresult PLUGIN_API restartComponent (int32 flags) override;

    std::vector<Edit> takeEdits();

private:
    tresult record (Edit edit);

    // Guards edits, both when recording and when taking.
    std::mutex lock;
    std::vector<Edit> edits;
};

} // namespace testhost
