/*
 * Turns text into outlines positioned by their visible shape, and paints those outlines and
 * straight lines over a faint shadow. A typeface read from disk is sized by font(), placeText lays
 * a string out with it and shifts the measured outline to an anchor, and print fills the result.
 * No state is kept between calls.
 */
#include "Pictures.h"

#include <limits>

namespace pictures
{
    juce::Typeface::Ptr loadTypeface (const juce::File& folder, const char* fileName)
    {
        juce::MemoryBlock data;

        // A file that can't be read gives a null pointer, not an exception.
        if (! folder.getChildFile (fileName).loadFileAsData (data))
            return {};

        return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    }

    juce::Font font (const juce::Typeface::Ptr& typeface, float height, float extraKerning)
    {
        return juce::Font (typeface).withHeight (height).withExtraKerningFactor (extraKerning);
    }

    Point<float> onCircle (Point<float> centre, float radius, float angle)
    {
        // y grows downwards, hence the minus: angle 0 gives (centre.x, centre.y - radius), the
        // top, and pi / 2 gives the rightmost point.
        return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
    }

    //==========================================================================
    // The ink of an outline: the path flattened finely, so that its curves count
    // by the points they reach and not by their control points, which
    // Path::getBounds would take in.
    static Rectangle<float> inkBounds (const Path& outline)
    {
        // The box starts inside out, so the first segment sets all four edges. With no segments,
        // as for blank text, left stays above right and an empty rectangle is returned.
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

    Path placeText (const juce::String& text, const juce::Font& f, Point<float> anchor, Across across)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (f, text, 0.0f, 0.0f);

        Path outline;
        glyphs.createPath (outline);

        auto ink = inkBounds (outline);
        auto x = across == Across::left ? ink.getX() : across == Across::right ? ink.getRight() : ink.getCentreX();
        // Ink spanning x 2 to 10, anchored right at 489, moves by 479.
        outline.applyTransform (juce::AffineTransform::translation (anchor.x - x, anchor.y - ink.getCentreY()));
        return outline;
    }

    void print (Graphics& g, const Path& text, Colour ink)
    {
        // The shadow goes first so that the ink covers all but its lower edge.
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
}
