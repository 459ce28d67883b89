#pragma once

#include <juce_graphics/juce_graphics.h>

//==============================================================================
/** The editor's geometry, in the editor's own pixels unless a value says
    otherwise. The editor, its widgets and the program that draws the pictures
    (tools/) all take it from here, so that the scales printed on the background
    picture line up with where the controls draw themselves.
*/
namespace EditorLayout
{
    constexpr int editorWidth  = 800;
    constexpr int editorHeight = 600;

    // Fixed places, whatever the editor's size.
    inline const juce::Rectangle<int> knobBounds           { 150, 278, 200, 200 };
    inline const juce::Rectangle<int> sliderBounds         { 582,  83, 105, 425 };
    inline const juce::Rectangle<int> meterBounds          { 471, 100, 100, 300 };
    // The two text lines overlap by 2 pixels; both are transparent, so neither hides the other.
    inline const juce::Rectangle<int> factorLabelBounds    { 163, 118, 235,  32 };
    inline const juce::Rectangle<int> thresholdLabelBounds { 163, 148, 235,  28 };

    //==============================================================================
    // The knob sweeps 270 degrees, clockwise from lower left to lower right.
    constexpr float knobStartAngle = 3.9269907f;  // 5π/4
    constexpr float knobEndAngle   = 8.6393795f;  // 11π/4
    constexpr float knobSweep      = knobEndAngle - knobStartAngle;  // 3π/2, exactly 4.712389f

    // Keeps the face's rim clear of the knob's edge; the face fills what is left.
    constexpr float knobMargin = 2.0f;

    // The point the face turns about, in the editor.
    inline const juce::Point<float> knobCentre = knobBounds.toFloat().getCentre();

    //==============================================================================
    // The fader's thumb is always drawn at this size, whatever the picture's own size.
    constexpr float thumbSize = 105.0f;
    constexpr float halfThumb = thumbSize * 0.5f;

    // At the ends of its travel the thumb stays this far clear of the slider's
    // top and bottom edges.
    constexpr float thumbMargin = 8.0f;

    // The thumb's centre, from the slider's top edge: at the top of the range,
    // and at the bottom for a slider of the given height.
    constexpr float highestThumbCentre = halfThumb + thumbMargin;
    constexpr float lowestThumbCentre (float sliderHeight)  { return (sliderHeight - halfThumb) - thumbMargin; }

    //==============================================================================
    // The needle is always drawn at this size, whatever the meter's size.
    constexpr float needleSize = 100.0f;

    // The row of the drawn needle that the scale is read against. The needle's
    // top edge travels from this far above the meter's top at level 0 to as far
    // above its bottom at level 1, so the reading row spans the meter's height.
    constexpr float needleReadingRow = 38.0f;
}
