#include "editor/VintageKnob.h"
#include "WidgetHelpers.h"

#include <gtest/gtest.h>

namespace
{
    using Knob = WithPicture<VintageKnob>;

    // The real face's size, blue, with a round red mark of radius 20 centred
    // at (200, 20), just below the middle of its top edge. The mark fades out
    // smoothly toward its rim, so the resampled mark's centre is found to a
    // small fraction of a pixel. It lies 180 of the face's 200 pixels out from
    // the face's centre, so it lands nine tenths of the way from the knob's
    // centre to wherever the top-centre point (200, 0) lands.
    juce::Image markedFace()
    {
        return makePicture (400, 400, [] (int x, int y)
        {
            const auto dx = (float) x + 0.5f - 200.0f, dy = (float) y + 0.5f - 20.0f;
            const auto fall = juce::jmax (0.0f, 1.0f - (dx * dx + dy * dy) / 400.0f);
            return juce::Colours::blue.interpolatedWith (juce::Colours::red, fall * fall);
        });
    }

    // The knob as the editor will bind it to the factor.
    void showFactor (Knob& knob, double value)
    {
        knob.setRange (0.0, 1.0, 0.001);
        knob.setValue (value, juce::dontSendNotification);
    }

    // Where the mark is drawn: the centre of its red, weighted by how much of
    // each pixel it covers.
    juce::Point<double> markCentre (const juce::Image& canvas)
    {
        double sumX = 0.0, sumY = 0.0, weight = 0.0;

        for (int y = 0; y < canvas.getHeight(); ++y)
        {
            for (int x = 0; x < canvas.getWidth(); ++x)
            {
                const double red = pixel (canvas, x, y).getRed();
                sumX += red * (x + 0.5);
                sumY += red * (y + 0.5);
                weight += red;
            }
        }

        return weight > 0.0 ? juce::Point<double> (sumX / weight, sumY / weight)
                            : juce::Point<double> (-1.0, -1.0);
    }

    // In pixels: the worked positions are rounded to hundredths, and the
    // renderer's resampling moves the found centre by a few thousandths.
    constexpr double markTolerance = 0.02;
}

//==============================================================================
TEST (VintageKnob, IsARotaryDragKnobTurningFromFiveToElevenQuarterPi)
{
    Knob knob;

    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);

    const auto rotary = knob.getRotaryParameters();
    EXPECT_EQ (rotary.startAngleRadians, (float) (juce::MathConstants<double>::pi * 5.0 / 4.0));
    EXPECT_EQ (rotary.endAngleRadians, (float) (juce::MathConstants<double>::pi * 11.0 / 4.0));
    EXPECT_TRUE (rotary.stopAtEnd);
}

// The real face (ControlTests.cpp checks that it is the embedded one), upright
// at mid-range, fills the area inside the 2-pixel margin and leaves the margin
// clear.
TEST (VintageKnob, RealFaceFillsTheAreaInsideTheMargin)
{
    Knob knob;
    knob.setSize (200, 200);
    showFactor (knob, 0.5);
    const auto canvas = render (knob);

    int inked = 0;

    for (int y = 0; y < 200; ++y)
    {
        for (int x = 0; x < 200; ++x)
        {
            const bool inMargin = x < 2 || y < 2 || x >= 198 || y >= 198;

            if (inMargin)
                EXPECT_EQ (pixel (canvas, x, y).getAlpha(), 0) << x << ", " << y;
            else
                inked += pixel (canvas, x, y).getAlpha() > 0 ? 1 : 0;
        }
    }

    EXPECT_GT (inked, 196 * 196 / 2);
}

//==============================================================================
// The face's top-centre point, (200, 0), at each position of a 200 x 200 knob:
// the face is scaled by 0.49 and turned about (100, 100).
TEST (VintageKnob, TurnsTheFaceByTheValue)
{
    struct Row { double value; juce::Point<double> topCentre; };

    const Row rows[] = {
        { 0.0,  { 30.70, 169.30 } },    // 5π/4
        { 0.25, { 9.46, 62.50 } },      // 13π/8
        { 0.5,  { 100.0, 2.0 } },       // just short of 2π: upright
        { 0.75, { 190.54, 62.50 } },    // 19π/8
        { 1.0,  { 169.30, 169.30 } },   // 11π/4
    };

    const juce::Point<double> centre (100.0, 100.0);

    for (auto& row : rows)
    {
        SCOPED_TRACE (row.value);
        Knob knob (markedFace());
        knob.setSize (200, 200);
        showFactor (knob, row.value);

        const auto expected = centre + (row.topCentre - centre) * 0.9;
        const auto found = markCentre (render (knob));

        EXPECT_NEAR (found.x, expected.x, markTolerance);
        EXPECT_NEAR (found.y, expected.y, markTolerance);
    }
}

// The face is drawn into the knob's area less a 2-pixel margin, whatever its
// shape; five pixels leave an area one pixel wide, and fewer leave none.
TEST (VintageKnob, UprightFaceCoversExactlyTheAreaInsideTheMargin)
{
    struct Row { int width, height; juce::Rectangle<int> covered; };

    const Row rows[] = {
        { 200, 200, { 2, 2, 196, 196 } },
        { 300, 100, { 2, 2, 296, 96 } },
        { 5,   200, { 2, 2, 1, 196 } },
        { 4,   200, {} },
        { 3,   200, {} },
        { 2,   200, {} },
        { 1,   200, {} },
        { 0,   200, {} },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (testing::Message() << row.width << " x " << row.height);
        Knob knob (markedFace());
        knob.setSize (row.width, row.height);
        showFactor (knob, 0.5);

        EXPECT_TRUE (coversExactly (render (knob), row.covered));
    }
}

//==============================================================================
// A 300 x 100 knob scales the face by 0.74 across and 0.24 down, then turns
// the squashed face as a whole.
TEST (VintageKnob, NonSquareKnobStretchesTheFaceBeforeTurningIt)
{
    Knob knob (markedFace());
    knob.setSize (300, 100);

    // The mark's centre is (0, -180) from the face's centre: (0, -43.2) once
    // squashed.
    showFactor (knob, 0.5);
    auto found = markCentre (render (knob));
    EXPECT_NEAR (found.x, 150.0, markTolerance);
    EXPECT_NEAR (found.y, 6.8, markTolerance);

    // Turned by 13π/8 after the squash it lands at (110.09, 33.47); squashed
    // after the turn it would land at (26.94, 33.47).
    showFactor (knob, 0.25);
    found = markCentre (render (knob));
    EXPECT_NEAR (found.x, 110.09, markTolerance);
    EXPECT_NEAR (found.y, 33.47, markTolerance);
}
