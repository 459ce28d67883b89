#include "Pictures.h"

namespace pictures
{
    // The meter draws this 500 x 500 picture at a fifth of its size, with its
    // left edge on the meter's.
    constexpr int needlePictureSize = 500;
    constexpr float needleScale = (float) needlePictureSize / EditorLayout::needleSize;

    static float needleX (float editorX)  { return (editorX - meterArea.getX()) * needleScale; }

    // A box blur 2 x radius + 1 pixels wide, across and then down, on the
    // premultiplied pixels.
    static void boxBlur (Image& image, int radius)
    {
        Image::BitmapData pixels (image, Image::BitmapData::readWrite);
        auto width = image.getWidth(), height = image.getHeight();

        auto blurLine = [&] (int count, auto pixelAt)
        {
            std::vector<juce::PixelARGB> source ((size_t) count);
            for (int i = 0; i < count; ++i)
                source[(size_t) i] = *pixelAt (i);

            for (int i = 0; i < count; ++i)
            {
                int sum[4] = {};
                for (int k = i - radius; k <= i + radius; ++k)
                {
                    if (! juce::isPositiveAndBelow (k, count))
                        continue;
                    auto& p = source[(size_t) k];
                    sum[0] += p.getAlpha(); sum[1] += p.getRed(); sum[2] += p.getGreen(); sum[3] += p.getBlue();
                }
                auto span = 2 * radius + 1;
                auto average = [&] (int s) { return (juce::uint8) ((s + span / 2) / span); };
                pixelAt (i)->setARGB (average (sum[0]), average (sum[1]), average (sum[2]), average (sum[3]));
            }
        };

        for (int y = 0; y < height; ++y)
            blurLine (width, [&] (int x) { return reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y)); });

        for (int x = 0; x < width; ++x)
            blurLine (height, [&] (int y) { return reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y)); });
    }

    // The meter's needle, 500 x 500: a tapered black blade whose tip lies on
    // the scale's line, with a red tail, its centre line on the reading row.
    // It spans only the card's middle columns, clear of the numerals and the
    // legend (see meterScaleX).
    Image drawNeedle()
    {
        constexpr int size = needlePictureSize;
        Image image (Image::ARGB, size, size, true);

        const float tipX = needleX (needleTipX), tailX = needleX (needleTailX);
        constexpr float tipHalf = 5.0f, tailHalf = 14.0f;
        constexpr float y = EditorLayout::needleReadingRow * needleScale;

        Path blade;
        blade.startNewSubPath (tipX, y - tipHalf);
        blade.lineTo (tailX - tailHalf, y - tailHalf);
        blade.quadraticTo (tailX, y - tailHalf, tailX, y);
        blade.quadraticTo (tailX, y + tailHalf, tailX - tailHalf, y + tailHalf);
        blade.lineTo (tipX, y + tipHalf);
        blade.closeSubPath();

        {
            Graphics g (image);
            juce::DropShadow (juce::Colours::black.withAlpha (0.45f), 8, { 0, 9 }).drawForPath (g, blade);

            g.setColour (Colour (0xff151515));
            g.fillPath (blade);

            // The red is kept away from the tip, which passes over the red zone.
            g.reduceClipRegion (Rectangle<int> ((int) tailX - 60, 0, 60, size));
            g.setColour (signalRed.brighter (0.15f));
            g.fillPath (blade);
        }

        // The meter draws the needle at a fifth of its size, one picture pixel
        // in five: a five-pixel blur makes that sampling average whole areas,
        // so the needle's edges stay smooth as it moves.
        boxBlur (image, 2);
        return image;
    }
}
