#pragma once

//==============================================================================
/** The identifiers of the plug-in's two parameters. Hosts keep them in saved
    states and projects, and the framework hashes them into the parameter IDs
    that hosts automate, so they never change. */
namespace ParameterIds
{
    inline constexpr const char* bigKnob = "bigKnob";        // the factor
    inline constexpr const char* sideSlider = "sideSlider";  // the threshold, in dB
}
