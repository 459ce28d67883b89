#include "editor/Background.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

namespace
{
    struct Picture
    {
        const char* resourceName;
        const char* fileName;
        const char* data;
        int size;
        int width, height;
        bool transparentCorners;   // the widgets' pictures lie over the background
    };

    const Picture pictures[] = {
        { "sfondo_png",     "sfondo.png",     BinaryData::sfondo_png,     BinaryData::sfondo_pngSize,     1600, 1200, false },
        { "pomello_png",    "pomello.png",    BinaryData::pomello_png,    BinaryData::pomello_pngSize,     400,  400, true },
        { "slider_png",     "slider.png",     BinaryData::slider_png,     BinaryData::slider_pngSize,      105,  105, true },
        { "lancettina_png", "lancettina.png", BinaryData::lancettina_png, BinaryData::lancettina_pngSize,  500,  500, true },
    };

    juce::int64 cacheKey (const void* data)
    {
        return (juce::int64) (juce::pointer_sized_int) data;
    }

    juce::uint32 bigEndian32 (const char* bytes)
    {
        return juce::ByteOrder::bigEndianInt (bytes);
    }

    juce::Image load (const Picture& picture)
    {
        return juce::ImageCache::getFromMemory (picture.data, picture.size);
    }

    float brightnessAt (const juce::Image& image, int x, int y)
    {
        const auto c = image.getPixelAt (x, y);
        return ((float) c.getRed() + (float) c.getGreen() + (float) c.getBlue()) / 3.0f;
    }
}

//==============================================================================
TEST (Pictures, EmbeddedBytesAreTheCommittedFiles)
{
    const auto folder = juce::File (BRENMOOR3_RESOURCES_DIR);

    for (auto& picture : pictures)
    {
        SCOPED_TRACE (picture.fileName);
        juce::MemoryBlock file;
        ASSERT_TRUE (folder.getChildFile (picture.fileName).loadFileAsData (file));

        ASSERT_EQ ((size_t) picture.size, file.getSize());
        EXPECT_EQ (std::memcmp (picture.data, file.getData(), file.getSize()), 0);
    }
}

TEST (Pictures, ResourceTableNamesEachPictureAndItsFile)
{
    ASSERT_EQ (BinaryData::namedResourceListSize, 4);

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        auto& picture = pictures[i];
        EXPECT_STREQ (BinaryData::namedResourceList[i], picture.resourceName);
        EXPECT_STREQ (BinaryData::originalFilenames[i], picture.fileName);
        EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename (picture.resourceName), picture.fileName);

        int size = 0;
        EXPECT_EQ (BinaryData::getNamedResource (picture.resourceName, size), picture.data);
        EXPECT_EQ (size, picture.size);
    }
}

// Each file is one whole PNG: signature, a header declaring 8-bit RGBA without
// interlacing at the picture's size, and the end chunk as its last 12 bytes.
TEST (Pictures, EachFileIsAnEightBitRgbaPngWithoutInterlacing)
{
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    static const char endChunk[] = "\0\0\0\0IEND\xae\x42\x60\x82";

    for (auto& picture : pictures)
    {
        SCOPED_TRACE (picture.fileName);
        ASSERT_GT (picture.size, 8 + 25 + 12);
        auto* bytes = picture.data;

        EXPECT_EQ (std::memcmp (bytes, signature, 8), 0);
        EXPECT_EQ (bigEndian32 (bytes + 8), 13u);
        EXPECT_EQ (std::memcmp (bytes + 12, "IHDR", 4), 0);
        EXPECT_EQ (bigEndian32 (bytes + 16), (juce::uint32) picture.width);
        EXPECT_EQ (bigEndian32 (bytes + 20), (juce::uint32) picture.height);
        EXPECT_EQ (bytes[24], 8);   // bits per channel
        EXPECT_EQ (bytes[25], 6);   // colour type: RGB with alpha
        EXPECT_EQ (bytes[28], 0);   // no interlacing
        EXPECT_EQ (std::memcmp (bytes + picture.size - 12, endChunk, 12), 0);
    }
}

