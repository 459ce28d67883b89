#pragma once

#include "host/Vst3Host.h"

#include <string>

/** The built module, loaded once for the whole test run (as a host keeps a
    module loaded while it has instances) and unloaded at the end. */
testhost::Module& loadedModule();

/** The host-visible ID of a parameter follows from its string identifier alone: the
    31-multiplier string hash, with the top bit cleared. */
inline testhost::Vst::ParamID parameterIdFor (const std::string& identifier)
{
    uint32_t hash = 0;

    for (const auto c : identifier)
        hash = hash * 31 + (uint32_t) (uint8_t) c;

    return hash & 0x7fffffffu;
}

/** The framework's own bypass parameter. */
constexpr testhost::Vst::ParamID bypassParameterId = 1652125811;
