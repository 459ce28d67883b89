/*
 * Builds the background picture in layers, so the order of the calls decides what covers what.
 * drawPanel fills a gradient, lets two ValueNoise fields vary its brightness through shade, then
 * draws edge, lettering, plates, scales and screws over it, and ends with grain on the whole
 * image. The Graphics passes work in editor points under a scale transform, while shade hands its
 * callback image pixels. The tick marks get their places from the shared layout constants through
 * meterY, sliderY or an angle on the knob's sweep, so marks and moving parts agree only while both
 * use those constants. Fixed seeds make the random parts repeatable.
 */
#include "Pictures.h"

// The panel, sfondo.png: the enamel, the lettering, the readout plate, the
// knob's and the fader's scales, the meter's card and the screws, drawn in
// editor points at twice the editor's size.

namespace pictures
{
    //==========================================================================
    // Smooth random field in 0..1 on a lattice of the given cell size.
    class ValueNoise
    {
    public:
        // cellSize is the distance between lattice points in the units later passed to at. It must
        // not be zero, because at divides by it.
        ValueNoise (int seed, float cellSize) : cell (cellSize)
        {
            juce::Random random (seed);

            for (auto& v : lattice)
                v = random.nextFloat();
        }

        // Blends the four lattice values around the point, first across the upper and lower pair,
        // then down between the two results. With a cell of 90, x = 135 becomes 1.5, so columns 1
        // and 2 count half each. A blend of values in 0..1 stays in 0..1.
        float at (float x, float y) const
        {
            x /= cell;
            y /= cell;
            // floor, not a plain cast, keeps the fractions in 0..1 left of and above the origin:
            // -0.3 gives cell -1 and fraction 0.7, where a cast would give cell 0 and fraction
            // -0.3.
            auto xi = (int) std::floor (x), yi = (int) std::floor (y);
            auto fx = smooth (x - (float) xi), fy = smooth (y - (float) yi);
            auto top    = juce::jmap (fx, value (xi, yi),     value (xi + 1, yi));
            auto bottom = juce::jmap (fx, value (xi, yi + 1), value (xi + 1, yi + 1));
            return juce::jmap (fy, top, bottom);
        }

    private:
        // The field repeats after 64 cells, so a cell of 14 pixels gives a pattern that recurs
        // every 896 pixels.
        static constexpr int size = 64;
        float lattice[size * size];
        float cell;

        // Eases the fraction so that its slope is zero at 0 and 1; neighbouring cells then meet
        // without a visible crease. 0.25 becomes 0.15625, while 0, 0.5 and 1 stay as they are.
        static float smooth (float t)  { return t * t * (3.0f - 2.0f * t); }

        float value (int x, int y) const
        {
            // Wraps both indices into 0..63. The remainder of a negative number is negative in
            // C++, hence the added size: -1 gives -1, then 63; 64 gives 0, then 64, then 0 again.
            return lattice[((y % size + size) % size) * size + (x % size + size) % size];
        }
    };

    // Shifts each pixel's brightness by its own random step of at most amount / 255 either way.
    // Each callback takes the next number of one sequence, so the pattern depends on the area and
    // on the order in which shade visits it, not on the seed alone.
    static void addGrain (Image& image, Rectangle<int> area, float amount, int seed)
    {
        juce::Random random (seed);
        shade (image, area, [&] (int, int) { return (random.nextFloat() - 0.5f) * 2.0f * amount / 255.0f; });
    }

    //==========================================================================
    static void drawScrew (Graphics& g, Point<float> centre, float radius, float slotAngle)
    {
        // slotAngle is in radians from the horizontal; because y grows downwards, a positive angle
        // turns the slot clockwise.
        Path head;
        head.addEllipse (Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));

        // countersink in the panel, then the domed head
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.fillEllipse (Rectangle<float> (radius * 2.0f + 2.4f, radius * 2.0f + 2.4f).withCentre (centre));
        g.setColour (juce::Colours::white.withAlpha (0.10f));
        // Moved down by 0.4, the faint ring shows mostly under the screw, as a lit lower lip of
        // the countersink.
        g.drawEllipse (Rectangle<float> (radius * 2.0f + 2.6f, radius * 2.0f + 2.6f).withCentre (centre + Point<float> (0.0f, 0.4f)), 0.6f);

        // A radial gradient: the first point, up and to the left, is the bright centre, and the
        // distance to the second sets how far it takes to reach the dark metal.
        juce::ColourGradient metal (Colour (0xffd6d3cc), centre.x - radius * 0.45f, centre.y - radius * 0.55f,
                                    Colour (0xff55524d), centre.x + radius * 0.6f, centre.y + radius * 0.9f, true);
        metal.addColour (0.45, Colour (0xff9d9a93));
        g.setGradientFill (metal);
        g.fillPath (head);

