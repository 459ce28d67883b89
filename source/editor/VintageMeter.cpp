#include "editor/VintageMeter.h"

#include "editor/EditorLayout.h"

#include <BinaryData.h>

#include <cmath>

//==============================================================================
VintageMeter::VintageMeter()
{
    needleImage = juce::ImageCache::getFromMemory (BinaryData::lancettina_png, BinaryData::lancettina_pngSize);
}

VintageMeter::~VintageMeter() = default;

//==============================================================================
void VintageMeter::setLevel (float levelDb)
{
    // The editor never passes a NaN, but one would otherwise stay in the
    // target and poison the displayed level for good.
    if (! std::isnan (levelDb))
    {
        if (levelDb > 0.0f)
            levelDb = 0.0f;
        else if (levelDb < -rangeDb)
            levelDb = -rangeDb;

        targetLevel = (levelDb + rangeDb) / rangeDb;
    }

    repaint();
}

void VintageMeter::paint (juce::Graphics& g)
{
    // The needle covers this share of the remaining distance on each paint.
    constexpr float smoothing = 0.04f;
    constexpr auto needleSize = EditorLayout::needleSize;
    constexpr auto needleTopAtZero = -EditorLayout::needleReadingRow;

    displayedLevel = displayedLevel + (targetLevel - displayedLevel) * smoothing;

    if (needleImage.isNull())
        return;

    const auto width  = (float) getWidth();
    const auto height = (float) getHeight();

    // Passed on as floats: the needle is not snapped to whole pixels.
    const auto x = (width - needleSize) * 0.5f;
    const auto y = needleTopAtZero + displayedLevel * height;

    g.drawImage (needleImage, { x, y, needleSize, needleSize }, juce::RectanglePlacement::stretchToFit);
}
