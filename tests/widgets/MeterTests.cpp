#include "editor/VintageMeter.h"
#include "WidgetHelpers.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <limits>

namespace
{
    // Lets a test see the levels and give the meter a needle of its own.
    struct Meter  : VintageMeter
    {
        Meter() = default;
        explicit Meter (const juce::Image& needle)  { needleImage = needle; }

        // Puts the needle where it stays: paint steps nowhere when the target
        // equals the displayed level.
        void holdAt (float level)
        {
            targetLevel = level;
            displayedLevel = level;
        }

        using VintageMeter::needleImage;
        using VintageMeter::targetLevel;
        using VintageMeter::displayedLevel;
    };

    // A needle picture of the real one's size that tells, in each pixel, which
    // of the 100 rows and 100 columns of the drawn needle it ends up in: red
    // is the row, green the column.
    juce::Colour needleColour (int row, int column)
    {
        return juce::Colour ((juce::uint8) row, (juce::uint8) column, (juce::uint8) 255);
    }

    juce::Image markedNeedle()
    {
        return makePicture (500, 500, [] (int x, int y) { return needleColour (y / 5, x / 5); });
    }

    // How much of the pixel column starting at x a needle spanning left to
    // left + 100 covers.
    double coverage (int x, double left)
    {
        return juce::jlimit (0.0, 1.0, juce::jmin (x + 1.0, left + 100.0) - juce::jmax ((double) x, left));
    }
}

//==============================================================================
TEST (VintageMeter, StartsAtLevelZeroWithTheEmbeddedNeedle)
{
    Meter meter;

    EXPECT_EQ (meter.targetLevel, 0.0f);
    EXPECT_EQ (meter.displayedLevel, 0.0f);
    EXPECT_TRUE (isCachedPicture (meter.needleImage, BinaryData::lancettina_png, BinaryData::lancettina_pngSize, 500, 500));

    // The component's defaults stand: the editor, not the meter, turns its
    // mouse clicks off.
    const juce::Component plain;
    bool clicks = false, childClicks = false, plainClicks = false, plainChildClicks = false;
    meter.getInterceptsMouseClicks (clicks, childClicks);
    plain.getInterceptsMouseClicks (plainClicks, plainChildClicks);
    EXPECT_EQ (clicks, plainClicks);
    EXPECT_EQ (childClicks, plainChildClicks);
    EXPECT_TRUE (meter.getName().isEmpty());
    EXPECT_FALSE (meter.isOpaque());
    EXPECT_TRUE (meter.getBounds().isEmpty());
}

//==============================================================================
TEST (VintageMeter, SetLevelClampsToMinus72To0DbAndMapsOntoZeroToOne)
{
    struct Row { float levelDb, target; };
    const Row rows[] = {
        { 5.0f, 1.0f },
        { 0.0f, 1.0f },
        { -18.0f, 0.75f },
        { -36.0f, 0.5f },
        { -54.0f, 0.25f },
        { -55.0f, 0x1.e38e38p-3f },     // 17 / 72 by a true division; times 1 / 72 it would end in ...3a
        { -72.0f, 0.0f },
        { -100.0f, 0.0f },
        { std::numeric_limits<float>::infinity(), 1.0f },
        { -std::numeric_limits<float>::infinity(), 0.0f },
    };

    Meter meter;

    for (auto& row : rows)
    {
        meter.setLevel (row.levelDb);
        EXPECT_EQ (meter.targetLevel, row.target) << row.levelDb;
        EXPECT_EQ (meter.displayedLevel, 0.0f) << row.levelDb;
    }
}

TEST (VintageMeter, LevelThatIsNotANumberKeepsTheTarget)
{
    Meter meter;
    meter.setLevel (-36.0f);
    meter.setLevel (std::numeric_limits<float>::quiet_NaN());

    EXPECT_EQ (meter.targetLevel, 0.5f);

    render (meter);
    EXPECT_EQ (meter.displayedLevel, 0.02f);
}

// The needle glides only while it is repainted, so even a level that repeats
// has to ask for a repaint, of the whole meter.
TEST (VintageMeter, EverySetLevelAsksForARepaintOfTheWholeMeter)
{
    Meter meter;
    meter.setSize (100, 300);
    meter.setVisible (true);

    auto* counter = new RepaintCounter();
    meter.setCachedComponentImage (counter);
    counter->wholeRepaints = 0;

    const float levels[] = { -20.0f, -20.0f, -20.0f, 5.0f, 5.0f, std::numeric_limits<float>::quiet_NaN() };
    int calls = 0;

    for (auto level : levels)
    {
        meter.setLevel (level);
        EXPECT_EQ (counter->wholeRepaints, ++calls) << level;
    }

    EXPECT_EQ (counter->partRepaints, 0);
    meter.setCachedComponentImage (nullptr);
}

