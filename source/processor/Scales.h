#pragma once

//==============================================================================
/** The two scales in dB that the plug-in's numbers are read on: the threshold
    parameter's range and the meter's full scale. The parameter layout and block
    processing take them from here, and so does the program that draws the
    pictures (tools/), which prints both scales on the panel; it links only JUCE's
    graphics module, so this header includes nothing.
*/
namespace Scales
{
    // The threshold ("sideSlider") runs from the lowest to the highest.
    inline constexpr float lowestThresholdDb  = -48.0f;
    inline constexpr float highestThresholdDb = 0.0f;

    // The meter value is the block's largest change of level as a fraction of
    // this; a change of this much or more puts the meter at full scale, 1.
    inline constexpr float meterFullScaleDb = 24.0f;
}
