#pragma once

#include <juce_graphics/juce_graphics.h>

//==============================================================================
/** The editor's background picture, 1600 x 1200 pixels, drawn at half size over
    the 800 x 600 editor. It comes from the framework's image cache like every
    other picture, so a second editor shares the pixels the first one decoded;
    the result is empty when the embedded bytes do not decode.
*/
juce::Image loadBackgroundImage();

/** Draws the background picture stretched over the target area, in its own
    colours; with no picture, fills the whole region being painted with the
    editor's dark grey instead. */
void drawBackground (const juce::Image& picture, juce::Graphics& g, juce::Rectangle<int> target);
