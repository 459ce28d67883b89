/*
 * Shows a slider as a single picture turned to match its value: the constructor gives the slider
 * the same end angles that paint() later uses to turn the picture.
 */
#include "editor/VintageKnob.h"

#include "editor/EditorLayout.h"

#include <BinaryData.h>

//==============================================================================
VintageKnob::VintageKnob()
{
    image = juce::ImageCache::getFromMemory (BinaryData::pomello_png, BinaryData::pomello_pngSize);

    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // The last argument makes a drag stop at either end instead of jumping across the gap between
    // them.
    setRotaryParameters (EditorLayout::knobStartAngle, EditorLayout::knobEndAngle, true);
}

VintageKnob::~VintageKnob() = default;

//==============================================================================
void VintageKnob::paint (juce::Graphics& g)
{
    // An empty picture has zero width and height, and the scaling below divides by both.
    if (image.isNull())
        return;

    constexpr auto margin = EditorLayout::knobMargin;

    const auto proportion = (float) valueToProportionOfLength (getValue());

    // Clamped because a knob narrower than 4 pixels would give a negative scale and mirror the
    // face; 200 pixels leave 196.
    const auto areaWidth  = juce::jmax ((float) getWidth()  - 2.0f * margin, 0.0f);
    const auto areaHeight = juce::jmax ((float) getHeight() - 2.0f * margin, 0.0f);

    // Halfway, 0.5 * 4.712 + 3.927 = 6.283, a full turn, so the picture appears upright.
    const auto angle = proportion * EditorLayout::knobSweep + EditorLayout::knobStartAngle;

    const auto imageWidth  = (float) image.getWidth();
    const auto imageHeight = (float) image.getHeight();

    // Each axis is scaled on its own before the turn, so a knob that is not
    // square squashes its face and turns the squashed face as a whole.
    const auto transform = juce::AffineTransform::translation (-imageWidth * 0.5f, -imageHeight * 0.5f)
                               .scaled (areaWidth / imageWidth, areaHeight / imageHeight)
                               .rotated (angle)
                               .translated (margin + areaWidth * 0.5f, margin + areaHeight * 0.5f);

    g.drawImageTransformed (image, transform, false);
}
