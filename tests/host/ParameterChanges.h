#pragma once

#include "HostObject.h"

#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <utility>
#include <vector>

namespace testhost
{

//==============================================================================
/** One parameter's changes within a block, in sample order. */
class ParamValueQueue  : public HostObject<Vst::IParamValueQueue>
{
public:
    explicit ParamValueQueue (Vst::ParamID idToUse) : id (idToUse) {}

    Vst::ParamID PLUGIN_API getParameterId() override  { return id; }
    int32 PLUGIN_API getPointCount() override          { return (int32) points.size(); }
    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value) override;
    tresult PLUGIN_API addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index) override;

private:
    Vst::ParamID id;
    std::vector<std::pair<int32, Vst::ParamValue>> points;
};

/** The parameter changes handed to one process call. */
class ParameterChanges  : public HostObject<Vst::IParameterChanges>
{
public:
    ~ParameterChanges() override;

    /** Adds a change of a parameter at a sample offset within the block. */
    void add (Vst::ParamID id, Vst::ParamValue normalisedValue, int32 sampleOffset = 0);

    int32 PLUGIN_API getParameterCount() override;
    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override;
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID& id, int32& index) override;

private:
    std::vector<ParamValueQueue*> queues;
};

} // namespace testhost
