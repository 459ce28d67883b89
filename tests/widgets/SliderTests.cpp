#include "editor/VintageSlider.h"
#include "WidgetHelpers.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
    using Fader = WithPicture<VintageSlider>;

    // The real thumb's size, opaque, every pixel's colour telling where in
    // the thumb it is.
    juce::Colour thumbColourAt (int x, int y)
    {
        return juce::Colour ((juce::uint8) (x * 2), (juce::uint8) (y * 2), (juce::uint8) 200);
    }

    juce::Image markedThumb()
    {
        return makePicture (105, 105, thumbColourAt);
    }

    // The slider as the editor will bind it to the threshold.
    void showThreshold (Fader& fader, double valueDb)
    {
        fader.setRange (-48.0, 0.0, 0.01);
        fader.setValue (valueDb, juce::dontSendNotification);
    }

    // True when the thumb is copied pixel for pixel with its top-left corner
    // at the given point, and nothing else is drawn.
    ::testing::AssertionResult thumbDrawnAt (const juce::Image& canvas, const juce::Image& thumb, int left, int top)
    {
        for (int y = 0; y < canvas.getHeight(); ++y)
        {
            for (int x = 0; x < canvas.getWidth(); ++x)
            {
                const bool inThumb = x >= left && x < left + 105 && y >= top && y < top + 105;
                const auto expected = inThumb ? thumb.getPixelAt (x - left, y - top) : juce::Colours::transparentBlack;

                if (canvas.getPixelAt (x, y) != expected)
                    return ::testing::AssertionFailure() << canvas.getPixelAt (x, y).toDisplayString (true)
                                                         << " at (" << x << ", " << y << ")";
            }
        }

        return ::testing::AssertionSuccess();
    }
}

//==============================================================================
TEST (VintageSlider, IsALinearVerticalSlider)
{
    const juce::Slider plain;
    Fader fader;

    EXPECT_EQ (fader.getSliderStyle(), juce::Slider::LinearVertical);

    // A slider, not a knob: the framework's rotary parameters stand.
    const auto rotary = fader.getRotaryParameters();
    const auto plainRotary = plain.getRotaryParameters();
    EXPECT_EQ (rotary.startAngleRadians, plainRotary.startAngleRadians);
    EXPECT_EQ (rotary.endAngleRadians, plainRotary.endAngleRadians);
    EXPECT_EQ (rotary.stopAtEnd, plainRotary.stopAtEnd);
}

//==============================================================================
// In the editor's 105 x 425 slider the thumb travels 304 pixels, from 8 above
// the bottom edge to 8 below the top, and is drawn 1:1: the marked thumb, and
// the real one (ControlTests.cpp checks that it is the embedded one) with its
// transparent surround.
TEST (VintageSlider, MovesTheThumbUpWithTheValue)
{
    struct Row { double valueDb; int top; };
    const Row rows[] = { { -48.0, 312 }, { -24.0, 160 }, { -12.0, 84 }, { 0.0, 8 } };

    for (auto& row : rows)
    {
        for (const auto marked : { true, false })
        {
            SCOPED_TRACE (testing::Message() << row.valueDb << " dB, " << (marked ? "marked" : "real") << " thumb");
            auto fader = marked ? std::make_unique<Fader> (markedThumb()) : std::make_unique<Fader>();
            fader->setSize (105, 425);
            showThreshold (*fader, row.valueDb);

            EXPECT_TRUE (thumbDrawnAt (render (*fader), fader->image, 0, row.top));
        }
    }
}

TEST (VintageSlider, SliderOneHundredAndTwentyOnePixelsHighHasNoTravel)
{
    for (auto valueDb : { -48.0, -24.0, 0.0 })
    {
        SCOPED_TRACE (valueDb);
        Fader fader (markedThumb());
        fader.setSize (105, 121);
        showThreshold (fader, valueDb);

        EXPECT_TRUE (thumbDrawnAt (render (fader), fader.image, 0, 8));
    }
}

// An even width one less than the thumb's puts its left edge at -0.5: every
// column shows half of two neighbouring thumb columns.
TEST (VintageSlider, NarrowSliderCentresTheThumbOnAHalfPixel)
{
    Fader fader (markedThumb());
    fader.setSize (104, 425);
    showThreshold (fader, 0.0);
    const auto canvas = render (fader);

    for (int x = 0; x < 104; ++x)
    {
        SCOPED_TRACE (x);
        const auto inside = canvas.getPixelAt (x, 60);
        EXPECT_EQ (inside.getAlpha(), 255);
        EXPECT_EQ (inside.getRed(), 2 * x + 1);
        EXPECT_EQ (inside.getGreen(), 2 * (60 - 8));

        EXPECT_EQ (canvas.getPixelAt (x, 7).getAlpha(), 0);
        EXPECT_EQ (canvas.getPixelAt (x, 113).getAlpha(), 0);
    }
}

TEST (VintageSlider, ThumbOfAnotherSizeIsStretchedTo105By105)
{
    // 70 x 35, a different colour in each quarter.
    const juce::Colour quarters[2][2] = { { juce::Colours::red, juce::Colours::green },
                                          { juce::Colours::blue, juce::Colours::yellow } };
    Fader fader (makePicture (70, 35, [&] (int x, int y) { return quarters[y * 2 / 35][x * 2 / 70]; }));
    fader.setSize (105, 425);
    showThreshold (fader, -24.0);
    const auto canvas = render (fader);

    EXPECT_TRUE (coversExactly (canvas, { 0, 160, 105, 105 }));

    for (int row = 0; row < 2; ++row)
    {
        for (int column = 0; column < 2; ++column)
        {
            const int x = 26 + column * 52, y = 186 + row * 52;
            EXPECT_EQ (canvas.getPixelAt (x, y), quarters[row][column]) << x << ", " << y;
        }
    }
}
