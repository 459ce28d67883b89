#include "Pictures.h"

namespace pictures
{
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
}
