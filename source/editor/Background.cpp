#include "editor/Background.h"

#include <BinaryData.h>

//==============================================================================
juce::Image loadBackgroundImage()
{
    // The cache is keyed by the address of the embedded bytes; a picture that
    // does not decode is not cached, so the next editor tries again.
    return juce::ImageCache::getFromMemory (BinaryData::sfondo_png, BinaryData::sfondo_pngSize);
}

void drawBackground (const juce::Image& picture, juce::Graphics& g, juce::Rectangle<int> target)
{
    if (picture.isNull())
    {
        g.fillAll (juce::Colour (0xff1e1e1e));
        return;
    }

    g.drawImage (picture, target.toFloat(), juce::RectanglePlacement::stretchToFit, false);
}