TEST (Pictures, EachPictureDecodesToItsSizeWithAnAlphaChannel)
{
    for (auto& picture : pictures)
    {
        SCOPED_TRACE (picture.fileName);
        auto image = load (picture);

        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), picture.width);
        EXPECT_EQ (image.getHeight(), picture.height);
        EXPECT_TRUE (image.hasAlphaChannel());
    }
}

// The background covers the whole editor; the knob, thumb and needle are
// see-through around their art and solid within it.
TEST (Pictures, AlphaIsOpaqueOnThePanelAndClearAroundTheWidgets)
{
    for (auto& picture : pictures)
    {
        SCOPED_TRACE (picture.fileName);
        auto image = load (picture);
        ASSERT_TRUE (image.isValid());

        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        int clear = 0, solid = 0;

        for (int y = 0; y < pixels.height; ++y)
        {
            for (int x = 0; x < pixels.width; ++x)
            {
                auto alpha = pixels.getPixelColour (x, y).getAlpha();
                clear += alpha == 0 ? 1 : 0;
                solid += alpha == 255 ? 1 : 0;
            }
        }

        auto last = [] (int extent) { return extent - 1; };
        const std::array<juce::Point<int>, 4> corners { { { 0, 0 }, { last (picture.width), 0 },
                                                          { 0, last (picture.height) }, { last (picture.width), last (picture.height) } } };

        if (picture.transparentCorners)
        {
            for (auto corner : corners)
                EXPECT_EQ (image.getPixelAt (corner.x, corner.y).getAlpha(), 0) << corner.toString();

            EXPECT_GT (clear, 0);
            EXPECT_GT (solid, 0);
        }
        else
        {
            EXPECT_EQ (solid, picture.width * picture.height);
        }
    }
}

// The meter reads its needle at row 38 of the 100-pixel needle it draws:
// row 190 of the picture, where the needle's ink is centred.
TEST (Pictures, NeedleInkIsCentredOnItsReadingRow)
{
    auto needle = load (pictures[3]);
    ASSERT_TRUE (needle.isValid());

    double weightedRows = 0.0, weight = 0.0;

    for (int y = 0; y < needle.getHeight(); ++y)
    {
        for (int x = 0; x < needle.getWidth(); ++x)
        {
            // the blade, not its fainter shadow
            if (needle.getPixelAt (x, y).getAlpha() > 128)
            {
                weightedRows += (double) y + 0.5;
                weight += 1.0;
            }
        }
    }

    ASSERT_GT (weight, 0.0);
    EXPECT_NEAR (weightedRows / weight, 190.0, 1.0);
}

