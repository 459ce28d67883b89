#include "editor/VintageSlider.h"

#include <BinaryData.h>

//==============================================================================
VintageSlider::VintageSlider()
{
    image = juce::ImageCache::getFromMemory (BinaryData::slider_png, BinaryData::slider_pngSize);

    setSliderStyle (juce::Slider::LinearVertical);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
}

VintageSlider::~VintageSlider() = default;

//==============================================================================
void VintageSlider::paint (juce::Graphics& g)
{
    if (image.isNull())
        return;

    // The thumb is always drawn 105 x 105, whatever the picture's own size.
    constexpr float thumbSize = 105.0f;
    constexpr float halfThumb = 52.5f;
    constexpr float margin = 8.0f;
    constexpr float highestCentre = halfThumb + margin;

    const auto width  = (float) getWidth();
    const auto height = (float) getHeight();

    const auto lowestCentre = (height - halfThumb) - margin;
    const auto x = width * 0.5f - halfThumb;

    const auto proportion = (float) valueToProportionOfLength (getValue());
    const auto centreY = lowestCentre - proportion * (lowestCentre - highestCentre);

    g.setOpacity (1.0f);
    g.drawImage (image, { x, centreY - halfThumb, thumbSize, thumbSize },
                 juce::RectanglePlacement::stretchToFit, false);
}
