/*
 * Holds a block's automation as one queue per parameter, each a list of sample offsets and values.
 * Tests fill it through add(), which goes through the same interface methods that a plug-in can
 * call. Queues keep the order in which their parameters first appeared.
 */
#include "ParameterChanges.h"

namespace testhost
{

//==============================================================================
tresult ParamValueQueue::getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value)
{
    if (index < 0 || index >= getPointCount())
        return kInvalidArgument;

    sampleOffset = points[(size_t) index].first;
    value = points[(size_t) index].second;
    return kResultOk;
}

tresult ParamValueQueue::addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index)
{
    // The count before appending is the new point's index. Points are not sorted, so callers must
    // add them in sample order.
    index = getPointCount();
    points.emplace_back (sampleOffset, value);
    return kResultOk;
}

//==============================================================================
ParameterChanges::~ParameterChanges()
{
    // Each queue was created with one reference, held by this list; releasing it lets a queue
    // survive if someone else still holds it.
    for (auto* queue : queues)
        queue->release();
}

void ParameterChanges::add (Vst::ParamID id, Vst::ParamValue normalisedValue, int32 sampleOffset)
{
    int32 index = 0;
    // index first receives the queue's position and is then overwritten with the point's; neither
    // is needed here.
    addParameterData (id, index)->addPoint (sampleOffset, normalisedValue, index);
}

int32 ParameterChanges::getParameterCount()
{
    return (int32) queues.size();
}

Vst::IParamValueQueue* ParameterChanges::getParameterData (int32 index)
{
    // The pointer is lent without an added reference.
    return index >= 0 && index < getParameterCount() ? queues[(size_t) index] : nullptr;
}

Vst::IParamValueQueue* ParameterChanges::addParameterData (const Vst::ParamID& id, int32& index)
{
    for (size_t i = 0; i < queues.size(); ++i)
    {
        // A known parameter gets its existing queue, so adding IDs 7, 9, 7 makes two queues, with
        // two points in the first.
        if (queues[i]->getParameterId() == id)
        {
            index = (int32) i;
            return queues[i];
        }
    }

    index = getParameterCount();
    queues.push_back (new ParamValueQueue (id));
    return queues.back();
}

} // namespace testhost
