#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/** The big rotary knob: a juce::Slider that draws the knob-face picture turned
    by its value, from 5π/4 at the bottom of its range to 11π/4 at the top, and
    otherwise behaves exactly like the framework's slider.
*/
class VintageKnob  : public juce::Slider
{
public:
    VintageKnob();
    ~VintageKnob() override;

    void paint (juce::Graphics& g) override;

protected:
    // Protected so that a test can draw the knob with a picture of its own;
    // the knob itself sets it once, in its constructor. Null when the embedded
    // picture does not decode, and then nothing is drawn.
    juce::Image image;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VintageKnob)
};
