#include "ComponentHandler.h"

#include <utility>

namespace testhost
{

//==============================================================================
tresult ComponentHandler::beginEdit (Vst::ParamID id)
{
    const std::lock_guard<std::mutex> guard (lock);
    edits.push_back ({ EditKind::begin, id, 0.0 });
    return kResultOk;
}

tresult ComponentHandler::performEdit (Vst::ParamID id, Vst::ParamValue valueNormalized)
{
    const std::lock_guard<std::mutex> guard (lock);
    edits.push_back ({ EditKind::perform, id, valueNormalized });
    return kResultOk;
}

tresult ComponentHandler::endEdit (Vst::ParamID id)
{
    const std::lock_guard<std::mutex> guard (lock);
    edits.push_back ({ EditKind::end, id, 0.0 });
    return kResultOk;
}

tresult ComponentHandler::restartComponent (int32)
{
    return kResultOk;
}

std::vector<ComponentHandler::Edit> ComponentHandler::takeEdits()
{
    const std::lock_guard<std::mutex> guard (lock);
    return std::exchange (edits, {});
}

} // namespace testhost
