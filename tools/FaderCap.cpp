#include "Pictures.h"

namespace pictures
{
    // The fader cap, 105 x 105 with the cap in the middle: black, ribbed, with
    // a cream line across its centre, the line the scale is read against. The
    // slider draws the picture at its own size, the thumb's.
    Image drawFaderCap()
    {
        constexpr int size = (int) EditorLayout::thumbSize;
        constexpr float middle = EditorLayout::halfThumb;
        Image image (Image::ARGB, size, size, true);
        Graphics g (image);

        auto cap = Rectangle<float> (66.0f, 40.0f).withCentre ({ middle, middle });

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
        g.fillRect (Rectangle<float> (cap.getX() + 2.0f, middle - 1.25f, cap.getWidth() - 4.0f, 2.5f));

        return image;
    }
}
