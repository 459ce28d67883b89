#pragma once

// What the tests that reach the plug-in through the test host share: the module
// loaded once (support/ModuleMain.cpp) and the parameters' host-visible IDs.

#include "Module.h"
#include "ParameterChanges.h"
#include "PluginInstance.h"
#include "processor/ParameterIds.h"

#include <string>

/** The built module, loaded once for the whole test run (as a host keeps a
    module loaded while it has instances) and unloaded at the end. */
testhost::Module& loadedModule();

/** The host-visible ID of a parameter follows from its string identifier
    alone: the 31-multiplier string hash, with the top bit cleared. */
inline Steinberg::Vst::ParamID idFromIdentifier (const std::string& identifier)
{
    uint32_t hash = 0;

    for (const auto c : identifier)
        hash = hash * 31 + (uint32_t) (uint8_t) c;

    return hash & 0x7fffffffu;
}

inline const Steinberg::Vst::ParamID bigKnobId = idFromIdentifier (ParameterIds::bigKnob);
inline const Steinberg::Vst::ParamID sideSliderId = idFromIdentifier (ParameterIds::sideSlider);
inline constexpr Steinberg::Vst::ParamID bypassId = 1652125811;
