/*
 * Turns the edit callbacks into entries of one mutex-guarded list, which takeEdits() empties for
 * the test.
 */
#include "ComponentHandler.h"

#include <utility>

namespace testhost
{

//==============================================================================
tresult ComponentHandler::beginEdit (Vst::ParamID id)
{
    return record ({ EditKind::begin, id, 0.0 });
}

tresult ComponentHandler::performEdit (Vst::ParamID id, Vst::ParamValue valueNormalized)
{
    return record ({ EditKind::perform, id, valueNormalized });
}

tresult ComponentHandler::endEdit (Vst::ParamID id)
{
    return record ({ EditKind::end, id, 0.0 });
}

// The lock lets callbacks arrive on a different thread from the one that takes the edits.
tresult ComponentHandler::record (Edit edit)
{
    const std::lock_guard<std::mutex> guard (lock);
    edits.push_back (edit);
    return kResultOk;
}

// Accepts any restart request without recording it.
tresult ComponentHandler::restartComponent (int32)
{
    return kResultOk;
}

std::vector<ComponentHandler::Edit> ComponentHandler::takeEdits()
{
    const std::lock_guard<std::mutex> guard (lock);
    // Leaves an empty list behind, so each edit is handed out once.
    return std::exchange (edits, {});
}

} // namespace testhost