//==============================================================================
TEST (VintageMeter, EachPaintCoversFourPercentOfTheRemainingWay)
{
    Meter meter (markedNeedle());
    meter.setSize (100, 300);
    meter.setLevel (0.0f);

    const float afterPaints[] = { 0.04f, 0.0784f, 0.115264f };

    for (auto expected : afterPaints)
    {
        const auto canvas = render (meter);
        EXPECT_EQ (meter.displayedLevel, expected);
        EXPECT_EQ (meter.targetLevel, 1.0f);

        // The first paint draws the needle's top edge at -38 + 0.04 x 300 = -26.
        if (expected == afterPaints[0])
        {
            EXPECT_EQ (canvas.getPixelAt (50, 0), needleColour (26, 50));
        }
    }
}

// Without another setLevel, paints keep the needle moving toward the last
// target, never past it, until it settles within a millionth.
TEST (VintageMeter, NeedleSettlesOnTheLastTarget)
{
    Meter meter;
    meter.setSize (100, 300);
    meter.setLevel (0.0f);

    float previous = 0.0f;

    for (int paints = 1; paints <= 400; ++paints)
    {
        render (meter);
        ASSERT_GE (meter.displayedLevel, previous) << paints;
        ASSERT_LE (meter.displayedLevel, 1.0f) << paints;
        previous = meter.displayedLevel;
    }

    EXPECT_LE (1.0f - meter.displayedLevel, 0.000001f);
}

TEST (VintageMeter, MeterWithoutNeedleStillMovesItsLevelAndDrawsNothing)
{
    Meter meter { juce::Image() };
    meter.setSize (100, 300);
    meter.setLevel (0.0f);

    const auto beneath = juce::Colours::darkolivegreen;
    EXPECT_TRUE (allPixelsAre (render (meter, beneath), beneath));
    EXPECT_EQ (meter.displayedLevel, 0.04f);

    render (meter);
    EXPECT_EQ (meter.displayedLevel, 0.0784f);
}

//==============================================================================
// The needle is always 100 x 100, centred across the meter; its left edge goes
// on as a float, so an odd width puts it on a half pixel.
TEST (VintageMeter, NeedleIsCentredAcrossTheMeter)
{
    struct Row { int width; double left; };
    const Row rows[] = { { 200, 50.0 }, { 50, -25.0 }, { 101, 0.5 }, { 100, 0.0 } };

    for (auto& row : rows)
    {
        SCOPED_TRACE (row.width);
        Meter meter (markedNeedle());
        meter.setSize (row.width, 300);
        meter.holdAt (0.5f);
        const auto canvas = render (meter);

        // At level 0.5 the needle spans rows 112 to 211.
        for (int x = 0; x < row.width; ++x)
        {
            EXPECT_NEAR (pixel (canvas, x, 150).getAlpha(), 255.0 * coverage (x, row.left), 2.0) << x;

            if (coverage (x, row.left) == 1.0 && row.left == std::floor (row.left))
            {
                EXPECT_EQ (canvas.getPixelAt (x, 150), needleColour (150 - 112, x - (int) row.left)) << x;
            }
        }
    }
}

// The needle's top edge runs from -38 at level 0 down to h - 38 at level 1;
// whatever of the needle falls outside the meter is cut off.
TEST (VintageMeter, NeedleTravelsTheMetersHeight)
{
    struct Row { int height; float level; int top; };
    const Row rows[] = {
        { 300, 0.0f, -38 },     // the lower 62 rows of the needle show
        { 300, 0.5f, 112 },
        { 300, 1.0f, 262 },     // the upper 38 rows
        { 150, 0.0f, -38 },
        { 150, 1.0f, 112 },
    };

    for (auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.height) + " high at level " + juce::String (row.level));
        Meter meter (markedNeedle());
        meter.setSize (100, row.height);
        meter.holdAt (row.level);
        const auto canvas = render (meter);

        for (int y = 0; y < row.height; ++y)
        {
            const int needleRow = y - row.top;
            const auto expected = needleRow >= 0 && needleRow < 100 ? needleColour (needleRow, 50)
                                                                     : juce::Colours::transparentBlack;
            EXPECT_EQ (canvas.getPixelAt (50, y), expected) << y;
        }
    }
}
