#pragma once

// What the four pictures share: the palette, the editor's geometry and the
// plug-in's scales that the art lines up with, and the drawing helpers. Each
// picture is drawn in a file of its own (Panel.cpp, Knob.cpp, FaderCap.cpp,
// Needle.cpp); DrawPictures.cpp writes them.

#include "editor/EditorLayout.h"
#include "processor/Scales.h"

#include <juce_graphics/juce_graphics.h>

namespace pictures
{
    using juce::Colour;
    using juce::Graphics;
    using juce::Image;
    using juce::Path;
    using juce::Point;
    using juce::Rectangle;

    //==========================================================================
    // The panel's palette: a dark blue-grey enamel, cream printing, a cream
    // card in the meter and behind the readout, black knob and fader cap.
    inline const Colour enamelTop    { 0xff36424c };
    inline const Colour enamelBottom { 0xff252e36 };
    inline const Colour cream        { 0xffe9dcbc };
    inline const Colour creamCard    { 0xffeee3c8 };
    inline const Colour cardInk      { 0xff2b2621 };
    inline const Colour signalRed    { 0xffb8432c };

    constexpr float pi = juce::MathConstants<float>::pi;

    //==========================================================================
    // Where the widgets draw, in editor points; the background is drawn at
    // twice this size.
    constexpr float backgroundScale = 2.0f;

    // The fader's thumb centre: across, and at the top (0 dB) and the bottom
    // (-48 dB) of its travel.
    inline const float sliderX       = EditorLayout::sliderBounds.toFloat().getCentreX();
    inline const float sliderTopY    = (float) EditorLayout::sliderBounds.getY() + EditorLayout::highestThumbCentre;
    inline const float sliderBottomY = (float) EditorLayout::sliderBounds.getY()
                                         + EditorLayout::lowestThumbCentre ((float) EditorLayout::sliderBounds.getHeight());
    constexpr float sliderRangeDb = Scales::highestThresholdDb - Scales::lowestThresholdDb;

    inline const Rectangle<float> meterArea = EditorLayout::meterBounds.toFloat();
    using Scales::meterFullScaleDb;

    // The plate behind both text lines.
    inline const Rectangle<float> readoutArea = EditorLayout::factorLabelBounds.getUnion (EditorLayout::thresholdLabelBounds).toFloat();

    // Across the meter's card, left to right: the numerals, the ticks up to the
    // scale's line, the needle from the line to short of the legend, and the
    // legend. The needle travels the card's whole height, so nothing printed
    // in its columns could ever be read past it.
    constexpr float meterNumeralsRight = 489.0f;   // the numerals' right edge
    constexpr float meterScaleX        = 506.0f;   // the line; the ticks run left of it
    constexpr float needleTipX         = 503.0f;
    constexpr float needleTailX        = 548.0f;
    constexpr float meterLegendX       = 559.0f;   // the legend's centre line

    //==========================================================================
    struct Fonts
    {
        juce::Typeface::Ptr book, demi, script;
    };

    juce::Typeface::Ptr loadTypeface (const juce::File& folder, const char* fileName);
    juce::Font font (const juce::Typeface::Ptr& typeface, float height, float extraKerning = 0.0f);

    // Clockwise from 12 o'clock, as the knob turns.
    Point<float> onCircle (Point<float> centre, float radius, float angle);

    // Text placed by its ink, so that digits sit exactly on the marks they label:
    // the anchor is at the ink's vertical centre and, across, at its left edge,
    // its centre or its right edge. JUCE's glyph boxes span the font's whole
    // ascent and descent, so the ink comes from the glyphs' outlines; the text
    // is then filled as that outline, because glyphs drawn as glyphs are hinted
    // and snapped to whole pixels, which would move the ink off the mark again.
    enum class Across { left, centre, right };

    Path placeText (const juce::String& text, const juce::Font& f, Point<float> anchor, Across across = Across::centre);

    // Silk-screened printing on the enamel: the ink stands a hair above the
    // paint, so it throws a faint shadow.
    void print (Graphics& g, const Path& text, Colour ink);
    void printLine (Graphics& g, Point<float> from, Point<float> to, float width, Colour ink);

    //==========================================================================
    // Adds delta (x, y) x 255 to the colour channels of every pixel in the area,
    // weighted by the pixel's alpha so that transparent edges stay clean.
    template <typename DeltaFunction>
    void shade (Image& image, Rectangle<int> area, DeltaFunction delta)
    {
        area = area.getIntersection (image.getBounds());
        Image::BitmapData pixels (image, Image::BitmapData::readWrite);

        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                auto* p = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y));
                auto alpha = (int) p->getAlpha();

                if (alpha == 0)
                    continue;

                auto change = (int) std::lround (delta (x, y) * (float) alpha);
                auto channel = [&] (juce::uint8 c) { return (juce::uint8) juce::jlimit (0, alpha, (int) c + change); };
                p->setARGB ((juce::uint8) alpha, channel (p->getRed()), channel (p->getGreen()), channel (p->getBlue()));
            }
        }
    }

    //==========================================================================
    // The four pictures.
    Image drawPanel (const Fonts& fonts);   // sfondo.png
    Image drawKnob();                       // pomello.png
    Image drawFaderCap();                   // slider.png
    Image drawNeedle();                     // lancettina.png
}