        // Half the slot's length, as the slot is drawn from centre - direction to centre +
        // direction. For a radius of 7 it reaches 5.46 each way and stays inside the head.
        auto direction = Point<float> (std::cos (slotAngle), std::sin (slotAngle)) * (radius * 0.78f);
        const Point<float> highlightOffset { 0.0f, 0.5f };
        g.setColour (juce::Colours::white.withAlpha (0.35f));
        // The light line goes first; the dark slot then covers all but its lower edge. Swapped,
        // the highlight would lie across the slot.
        g.drawLine ({ centre - direction + highlightOffset, centre + direction + highlightOffset }, radius * 0.32f);
        g.setColour (Colour (0xff2a2824));
        g.drawLine ({ centre - direction, centre + direction }, radius * 0.3f);
    }

    // A shadow thrown inside a hole by the hole's upper rim.
    static void drawInnerShadow (Graphics& g, const Path& hole, float depth, float strength)
    {
        // Restores the caller's clip on return; without it everything drawn afterwards would be
        // confined to the hole.
        Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (hole);

        Path rim;
        // The shadow is cast by a frame around the hole. Its 40 point margin keeps the shadow of
        // the frame's own outer edge away from the opening.
        rim.addRectangle (hole.getBounds().expanded (40.0f));
        rim.addPath (hole);
        // Even-odd filling leaves the hole open in the rectangle whichever way the two outlines
        // run.
        rim.setUsingNonZeroWinding (false);

        // depth sets both blur and offset: 4 gives a blur radius of 6 and a shift of 2 downwards,
        // which makes the shadow heaviest under the upper rim.
        juce::DropShadow (juce::Colours::black.withAlpha (strength), juce::roundToInt (depth * 1.5f),
                          { 0, juce::roundToInt (depth * 0.6f) }).drawForPath (g, rim);
    }

    //==========================================================================
    static void drawReadoutPlate (Graphics& g)
    {
        // The plate is 24 points wider and 20 higher than the readout area, which leaves room for
        // the inner border, 3 points in from the edge.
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

    static void drawKnobScale (Graphics& g, const Fonts& fonts)
    {
        const auto knobCentre = EditorLayout::knobCentre;
        constexpr auto knobStartAngle = EditorLayout::knobStartAngle, knobSweep = EditorLayout::knobSweep;

        // The knob's cast shadow and the shallow well it sits in.
        Path well;
        well.addEllipse (Rectangle<float> (204.0f, 204.0f).withCentre (knobCentre));
        g.setColour (juce::Colours::black.withAlpha (0.25f));
        g.fillPath (well);
        Path knobOutline;
        knobOutline.addEllipse (Rectangle<float> (192.0f, 192.0f).withCentre (knobCentre));
        // Only the shadow of this outline is painted, not the disc itself; the knob is expected to
        // sit on top.
        juce::DropShadow (juce::Colours::black.withAlpha (0.8f), 10, { 0, 6 }).drawForPath (g, knobOutline);
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.drawEllipse (Rectangle<float> (206.0f, 206.0f).withCentre (knobCentre + Point<float> (0.0f, 0.6f)), 0.8f);

        // Lies outside the well, whose lit rim has a radius of 103. Long ticks end at 117, short
        // of the labels centred at 129.
        constexpr float tickInner = 107.0f;

        // The sweep's arc, then a tick every 0.05 and a longer one every 0.1.
        Path arc;
        // JUCE measures these angles clockwise from the top, and onCircle has to do the same for
        // the ticks below to land on the arc.
        arc.addCentredArc (knobCentre.x, knobCentre.y, tickInner, tickInner, 0.0f,
                           knobStartAngle, knobStartAngle + knobSweep, true);
        g.setColour (juce::Colours::black.withAlpha (0.3f));
        g.strokePath (arc, juce::PathStrokeType (1.1f), juce::AffineTransform::translation (0.0f, 0.6f));
        g.setColour (cream);
        g.strokePath (arc, juce::PathStrokeType (1.1f));

        auto labelFont = font (fonts.demi, 14.0f);

        for (int step = 0; step <= 20; ++step)
        {
            // Twenty steps cover the sweep: step 3 stands for 0.15 and gets a short tick, step 14
            // for 0.7 and gets a long one with a label.
            auto proportion = (float) step / 20.0f;
            auto angle = knobStartAngle + proportion * knobSweep;
            auto major = step % 2 == 0;
            auto outer = tickInner + (major ? 10.0f : 5.5f);
            printLine (g, onCircle (knobCentre, tickInner, angle), onCircle (knobCentre, outer, angle),
                       major ? 1.6f : 1.0f, cream);

            if (major)
            {
                // The ends are spelled out because the general form would give ".0" and ".10".
                // Only even steps come here, so step / 2 loses nothing: 14 gives ".7".
                auto text = step == 0 ? juce::String ("0")
                          : step == 20 ? juce::String ("1")
                                       : "." + juce::String (step / 2);
                print (g, placeText (text, labelFont, onCircle (knobCentre, 129.0f, angle)), cream);
            }
        }

        print (g, placeText ("FACTOR", font (fonts.demi, 13.0f, 0.22f), knobCentre + Point<float> (0.0f, 108.5f)), cream);
        // MORE belongs to the 0 end of the sweep and LESS to the 1 end, each 14 points below its
        // number.
        print (g, placeText ("MORE", font (fonts.book, 9.0f, 0.2f), onCircle (knobCentre, 129.0f, knobStartAngle) + Point<float> (0.0f, 14.0f)), cream.withAlpha (0.8f));
        print (g, placeText ("LESS", font (fonts.book, 9.0f, 0.2f), onCircle (knobCentre, 129.0f, knobStartAngle + knobSweep) + Point<float> (0.0f, 14.0f)), cream.withAlpha (0.8f));
    }

    // 0 dB is at the top of the meter area and the full scale at its bottom, so larger changes
    // read lower. Nothing is clamped: a value beyond the scale lands outside the area.
    static float meterY (float changeDb)    { return meterArea.getY() + meterArea.getHeight() * changeDb / meterFullScaleDb; }
    // Runs the other way from meterY: 0 dB gives sliderTopY and -sliderRangeDb gives
    // sliderBottomY.
    static float sliderY (float thresholdDb) { return sliderBottomY - (thresholdDb + sliderRangeDb) / sliderRangeDb * (sliderBottomY - sliderTopY); }

    static void drawMeter (Graphics& g, const Fonts& fonts)
    {
        // The card extends 8 points past the meter area at both ends, so the ticks and numerals at
        // the scale's ends are not cut by the window. The scale itself still follows meterArea,
        // not face.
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
        // Starts half a point right of the scale line's centre, which is exactly the edge of that
        // one point wide line.
        g.fillRect (Rectangle<float>::leftTopRightBottom (meterScaleX + 0.5f, meterY (18.0f), meterScaleX + 3.5f, meterY (meterFullScaleDb)));

        g.setColour (cardInk);
        g.drawLine (meterScaleX, meterY (0.0f), meterScaleX, meterY (meterFullScaleDb), 1.0f);

        auto numberFont = font (fonts.demi, 12.0f);

        for (int db = 0; db <= (int) meterFullScaleDb; ++db)
        {
            auto y = meterY ((float) db);
            // Multiples of 6 are tested first, since they are multiples of 3 too: 12 gets 14
            // points, 9 gets 9 and 10 gets 5.
            auto length = db % 6 == 0 ? 14.0f : db % 3 == 0 ? 9.0f : 5.0f;
            auto ink = db >= 18 ? signalRed.darker (0.3f) : cardInk;
            g.setColour (ink);
            g.drawLine (meterScaleX - length, y, meterScaleX, y, db % 3 == 0 ? 1.2f : 0.8f);

            // The numeral is filled in the ink just set for its tick, so from 18 on it is red as
            // well.
            if (db % 6 == 0)
                g.fillPath (placeText (juce::String (db), numberFont, { meterNumeralsRight, y }, Across::right));
        }

        // The legend along the card's right edge, reading upwards.
        {
            // Keeps the rotation to the legend; the shadow and the sheen below need the upright
            // coordinates again.
            Graphics::ScopedSaveState saved (g);
            auto legendCentre = Point<float> (meterLegendX, meterArea.getCentreY() + 18.0f);
            // A quarter turn anticlockwise about the legend's own centre, so the text can be
            // placed at that same point and stays there.
            g.addTransform (juce::AffineTransform::rotation (-pi * 0.5f, legendCentre.x, legendCentre.y));
            g.setColour (cardInk.withAlpha (0.75f));
            g.fillPath (placeText ("LEVEL CHANGE  dB", font (fonts.demi, 9.5f, 0.2f), legendCentre));
        }

        // Comes after the scale and the legend so that the rim's shadow falls on the print as well
        // as on the card.
        drawInnerShadow (g, window, 5.0f, 0.55f);

        // Glass: a faint diagonal sheen over the card.
        {
            Graphics::ScopedSaveState saved (g);
            // The sheen's upper right corner lies 10 points above the card, so without this clip
            // it would spill onto the bezel.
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

    static void drawSliderScale (Graphics& g, const Fonts& fonts)
    {
        // The slot runs 16 points beyond the travel at either end, hence the 32 added to the
        // height.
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

        // Seventeen ticks, 3 dB apart, from 0 down to -48; they fill the slider's travel exactly
        // when sliderRangeDb is 48.
        for (int step = 0; step <= 16; ++step)
        {
            auto db = -3.0f * (float) step;
            auto y = sliderY (db);
            auto major = step % 2 == 0;
            auto length = major ? 10.0f : 6.0f;
            // Left ticks share their inner end at 598 and right ticks theirs at 672, so the longer
            // ones grow outwards: on the left a major tick spans 588 to 598, a minor one 592 to
            // 598.
            printLine (g, { leftTicks + 10.0f - length, y }, { leftTicks + 10.0f, y }, major ? 1.4f : 0.9f, cream);
            printLine (g, { rightTicks, y }, { rightTicks + length, y }, major ? 1.4f : 0.9f, cream);

            if (major)
            {
                // Zero is handled apart so that it gets no minus sign. Step 4 is -12 dB: the sign
                // is put in front of the positive number 12.
                auto text = step == 0 ? juce::String ("0")
                                      : juce::String::charToString (minusSign) + juce::String ((int) -db);
                print (g, placeText (text, numberFont, { rightTicks + 16.0f, y }, Across::left), cream);
            }
        }

        print (g, placeText ("THRESHOLD", font (fonts.demi, 13.0f, 0.22f), { sliderX, 486.5f }), cream);
        print (g, placeText ("dB", font (fonts.book, 11.0f, 0.1f), { rightTicks + 16.0f, sliderTopY - 27.5f }, Across::left), cream.withAlpha (0.85f));
    }

    // A groove cut into the enamel: dark on its upper side, lit on its lower.
    static void engraveLine (Graphics& g, Point<float> from, Point<float> to)
    {
        // Shifted both right and down, so the lit edge shows beside upright grooves as well as
        // under level ones. The dark line is drawn second and covers the overlap.
        const Point<float> lit { 0.7f, 0.7f };
        g.setColour (juce::Colours::white.withAlpha (0.09f));
        g.drawLine ({ from + lit, to + lit }, 1.0f);
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.drawLine ({ from, to }, 1.0f);
    }

    static void drawLettering (Graphics& g, const Fonts& fonts)
    {
        print (g, placeText ("Brenmoor3", font (fonts.demi, 44.0f, 0.02f), { 42.0f, 44.5f }, Across::left), cream);
        printLine (g, { 42.0f, 80.0f }, { 398.0f, 80.0f }, 1.0f, cream.withAlpha (0.7f));
        print (g, placeText ("THRESHOLD EXPANDER", font (fonts.book, 11.0f, 0.3f), { 42.0f, 90.5f }, Across::left), cream.withAlpha (0.85f));

        print (g, placeText ("Dapplestone", font (fonts.script, 30.0f), { 761.0f, 547.0f }, Across::right), cream);
    }

    Image drawPanel (const Fonts& fonts)
    {
        constexpr int width = EditorLayout::editorWidth, height = EditorLayout::editorHeight;
        Image image (Image::ARGB, (int) (width * backgroundScale), (int) (height * backgroundScale), true);

        {
            // The block ends this Graphics before shade touches the pixels, so the gradient is
            // finished by then.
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
            // Centred on zero, so the enamel's average tone hardly moves: the slow field adds up
            // to 3.5 / 255 either way and the fine one up to 1.5 / 255. Lettering and plates come
            // later and stay free of the mottle.
            return ((mottle.at ((float) x, (float) y) - 0.5f) * 7.0f + (fine.at ((float) x, (float) y) - 0.5f) * 3.0f) / 255.0f;
        });

        {
            Graphics g (image);
            // A new Graphics starts without a transform, so the scale has to be set again before
            // drawing in editor points.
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
            // Clear at (400, 280) and at full strength about 512 points away, the distance to the
            // gradient's second point. Drawn before the lettering and the scales, it darkens only
            // the enamel and its edge.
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

        // Last, so the grain lies over print, plates and screws alike, and outside the block, once
        // that Graphics is gone.
        addGrain (image, image.getBounds(), 3.0f, 13);
        return image;
    }
}