// The scales' numerals are centred on their ticks by their ink, the outline of
// their glyphs, not by the font's box (which would put them a pixel or two
// high). The ink is found in the picture itself: its top and bottom edges to a
// fraction of a pixel from how much of each row it covers.
TEST (Pictures, ScaleNumeralsAreCentredOnTheirTicks)
{
    struct Numeral
    {
        const char* text;
        juce::Rectangle<int> area;   // around the numeral, in editor pixels, clear of other printing
        float tickY;                 // the tick's row in the editor
        bool lightInk;               // cream on the enamel, or dark on the meter's card
    };

    // The slider's scale prints its numerals right of the ticks, the meter's
    // left of them; the picture is drawn at twice the editor's size.
    const Numeral numerals[] = {
        { "slider 0",   { 686, 133, 34, 21 }, 143.5f, true },
        { "slider -6",  { 686, 171, 34, 21 }, 181.5f, true },
        { "slider -24", { 686, 285, 34, 21 }, 295.5f, true },
        { "slider -36", { 686, 361, 34, 21 }, 371.5f, true },
        { "meter 6",    { 475, 165, 16, 20 }, 175.0f, false },
        { "meter 12",   { 475, 240, 16, 20 }, 250.0f, false },
        { "meter 18",   { 475, 315, 16, 20 }, 325.0f, false },
    };

    const auto background = load (pictures[0]);
    ASSERT_TRUE (background.isValid());

    for (const auto& numeral : numerals)
    {
        SCOPED_TRACE (numeral.text);
        const auto area = numeral.area * 2;

        // The paper or enamel from the area's top and bottom rows, the ink from
        // its most strongly printed pixel.
        float paper = 0.0f, ink = numeral.lightInk ? 0.0f : 255.0f;

        for (int x = area.getX(); x < area.getRight(); ++x)
            paper += brightnessAt (background, x, area.getY()) + brightnessAt (background, x, area.getBottom() - 1);

        paper /= (float) (2 * area.getWidth());

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                ink = numeral.lightInk ? juce::jmax (ink, brightnessAt (background, x, y)) : juce::jmin (ink, brightnessAt (background, x, y));

        ASSERT_GT (std::abs (ink - paper), 100.0f);

        // How much of each row the ink covers where it covers the row most.
        std::vector<float> rows;

        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            float covered = 0.0f;

            for (int x = area.getX(); x < area.getRight(); ++x)
                covered = juce::jmax (covered, juce::jlimit (0.0f, 1.0f, (brightnessAt (background, x, y) - paper) / (ink - paper)));

            rows.push_back (covered < 0.08f ? 0.0f : covered);   // below that it is the enamel's grain
        }

        // Each edge lies where the fully inked rows begin, less the share of the
        // rows beyond them that the ink covers in part.
        const auto firstFull = std::find_if (rows.begin(), rows.end(), [] (float c) { return c > 0.92f; });
        const auto lastFull = std::find_if (rows.rbegin(), rows.rend(), [] (float c) { return c > 0.92f; });
        ASSERT_NE (firstFull, rows.end());
        ASSERT_TRUE (rows.front() == 0.0f && rows.back() == 0.0f) << "the area cuts the ink " << ::testing::PrintToString (rows);

        const auto top = (float) (firstFull - rows.begin()) - std::accumulate (rows.begin(), firstFull, 0.0f);
        const auto bottom = (float) (rows.rend() - lastFull) + std::accumulate (rows.rbegin(), lastFull, 0.0f);
        const auto inkCentre = (float) area.getY() + (top + bottom) * 0.5f;

        EXPECT_NEAR (inkCentre / 2.0f, numeral.tickY, 0.5f) << "ink from " << (float) area.getY() + top << " to " << (float) area.getY() + bottom;
    }
}

// The needle travels the meter card's whole height, so whatever is printed in
// its columns would be hidden at some reading. It spans only the card's middle:
// right of the numerals (left of x 491, as above), its tip on the scale's line,
// and nothing at all is printed in the columns it covers beyond the scale.
TEST (Pictures, NeedleNeverCoversTheMetersPrinting)
{
    const auto needle = load (pictures[3]);
    const auto background = load (pictures[0]);
    ASSERT_TRUE (needle.isValid() && background.isValid());

    // The needle's visible columns, where the meter draws it: a fifth of its
    // size, from the meter's left edge at x 471.
    int first = needle.getWidth(), last = -1;

    for (int x = 0; x < needle.getWidth(); ++x)
    {
        for (int y = 0; y < needle.getHeight(); ++y)
        {
            if (needle.getPixelAt (x, y).getAlpha() > 8)
            {
                first = juce::jmin (first, x);
                last = x;
            }
        }
    }

    ASSERT_GE (last, first);
    const auto left = 471.0f + (float) first / 5.0f, right = 471.0f + (float) (last + 1) / 5.0f;
    EXPECT_GT (left, 491.0f);
    EXPECT_LT (left, 506.0f) << "the tip stops short of the scale's line";

    // Beyond the scale (its line at 506, the red zone up to 509.5) the card is
    // bare in the needle's columns, over the rows the meter shows.
    constexpr int scaleEnd = 511;
    ASSERT_LT ((float) scaleEnd, right);

    int printed = 0;

    for (int y = 2 * 100; y < 2 * 400; ++y)
    {
        float card = 0.0f;

        for (int x = 2 * scaleEnd; x < (int) std::ceil (2.0f * right); ++x)
            card = juce::jmax (card, brightnessAt (background, x, y));

        for (int x = 2 * scaleEnd; x < (int) std::ceil (2.0f * right); ++x)
            printed += brightnessAt (background, x, y) < card - 40.0f ? 1 : 0;
    }

    EXPECT_EQ (printed, 0);

    // The legend, "LEVEL CHANGE dB" reading upwards, stands right of the needle.
    int legend = 0;

    for (int y = 2 * 200; y < 2 * 340; ++y)
        for (int x = (int) std::ceil (2.0f * right); x < 2 * 568; ++x)
            legend += brightnessAt (background, x, y) < 150.0f ? 1 : 0;

    EXPECT_GT (legend, 300);
}

