#include "editor/VintageKnob.h"

#include <BinaryData.h>

namespace
{
    // The knob sweeps 270 degrees, clockwise from lower left to lower right.
    constexpr float startAngle = 3.9269907f;  // 5π/4
    constexpr float endAngle   = 8.6393795f;  // 11π/4
    constexpr float sweep      = 4.712389f;   // 3π/2
}

//==============================================================================
VintageKnob::VintageKnob()
{
    image = juce::ImageCache::getFromMemory (BinaryData::pomello_png, BinaryData::pomello_pngSize);

    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setRotaryParameters (startAngle, endAngle, true);
}

VintageKnob::~VintageKnob() = default;

//==============================================================================
void VintageKnob::paint (juce::Graphics& g)
{
    if (image.isNull())
        return;

    // Keeps the face's rim clear of the component's edge.
    constexpr float margin = 2.0f;

    const auto proportion = (float) valueToProportionOfLength (getValue());

    const auto areaWidth  = juce::jmax ((float) getWidth()  - 2.0f * margin, 0.0f);
    const auto areaHeight = juce::jmax ((float) getHeight() - 2.0f * margin, 0.0f);

    const auto angle = proportion * sweep + startAngle;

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
