/*
 * Sets up the framework's vertical slider without a text box and replaces its drawing with one
 * picture, placed from the current value on each paint.
 */
#include "editor/VintageSlider.h"

#include "editor/EditorLayout.h"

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

    constexpr auto thumbSize = EditorLayout::thumbSize;
    constexpr auto halfThumb = EditorLayout::halfThumb;

    const auto width  = (float) getWidth();
    const auto height = (float) getHeight();

    const auto lowestCentre = EditorLayout::lowestThumbCentre (height);
    const auto x = width * 0.5f - halfThumb;

    // The slider's own mapping, so a skewed range is followed too.
    const auto proportion = (float) valueToProportionOfLength (getValue());
    // y grows downward, so the travel is subtracted: 0 gives lowestCentre, 1 gives
    // highestThumbCentre, 0.5 the midpoint.
    const auto centreY = lowestCentre - proportion * (lowestCentre - EditorLayout::highestThumbCentre);

    // drawImage blends with the context's current opacity.
    g.setOpacity (1.0f);
    g.drawImage (image, { x, centreY - halfThumb, thumbSize, thumbSize },
                 juce::RectanglePlacement::stretchToFit, false);
}
