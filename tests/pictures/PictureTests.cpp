#include "editor/Background.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>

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