//==============================================================================
TEST (PictureCache, SecondLoadSharesTheFirstDecodedImage)
{
    for (auto& picture : pictures)
    {
        SCOPED_TRACE (picture.fileName);
        auto first = load (picture);
        ASSERT_TRUE (first.isValid());

        // A decode would make new pixel data; the cache hands out the same.
        auto second = load (picture);
        EXPECT_EQ (second.getPixelData(), first.getPixelData());
        EXPECT_EQ (juce::ImageCache::getFromHashCode (cacheKey (picture.data)).getPixelData(), first.getPixelData());
    }
}

TEST (PictureCache, DifferentPicturesNeverReturnEachOthersImage)
{
    std::array<juce::Image, 4> images;

    for (size_t i = 0; i < images.size(); ++i)
        images[i] = load (pictures[i]);

    for (size_t i = 0; i < images.size(); ++i)
    {
        EXPECT_EQ (images[i].getWidth(), pictures[i].width) << pictures[i].fileName;
        EXPECT_EQ (images[i].getHeight(), pictures[i].height) << pictures[i].fileName;

        for (size_t j = i + 1; j < images.size(); ++j)
            EXPECT_NE (images[i].getPixelData(), images[j].getPixelData()) << pictures[i].fileName << " / " << pictures[j].fileName;
    }
}

TEST (PictureCache, BackgroundIsTheCachedBackgroundPicture)
{
    auto background = loadBackgroundImage();

    ASSERT_TRUE (background.isValid());
    EXPECT_EQ (background.getWidth(), 1600);
    EXPECT_EQ (background.getHeight(), 1200);
    EXPECT_EQ (background.getPixelData(), load (pictures[0]).getPixelData());
    EXPECT_EQ (loadBackgroundImage().getPixelData(), background.getPixelData());
}

// Bytes that no format understands leave nothing in the cache, so the next load
// under the same address decodes afresh: once the bytes there are a real
// picture, that picture comes back.
TEST (PictureCache, UndecodableBytesAreNotCachedAndAreDecodedAgain)
{
    juce::Image replacement (juce::Image::ARGB, 6, 3, true);
    replacement.setPixelAt (2, 1, juce::Colours::orange);
    juce::MemoryOutputStream png;
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (replacement, png));

    // Static, so that no later allocation reuses the address this test leaves cached.
    static std::array<char, 4096> bytes;
    ASSERT_LE (png.getDataSize(), bytes.size());
    const char junk[] = "no picture format starts like this";
    std::memcpy (bytes.data(), junk, sizeof (junk));

    EXPECT_FALSE (juce::ImageCache::getFromMemory (bytes.data(), (int) sizeof (junk)).isValid());
    EXPECT_FALSE (juce::ImageCache::getFromHashCode (cacheKey (bytes.data())).isValid());
    EXPECT_FALSE (juce::ImageCache::getFromMemory (bytes.data(), (int) sizeof (junk)).isValid());

    std::memcpy (bytes.data(), png.getData(), png.getDataSize());
    auto decoded = juce::ImageCache::getFromMemory (bytes.data(), (int) png.getDataSize());

    ASSERT_TRUE (decoded.isValid());
    EXPECT_EQ (decoded.getWidth(), 6);
    EXPECT_EQ (decoded.getHeight(), 3);
    EXPECT_EQ (decoded.getPixelAt (2, 1), juce::Colours::orange);
    EXPECT_EQ (juce::ImageCache::getFromHashCode (cacheKey (bytes.data())).getPixelData(), decoded.getPixelData());
}
