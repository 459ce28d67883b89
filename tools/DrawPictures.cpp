// Draws Brenmoor3's four pictures and writes them as PNG files:
//
//   draw_pictures <output folder> [<font folder>]
//       writes sfondo.png, pomello.png, slider.png and lancettina.png
//   draw_pictures --preview <file.png> <knob 0..1> <slider 0..1> <meter 0..1> [<picture folder>]
//       composes the editor (800 x 600) from the pictures in the folder, with the
//       widgets where the editor places them, to check that scales and pointers line up
//
// Everything is drawn with JUCE's Graphics. The text uses the URW fonts of
// Debian's fonts-urw-base35 package, loaded from their files so that the output
// does not depend on which fonts the system would pick; random textures use fixed
// seeds, so the same fonts and JUCE give the same files byte for byte.

#include <juce_graphics/juce_graphics.h>

#include <limits>

namespace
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
    const Colour enamelTop    { 0xff36424c };
    const Colour enamelBottom { 0xff252e36 };
    const Colour cream        { 0xffe9dcbc };
    const Colour creamCard    { 0xffeee3c8 };
    const Colour cardInk      { 0xff2b2621 };
    const Colour signalRed    { 0xffb8432c };

    constexpr float pi = juce::MathConstants<float>::pi;

    // The editor's geometry that the art lines up with, in editor points; the
    // background is drawn at twice this size.
    constexpr float backgroundScale = 2.0f;
    const Point<float> knobCentre { 250.0f, 378.0f };
    constexpr float knobStartAngle = 3.9269907f;     // factor 0, lower left
    constexpr float knobSweep      = 4.712389f;      // 270 degrees clockwise
    constexpr float sliderX        = 634.5f;         // thumb centre
    constexpr float sliderTopY     = 143.5f;         // thumb centre at 0 dB
    constexpr float sliderBottomY  = 447.5f;         // thumb centre at -48 dB
    constexpr float sliderRangeDb  = 48.0f;
    const Rectangle<float> meterArea { 471.0f, 100.0f, 100.0f, 300.0f };
    constexpr float meterFullScaleDb = 24.0f;
    const Rectangle<float> readoutArea { 163.0f, 118.0f, 235.0f, 58.0f };

    // The needle's reading line in its own 500 x 500 picture: row 38 of the
    // 100 x 100 needle that the meter draws, whose top edge travels from 38
    // above the meter's top to 38 above its bottom.
    constexpr float needleReadingRow = 190.0f;

    // Across the meter's card, left to right: the numerals, the ticks up to the
    // scale's line, the needle from the line to short of the legend, and the
    // legend. The needle travels the card's whole height, so nothing printed
    // in its columns could ever be read past it.
    constexpr float meterNumeralsRight = 489.0f;   // the numerals' right edge
    constexpr float meterScaleX        = 506.0f;   // the line; the ticks run left of it
    constexpr float needleTipX         = 503.0f;
    constexpr float needleTailX        = 548.0f;
    constexpr float meterLegendX       = 559.0f;   // the legend's centre line

    // The needle picture is drawn at a fifth of its size from the meter's left edge.
    constexpr float needleScale = 5.0f;
    float needleX (float editorX)  { return (editorX - meterArea.getX()) * needleScale; }

    //==========================================================================
    struct Fonts
    {
        juce::Typeface::Ptr book, demi, script;
    };

    juce::Typeface::Ptr loadTypeface (const juce::File& folder, const char* fileName)
    {
        juce::MemoryBlock data;

        if (! folder.getChildFile (fileName).loadFileAsData (data))
            return {};

        return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    }

    juce::Font font (const juce::Typeface::Ptr& typeface, float height, float extraKerning = 0.0f)
    {
        return juce::Font (typeface).withHeight (height).withExtraKerningFactor (extraKerning);
    }

    // Clockwise from 12 o'clock, as the knob turns.
    Point<float> onCircle (Point<float> centre, float radius, float angle)
    {
        return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
    }

    //==========================================================================
    // The ink of an outline: the path flattened finely, so that its curves count
    // by the points they reach and not by their control points, which
    // Path::getBounds would take in.
    Rectangle<float> inkBounds (const Path& outline)
    {
        auto left = std::numeric_limits<float>::max(), top = left, right = -left, bottom = -left;

        for (juce::PathFlatteningIterator i (outline, {}, 0.005f); i.next();)
        {
            left = juce::jmin (left, i.x1, i.x2);
            right = juce::jmax (right, i.x1, i.x2);
            top = juce::jmin (top, i.y1, i.y2);
            bottom = juce::jmax (bottom, i.y1, i.y2);
        }

        return left <= right ? Rectangle<float>::leftTopRightBottom (left, top, right, bottom) : Rectangle<float>();
    }

    // Text placed by its ink, so that digits sit exactly on the marks they label:
    // the anchor is at the ink's vertical centre and, across, at its left edge,
    // its centre or its right edge. JUCE's glyph boxes span the font's whole
    // ascent and descent, so the ink comes from the glyphs' outlines; the text
    // is then filled as that outline, because glyphs drawn as glyphs are hinted
    // and snapped to whole pixels, which would move the ink off the mark again.
    enum class Across { left, centre, right };

    Path placeText (const juce::String& text, const juce::Font& f, Point<float> anchor, Across across = Across::centre)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (f, text, 0.0f, 0.0f);

        Path outline;
        glyphs.createPath (outline);

        auto ink = inkBounds (outline);
        auto x = across == Across::left ? ink.getX() : across == Across::right ? ink.getRight() : ink.getCentreX();
        outline.applyTransform (juce::AffineTransform::translation (anchor.x - x, anchor.y - ink.getCentreY()));
        return outline;
    }

    // Silk-screened printing on the enamel: the ink stands a hair above the
    // paint, so it throws a faint shadow.
    void print (Graphics& g, const Path& text, Colour ink)
    {
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillPath (text, juce::AffineTransform::translation (0.0f, 0.6f));
        g.setColour (ink);
        g.fillPath (text);
    }

    void printLine (Graphics& g, Point<float> from, Point<float> to, float width, Colour ink)
    {
        const Point<float> shadowOffset { 0.0f, 0.6f };
        g.setColour (juce::Colours::black.withAlpha (0.3f));
        g.drawLine ({ from + shadowOffset, to + shadowOffset }, width);
        g.setColour (ink);
        g.drawLine ({ from, to }, width);
    }

    //==========================================================================
    // Smooth random field in 0..1 on a lattice of the given cell size.
    class ValueNoise
    {
    public:
        ValueNoise (int seed, float cellSize) : cell (cellSize)
        {
            juce::Random random (seed);

            for (auto& v : lattice)
                v = random.nextFloat();
        }

        float at (float x, float y) const
        {
            x /= cell;
            y /= cell;
            auto xi = (int) std::floor (x), yi = (int) std::floor (y);
            auto fx = smooth (x - (float) xi), fy = smooth (y - (float) yi);
            auto top    = juce::jmap (fx, value (xi, yi),     value (xi + 1, yi));
            auto bottom = juce::jmap (fx, value (xi, yi + 1), value (xi + 1, yi + 1));
            return juce::jmap (fy, top, bottom);
        }

    private:
        static constexpr int size = 64;
        float lattice[size * size];
        float cell;

        static float smooth (float t)  { return t * t * (3.0f - 2.0f * t); }

        float value (int x, int y) const
        {
            return lattice[((y % size + size) % size) * size + (x % size + size) % size];
        }
    };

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

    void addGrain (Image& image, Rectangle<int> area, float amount, int seed)
    {
        juce::Random random (seed);
        shade (image, area, [&] (int, int) { return (random.nextFloat() - 0.5f) * 2.0f * amount / 255.0f; });
    }

    // A box blur 2 x radius + 1 pixels wide, across and then down, on the
    // premultiplied pixels.
    void boxBlur (Image& image, int radius)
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

    //==========================================================================
    void drawScrew (Graphics& g, Point<float> centre, float radius, float slotAngle)
    {
        Path head;
        head.addEllipse (Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));

        // countersink in the panel, then the domed head
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.fillEllipse (Rectangle<float> (radius * 2.0f + 2.4f, radius * 2.0f + 2.4f).withCentre (centre));
        g.setColour (juce::Colours::white.withAlpha (0.10f));
        g.drawEllipse (Rectangle<float> (radius * 2.0f + 2.6f, radius * 2.0f + 2.6f).withCentre (centre + Point<float> (0.0f, 0.4f)), 0.6f);

        juce::ColourGradient metal (Colour (0xffd6d3cc), centre.x - radius * 0.45f, centre.y - radius * 0.55f,
                                    Colour (0xff55524d), centre.x + radius * 0.6f, centre.y + radius * 0.9f, true);
        metal.addColour (0.45, Colour (0xff9d9a93));
        g.setGradientFill (metal);
        g.fillPath (head);

        auto direction = Point<float> (std::cos (slotAngle), std::sin (slotAngle)) * (radius * 0.78f);
        const Point<float> highlightOffset { 0.0f, 0.5f };
        g.setColour (juce::Colours::white.withAlpha (0.35f));
        g.drawLine ({ centre - direction + highlightOffset, centre + direction + highlightOffset }, radius * 0.32f);
        g.setColour (Colour (0xff2a2824));
        g.drawLine ({ centre - direction, centre + direction }, radius * 0.3f);
    }

    // A shadow thrown inside a hole by the hole's upper rim.
    void drawInnerShadow (Graphics& g, const Path& hole, float depth, float strength)
    {
        Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (hole);

        Path rim;
        rim.addRectangle (hole.getBounds().expanded (40.0f));
        rim.addPath (hole);
        rim.setUsingNonZeroWinding (false);

        juce::DropShadow (juce::Colours::black.withAlpha (strength), juce::roundToInt (depth * 1.5f),
                          { 0, juce::roundToInt (depth * 0.6f) }).drawForPath (g, rim);
    }

    //==========================================================================
    void drawReadoutPlate (Graphics& g)
    {
        auto plate = readoutArea.expanded (12.0f, 10.0f);

        juce::DropShadow (juce::Colours::black.withAlpha (0.6f), 6, { 0, 2 }).drawForRectangle (g, plate.toNearestInt());

        juce::ColourGradient card (creamCard.brighter (0.06f), 0.0f, plate.getY(),
                                   creamCard.darker (0.08f), 0.0f, plate.getBottom(), false);
        g.setGradientFill (card);
        g.fillRoundedRectangle (plate, 4.0f);

        g.setColour (Colour (0xff8f8570));
        g.drawRoundedRectangle (plate.reduced (3.0f), 2.5f, 0.8f);
        g.setColour (juce::Colours::white.withAlpha (0.5f));
        g.drawLine (plate.getX() + 4.0f, plate.getY() + 0.7f, plate.getRight() - 4.0f, plate.getY() + 0.7f, 0.8f);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.drawRoundedRectangle (plate, 4.0f, 0.8f);
    }

    void drawKnobScale (Graphics& g, const Fonts& fonts)
    {
        // The knob's cast shadow and the shallow well it sits in.
        Path well;
        well.addEllipse (Rectangle<float> (204.0f, 204.0f).withCentre (knobCentre));
        g.setColour (juce::Colours::black.withAlpha (0.25f));
        g.fillPath (well);
        Path knobOutline;
        knobOutline.addEllipse (Rectangle<float> (192.0f, 192.0f).withCentre (knobCentre));
        juce::DropShadow (juce::Colours::black.withAlpha (0.8f), 10, { 0, 6 }).drawForPath (g, knobOutline);
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.drawEllipse (Rectangle<float> (206.0f, 206.0f).withCentre (knobCentre + Point<float> (0.0f, 0.6f)), 0.8f);

        constexpr float tickInner = 107.0f;

        // The sweep's arc, then a tick every 0.05 and a longer one every 0.1.
        Path arc;
        arc.addCentredArc (knobCentre.x, knobCentre.y, tickInner, tickInner, 0.0f,
                           knobStartAngle, knobStartAngle + knobSweep, true);
        g.setColour (juce::Colours::black.withAlpha (0.3f));
        g.strokePath (arc, juce::PathStrokeType (1.1f), juce::AffineTransform::translation (0.0f, 0.6f));
        g.setColour (cream);
        g.strokePath (arc, juce::PathStrokeType (1.1f));

        auto labelFont = font (fonts.demi, 14.0f);

        for (int step = 0; step <= 20; ++step)
        {
            auto proportion = (float) step / 20.0f;
            auto angle = knobStartAngle + proportion * knobSweep;
            auto major = step % 2 == 0;
            auto outer = tickInner + (major ? 10.0f : 5.5f);
            printLine (g, onCircle (knobCentre, tickInner, angle), onCircle (knobCentre, outer, angle),
                       major ? 1.6f : 1.0f, cream);

            if (major)
            {
                auto text = step == 0 ? juce::String ("0")
                          : step == 20 ? juce::String ("1")
                                       : "." + juce::String (step / 2);
                print (g, placeText (text, labelFont, onCircle (knobCentre, 129.0f, angle)), cream);
            }
        }

        print (g, placeText ("FACTOR", font (fonts.demi, 13.0f, 0.22f), knobCentre + Point<float> (0.0f, 108.5f)), cream);
        print (g, placeText ("MORE", font (fonts.book, 9.0f, 0.2f), onCircle (knobCentre, 129.0f, knobStartAngle) + Point<float> (0.0f, 14.0f)), cream.withAlpha (0.8f));
        print (g, placeText ("LESS", font (fonts.book, 9.0f, 0.2f), onCircle (knobCentre, 129.0f, knobStartAngle + knobSweep) + Point<float> (0.0f, 14.0f)), cream.withAlpha (0.8f));
    }

    float meterY (float changeDb)    { return meterArea.getY() + meterArea.getHeight() * changeDb / meterFullScaleDb; }
    float sliderY (float thresholdDb) { return sliderBottomY - (thresholdDb + sliderRangeDb) / sliderRangeDb * (sliderBottomY - sliderTopY); }

    void drawMeter (Graphics& g, const Fonts& fonts)
    {
        auto face = meterArea.withSizeKeepingCentre (meterArea.getWidth(), meterArea.getHeight() + 16.0f);
        auto bezel = face.expanded (9.0f);

        juce::DropShadow (juce::Colours::black.withAlpha (0.7f), 7, { 0, 3 }).drawForRectangle (g, bezel.toNearestInt());

        // A black bezel with a lit upper edge, the card behind glass inside.
        juce::ColourGradient frame (Colour (0xff3c3c3b), 0.0f, bezel.getY(), Colour (0xff121212), 0.0f, bezel.getBottom(), false);
        g.setGradientFill (frame);
        g.fillRoundedRectangle (bezel, 5.0f);
        g.setColour (juce::Colours::white.withAlpha (0.18f));
        g.drawRoundedRectangle (bezel.reduced (0.8f), 4.5f, 0.8f);
        g.setColour (juce::Colours::black.withAlpha (0.8f));
        g.drawRoundedRectangle (bezel, 5.0f, 0.8f);

        Path window;
        window.addRoundedRectangle (face, 2.0f);

        juce::ColourGradient card (creamCard.brighter (0.05f), 0.0f, face.getY(), creamCard.darker (0.06f), 0.0f, face.getBottom(), false);
        g.setGradientFill (card);
        g.fillPath (window);

        // The red zone for changes of 18 dB and more, on the needle's side of the line.
        g.setColour (signalRed.withAlpha (0.85f));
        g.fillRect (Rectangle<float>::leftTopRightBottom (meterScaleX + 0.5f, meterY (18.0f), meterScaleX + 3.5f, meterY (24.0f)));

        g.setColour (cardInk);
        g.drawLine (meterScaleX, meterY (0.0f), meterScaleX, meterY (24.0f), 1.0f);

        auto numberFont = font (fonts.demi, 12.0f);

        for (int db = 0; db <= 24; ++db)
        {
            auto y = meterY ((float) db);
            auto length = db % 6 == 0 ? 14.0f : db % 3 == 0 ? 9.0f : 5.0f;
            auto ink = db >= 18 ? signalRed.darker (0.3f) : cardInk;
            g.setColour (ink);
            g.drawLine (meterScaleX - length, y, meterScaleX, y, db % 3 == 0 ? 1.2f : 0.8f);

            if (db % 6 == 0)
            {
                g.setColour (ink);
                g.fillPath (placeText (juce::String (db), numberFont, { meterNumeralsRight, y }, Across::right));
            }
        }

        // The legend along the card's right edge, reading upwards.
        {
            Graphics::ScopedSaveState saved (g);
            auto legendCentre = Point<float> (meterLegendX, meterArea.getCentreY() + 18.0f);
            g.addTransform (juce::AffineTransform::rotation (-pi * 0.5f, legendCentre.x, legendCentre.y));
            g.setColour (cardInk.withAlpha (0.75f));
            g.fillPath (placeText ("LEVEL CHANGE  dB", font (fonts.demi, 9.5f, 0.2f), legendCentre));
        }

        drawInnerShadow (g, window, 5.0f, 0.55f);

        // Glass: a faint diagonal sheen over the card.
        {
            Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (window);
            Path sheen;
            sheen.startNewSubPath (face.getX(), face.getY() + 40.0f);
            sheen.lineTo (face.getRight(), face.getY() - 10.0f);
            sheen.lineTo (face.getRight(), face.getY() + 60.0f);
            sheen.lineTo (face.getX(), face.getY() + 130.0f);
            sheen.closeSubPath();
            juce::ColourGradient light (juce::Colours::white.withAlpha (0.16f), face.getX(), face.getY(),
                                        juce::Colours::white.withAlpha (0.0f), face.getX() + 40.0f, face.getY() + 120.0f, false);
            g.setGradientFill (light);
            g.fillPath (sheen);
        }

        print (g, placeText ("LEVEL", font (fonts.demi, 13.0f, 0.22f), { meterArea.getCentreX(), bezel.getBottom() + 14.5f }), cream);
    }

    void drawSliderScale (Graphics& g, const Fonts& fonts)
    {
        auto slot = Rectangle<float> (sliderX - 5.0f, sliderTopY - 16.0f, 10.0f, sliderBottomY - sliderTopY + 32.0f);

        // An engraved strip around the slot, then the slot itself, dark and deep.
        g.setColour (juce::Colours::black.withAlpha (0.2f));
        g.fillRoundedRectangle (slot.expanded (4.0f), 7.0f);
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.drawRoundedRectangle (slot.expanded (4.5f).translated (0.0f, 0.6f), 7.0f, 0.8f);

        Path slotPath;
        slotPath.addRoundedRectangle (slot, 5.0f);
        g.setColour (Colour (0xff0b0c0d));
        g.fillPath (slotPath);
        drawInnerShadow (g, slotPath, 4.0f, 0.9f);
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.drawLine (slot.getX() + 4.0f, slot.getBottom() + 0.6f, slot.getRight() - 4.0f, slot.getBottom() + 0.6f, 0.8f);

        auto numberFont = font (fonts.demi, 13.0f);
        constexpr juce::juce_wchar minusSign = 0x2212;   // a hyphen would be too short beside the digits
        constexpr float leftTicks = 588.0f, rightTicks = 672.0f;   // beyond the sides of the fader cap

        for (int step = 0; step <= 16; ++step)
        {
            auto db = -3.0f * (float) step;
            auto y = sliderY (db);
            auto major = step % 2 == 0;
            auto length = major ? 10.0f : 6.0f;
            printLine (g, { leftTicks + 10.0f - length, y }, { leftTicks + 10.0f, y }, major ? 1.4f : 0.9f, cream);
            printLine (g, { rightTicks, y }, { rightTicks + length, y }, major ? 1.4f : 0.9f, cream);

            if (major)
            {
                auto text = step == 0 ? juce::String ("0")
                                      : juce::String::charToString (minusSign) + juce::String ((int) -db);
                print (g, placeText (text, numberFont, { rightTicks + 16.0f, y }, Across::left), cream);
            }
        }

        print (g, placeText ("THRESHOLD", font (fonts.demi, 13.0f, 0.22f), { sliderX, 486.5f }), cream);
        print (g, placeText ("dB", font (fonts.book, 11.0f, 0.1f), { rightTicks + 16.0f, sliderTopY - 27.5f }, Across::left), cream.withAlpha (0.85f));
    }

    // A groove cut into the enamel: dark on its upper side, lit on its lower.
    void engraveLine (Graphics& g, Point<float> from, Point<float> to)
    {
        const Point<float> lit { 0.7f, 0.7f };
        g.setColour (juce::Colours::white.withAlpha (0.09f));
        g.drawLine ({ from + lit, to + lit }, 1.0f);
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.drawLine ({ from, to }, 1.0f);
    }

    void drawLettering (Graphics& g, const Fonts& fonts)
    {
        print (g, placeText ("Brenmoor3", font (fonts.demi, 44.0f, 0.02f), { 42.0f, 44.5f }, Across::left), cream);
        printLine (g, { 42.0f, 80.0f }, { 398.0f, 80.0f }, 1.0f, cream.withAlpha (0.7f));
        print (g, placeText ("THRESHOLD EXPANDER", font (fonts.book, 11.0f, 0.3f), { 42.0f, 90.5f }, Across::left), cream.withAlpha (0.85f));

        print (g, placeText ("Dapplestone", font (fonts.script, 30.0f), { 761.0f, 547.0f }, Across::right), cream);
    }

    Image drawBackground (const Fonts& fonts)
    {
        constexpr int width = 800, height = 600;
        Image image (Image::ARGB, (int) (width * backgroundScale), (int) (height * backgroundScale), true);

        {
            Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (backgroundScale));

            juce::ColourGradient enamel (enamelTop, 0.0f, 0.0f, enamelBottom, 0.0f, (float) height, false);
            g.setGradientFill (enamel);
            g.fillAll();
        }

        // Enamel is never perfectly even: a slow mottle under the grain.
        ValueNoise mottle (11, 90.0f), fine (12, 14.0f);
        shade (image, image.getBounds(), [&] (int x, int y)
        {
            return ((mottle.at ((float) x, (float) y) - 0.5f) * 7.0f + (fine.at ((float) x, (float) y) - 0.5f) * 3.0f) / 255.0f;
        });

        {
            Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (backgroundScale));

            // The panel's folded edge: light along the top, dark at the bottom.
            auto panel = Rectangle<float> (0.0f, 0.0f, (float) width, (float) height);
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            g.drawRect (panel, 1.5f);
            juce::ColourGradient edge (juce::Colours::white.withAlpha (0.16f), 0.0f, 0.0f,
                                       juce::Colours::black.withAlpha (0.25f), 0.0f, (float) height, false);
            g.setGradientFill (edge);
            g.drawRoundedRectangle (panel.reduced (3.0f), 3.0f, 1.2f);

            // Light falls off towards the panel's corners.
            juce::ColourGradient falloff (juce::Colours::transparentBlack, 400.0f, 280.0f,
                                          juce::Colours::black.withAlpha (0.28f), 0.0f, -40.0f, true);
            g.setGradientFill (falloff);
            g.fillRect (panel);

            engraveLine (g, { 428.0f, 40.0f }, { 428.0f, 512.0f });
            engraveLine (g, { 30.0f, 520.0f }, { 770.0f, 520.0f });

            drawLettering (g, fonts);
            drawReadoutPlate (g);
            drawKnobScale (g, fonts);
            drawMeter (g, fonts);
            drawSliderScale (g, fonts);

            drawScrew (g, { 22.0f, 22.0f }, 7.0f, 0.6f);
            drawScrew (g, { 778.0f, 22.0f }, 7.0f, 2.2f);
            drawScrew (g, { 22.0f, 578.0f }, 7.0f, 1.4f);
            drawScrew (g, { 778.0f, 578.0f }, 7.0f, -0.3f);
        }

        addGrain (image, image.getBounds(), 3.0f, 13);
        return image;
    }

    //==========================================================================
    // The knob face, 400 x 400: a fluted black skirt, a polished ring and a
    // spun black top with a cream pointer line. Apart from the pointer it looks
    // the same at every angle, so its light does not seem to turn with it; its
    // shadow is printed on the panel, which does not turn.
    Image drawKnob()
    {
        constexpr int size = 400;
        const Point<float> c { 200.0f, 200.0f };
        Image image (Image::ARGB, size, size, true);

        constexpr int flutes = 36;
        constexpr float skirtRadius = 196.0f, fluteDepth = 5.0f;
        constexpr float ringOuter = 158.0f, ringInner = 146.0f;

        {
            Graphics g (image);

            Path skirt;
            for (int i = 0; i <= 720; ++i)
            {
                auto angle = (float) i / 720.0f * 2.0f * pi;
                auto wave = 0.5f + 0.5f * std::cos (angle * (float) flutes);
                auto r = skirtRadius - fluteDepth * (1.0f - std::pow (wave, 0.35f));
                auto p = onCircle (c, r, angle);
                i == 0 ? skirt.startNewSubPath (p) : skirt.lineTo (p);
            }
            skirt.closeSubPath();

            juce::ColourGradient body (Colour (0xff2f2f2f), c.x, c.y, Colour (0xff141414), c.x + skirtRadius, c.y, true);
            body.addColour (ringOuter / skirtRadius, Colour (0xff2a2a2a));
            g.setGradientFill (body);
            g.fillPath (skirt);

            // Each flute catches light on one flank.
            for (int i = 0; i < flutes; ++i)
            {
                auto angle = ((float) i + 0.5f) / (float) flutes * 2.0f * pi;
                Path flank;
                auto half = pi / (float) flutes * 0.45f;
                flank.startNewSubPath (onCircle (c, ringOuter + 6.0f, angle - half));
                flank.lineTo (onCircle (c, skirtRadius, angle - half));
                flank.lineTo (onCircle (c, skirtRadius, angle + half * 0.2f));
                flank.lineTo (onCircle (c, ringOuter + 6.0f, angle + half * 0.2f));
                flank.closeSubPath();
                g.setColour (juce::Colours::white.withAlpha (0.07f));
                g.fillPath (flank);
            }

            g.setColour (juce::Colours::black.withAlpha (0.6f));
            g.strokePath (skirt, juce::PathStrokeType (1.5f));

            // The polished ring, bevelled on both sides.
            juce::ColourGradient ring (Colour (0xffc9c7c0), c.x, c.y, Colour (0xff77746e), c.x + ringOuter, c.y, true);
            ring.addColour (ringInner / ringOuter, Colour (0xffb3b0a8));
            ring.addColour ((ringInner + 5.0f) / ringOuter, Colour (0xffe3e0d8));
            g.setGradientFill (ring);
            g.fillEllipse (Rectangle<float> (ringOuter * 2.0f, ringOuter * 2.0f).withCentre (c));

            juce::ColourGradient top (Colour (0xff303030), c.x, c.y, Colour (0xff1b1b1b), c.x + ringInner, c.y, true);
            g.setGradientFill (top);
            g.fillEllipse (Rectangle<float> (ringInner * 2.0f, ringInner * 2.0f).withCentre (c));
            g.setColour (juce::Colours::black.withAlpha (0.7f));
            g.drawEllipse (Rectangle<float> (ringInner * 2.0f, ringInner * 2.0f).withCentre (c), 2.0f);
        }

        // Spun finish: fine concentric rings on the top and the polished ring.
        {
            juce::Random random (21);
            constexpr float ringsPerPixel = 1.5f;
            std::vector<float> rings ((size_t) (ringOuter * ringsPerPixel) + 2);
            for (auto& v : rings)
                v = random.nextFloat() - 0.5f;

            shade (image, image.getBounds(), [&] (int x, int y)
            {
                auto r = Point<float> ((float) x + 0.5f, (float) y + 0.5f).getDistanceFrom (c);
                if (r >= ringOuter)
                    return 0.0f;
                auto position = r * ringsPerPixel;
                auto index = (size_t) position;
                auto value = juce::jmap (position - (float) index, rings[index], rings[index + 1]);
                return value * (r < ringInner ? 9.0f : 14.0f) / 255.0f;
            });
        }

        {
            Graphics g (image);

            // The pointer: a cream line on the top, a notch through the skirt,
            // both straight up from the centre.
            auto pointerColour = cream;
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            g.drawLine (c.x, c.y - 40.0f, c.x, c.y - ringInner + 10.0f, 14.0f);
            g.setColour (pointerColour);
            Path line;
            line.addRoundedRectangle (Rectangle<float>::leftTopRightBottom (c.x - 5.0f, c.y - ringInner + 12.0f, c.x + 5.0f, c.y - 40.0f), 5.0f);
            g.fillPath (line);

            Path notch;
            notch.addRoundedRectangle (Rectangle<float>::leftTopRightBottom (c.x - 4.5f, c.y - skirtRadius + 4.0f, c.x + 4.5f, c.y - ringOuter - 6.0f), 3.0f);
            g.fillPath (notch);
        }

        return image;
    }

    //==========================================================================
    // The fader cap, 105 x 105 with the cap in the middle: black, ribbed, with
    // a cream line across its centre, the line the scale is read against.
    Image drawThumb()
    {
        constexpr int size = 105;
        Image image (Image::ARGB, size, size, true);
        Graphics g (image);

        auto cap = Rectangle<float> (66.0f, 40.0f).withCentre ({ 52.5f, 52.5f });

        juce::DropShadow (juce::Colours::black.withAlpha (0.75f), 7, { 0, 5 }).drawForRectangle (g, cap.toNearestInt());

        Path body;
        body.addRoundedRectangle (cap, 4.0f);

        // Two faces meeting at the centre line, the upper one turned to the light.
        juce::ColourGradient faces (Colour (0xff4a4a49), 0.0f, cap.getY(), Colour (0xff0f0f0f), 0.0f, cap.getBottom(), false);
        faces.addColour (0.48, Colour (0xff262626));
        faces.addColour (0.52, Colour (0xff1a1a1a));
        g.setGradientFill (faces);
        g.fillPath (body);

        for (int i = 1; i <= 5; ++i)
        {
            auto up = cap.getY() + (float) i * 3.2f;
            auto down = cap.getBottom() - (float) i * 3.2f;
            g.setColour (juce::Colours::white.withAlpha (0.10f));
            g.drawLine (cap.getX() + 3.0f, up, cap.getRight() - 3.0f, up, 0.8f);
            g.setColour (juce::Colours::black.withAlpha (0.45f));
            g.drawLine (cap.getX() + 3.0f, down, cap.getRight() - 3.0f, down, 0.8f);
        }

        g.setColour (juce::Colours::white.withAlpha (0.25f));
        g.drawLine (cap.getX() + 3.0f, cap.getY() + 0.7f, cap.getRight() - 3.0f, cap.getY() + 0.7f, 1.0f);
        g.setColour (juce::Colours::black);
        g.strokePath (body, juce::PathStrokeType (1.0f));

        g.setColour (cream);
        g.fillRect (Rectangle<float> (cap.getX() + 2.0f, 51.25f, cap.getWidth() - 4.0f, 2.5f));

        return image;
    }

    //==========================================================================
    // The meter's needle, 500 x 500: a tapered black blade whose tip lies on
    // the scale's line, with a red tail, its centre line on the reading row.
    // It spans only the card's middle columns, clear of the numerals and the
    // legend (see meterScaleX).
    Image drawNeedle()
    {
        constexpr int size = 500;
        Image image (Image::ARGB, size, size, true);

        const float tipX = needleX (needleTipX), tailX = needleX (needleTailX);
        constexpr float tipHalf = 5.0f, tailHalf = 14.0f;
        constexpr float y = needleReadingRow;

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

    //==========================================================================
    bool writePng (const Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream out (file);

        if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, out))
            return false;

        out.flush();
        return out.getStatus().wasOk();
    }

    int drawAll (const juce::File& outputFolder, const juce::File& fontFolder)
    {
        Fonts fonts { loadTypeface (fontFolder, "URWGothic-Book.otf"),
                      loadTypeface (fontFolder, "URWGothic-Demi.otf"),
                      loadTypeface (fontFolder, "Z003-MediumItalic.otf") };

        if (fonts.book == nullptr || fonts.demi == nullptr || fonts.script == nullptr)
        {
            std::cerr << "The URW fonts are missing in " << fontFolder.getFullPathName()
                      << " (Debian package fonts-urw-base35)\n";
            return 1;
        }

        outputFolder.createDirectory();

        const std::pair<const char*, Image> pictures[] = { { "sfondo.png",     drawBackground (fonts) },
                                                           { "pomello.png",    drawKnob() },
                                                           { "slider.png",     drawThumb() },
                                                           { "lancettina.png", drawNeedle() } };

        for (auto& [name, image] : pictures)
        {
            auto file = outputFolder.getChildFile (name);

            if (! writePng (image, file))
            {
                std::cerr << "Could not write " << file.getFullPathName() << "\n";
                return 1;
            }

            std::cout << file.getFullPathName() << ": " << file.getSize() << " bytes\n";
        }

        return 0;
    }

    //==========================================================================
    // The editor as the widgets will draw it: the background at half size, the
    // knob turned about the centre of its 196 x 196 area, the thumb at its
    // travel's proportion, the needle 100 x 100 at its level, clipped to the meter.
    int preview (const juce::File& target, float knob, float slider, float meter, const juce::File& pictureFolder)
    {
        auto load = [&] (const char* name) { return juce::ImageFileFormat::loadFrom (pictureFolder.getChildFile (name)); };
        auto background = load ("sfondo.png"), knobFace = load ("pomello.png"), thumb = load ("slider.png"), needle = load ("lancettina.png");

        if (! background.isValid() || ! knobFace.isValid() || ! thumb.isValid() || ! needle.isValid())
        {
            std::cerr << "The four pictures are not all in " << pictureFolder.getFullPathName() << "\n";
            return 1;
        }

        Image editor (Image::ARGB, 800, 600, true);
        Graphics g (editor);
        g.setImageResamplingQuality (Graphics::highResamplingQuality);
        g.drawImage (background, { 0.0f, 0.0f, 800.0f, 600.0f }, juce::RectanglePlacement::stretchToFit);

        {
            auto iw = (float) knobFace.getWidth(), ih = (float) knobFace.getHeight();
            constexpr float area = 196.0f;
            auto angle = knob * knobSweep + knobStartAngle;
            g.drawImageTransformed (knobFace, juce::AffineTransform::translation (-iw * 0.5f, -ih * 0.5f)
                                                  .scaled (area / iw, area / ih)
                                                  .rotated (angle)
                                                  .translated (150.0f + 2.0f + area * 0.5f, 278.0f + 2.0f + area * 0.5f));
        }

        {
            constexpr float sliderLeft = 582.0f, sliderTop = 83.0f, width = 105.0f, height = 425.0f;
            auto yBottom = (height - 52.5f) - 8.0f;
            auto centreY = yBottom - slider * (yBottom - 60.5f);
            g.drawImage (thumb, { sliderLeft + width * 0.5f - 52.5f, sliderTop + centreY - 52.5f, 105.0f, 105.0f },
                         juce::RectanglePlacement::stretchToFit);
        }

        {
            Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (meterArea.toNearestInt());
            g.drawImage (needle, { meterArea.getX(), meterArea.getY() - 38.0f + meter * meterArea.getHeight(), 100.0f, 100.0f },
                         juce::RectanglePlacement::stretchToFit);
        }

        // The two text lines in the font the editor's labels ask for: bold
        // Consolas where the system has it; elsewhere JUCE 7 falls back to a
        // regular, proportional face and ignores the bold flag, here as there.
        g.setColour (Colour (0xff555555));
        g.setFont (juce::Font ("Consolas", 16.0f, juce::Font::bold));
        g.drawText ("factor = " + juce::String (knob, 3), Rectangle<int> (163, 118, 235, 32).reduced (5, 1), juce::Justification::centredLeft, false);
        g.drawText ("threshold = " + juce::String (slider * 48.0f - 48.0f, 2) + " dB", Rectangle<int> (163, 148, 235, 28).reduced (5, 1),
                    juce::Justification::centredLeft, false);

        return writePng (editor, target) ? 0 : 1;
    }
}

//==============================================================================
int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    auto current = juce::File::getCurrentWorkingDirectory();

    if (args.size() >= 5 && args[0] == "--preview")
        return preview (current.getChildFile (args[1]), args[2].getFloatValue(), args[3].getFloatValue(), args[4].getFloatValue(),
                        current.getChildFile (args.size() > 5 ? args[5] : juce::String ("resources")));

    if (args.size() == 1 || args.size() == 2)
        return drawAll (current.getChildFile (args[0]),
                        args.size() == 2 ? current.getChildFile (args[1])
                                         : juce::File ("/usr/share/fonts/opentype/urw-base35"));

    std::cerr << "usage: draw_pictures <output folder> [<font folder>]\n"
                 "       draw_pictures --preview <file.png> <knob 0..1> <slider 0..1> <meter 0..1> [<picture folder>]\n";
    return 2;
}
