#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/** The vertical fader: a juce::Slider that draws the thumb picture at the height
    given by its value, 8 pixels clear of the top and bottom edges at the ends
    of its range, and otherwise behaves exactly like the framework's slider.
*/
class VintageSlider  : public juce::Slider
{
public:
    VintageSlider();
    ~VintageSlider() override;

    void paint (juce::Graphics& g) override;

protected:
    // Protected so that a test can draw the slider with a picture of its own;
    // the slider itself sets it once, in its constructor. Null when the
    // embedded picture does not decode, and then nothing is drawn.
    juce::Image image;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VintageSlider)
};
