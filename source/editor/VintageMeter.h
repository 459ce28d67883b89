#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/** The needle meter: a display that takes a level in dB, -72 to 0, and glides
    its needle a step toward it each time it is painted, so the needle's speed
    follows the repaints rather than the clock.
*/
class VintageMeter  : public juce::Component
{
public:
    VintageMeter();
    ~VintageMeter() override;

    void paint (juce::Graphics& g) override;

    /** The span of the levels it shows, from -rangeDb up to 0 dB. */
    static constexpr float rangeDb = 72.0f;

    /** Sets where the needle is heading: levels above 0 dB count as 0 dB, levels
        below -rangeDb as -rangeDb, and a level that is not a number changes nothing.
        Asks for a repaint on every call, so that the needle keeps gliding toward
        a level that has stopped changing.
    */
    void setLevel (float levelDb);

protected:
    // Protected so that a test can look at the levels and put in a needle of
    // its own; the meter itself loads the needle once, in its constructor.
    juce::Image needleImage;
    float targetLevel = 0.0f;     // 0 at -72 dB, 1 at 0 dB
    float displayedLevel = 0.0f;  // where the needle is drawn; moves only in paint

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VintageMeter)
};
