#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

//==============================================================================
// Lets a test see a knob's or slider's picture and give the widget one of its
// own, with a mark that shows where the widget puts it.
template <typename Widget>
struct WithPicture  : Widget
{
    WithPicture() = default;
    explicit WithPicture (const juce::Image& picture)  { this->image = picture; }

    using Widget::image;
};

//==============================================================================
// True when a widget's picture is the image cache's decoded picture for the
// embedded bytes: shared, not decoded again, and of the picture's size.
inline ::testing::AssertionResult isCachedPicture (const juce::Image& picture, const char* data, int size, int width, int height)
{
    const auto cached = juce::ImageCache::getFromMemory (data, size);

    if (! picture.isValid() || picture.getPixelData() != cached.getPixelData())
        return ::testing::AssertionFailure() << "not the cached picture";

    if (picture.getWidth() != width || picture.getHeight() != height)
        return ::testing::AssertionFailure() << picture.getWidth() << " x " << picture.getHeight();

    return ::testing::AssertionSuccess();
}

//==============================================================================
// Paints the component, children and all, into an image of its own size that
// starts as the given colour: no window or display is involved. The component
// is painted inside a larger canvas, as a child is painted inside its window,
// so that its edges are clip edges and not the canvas's own.
inline juce::Image render (juce::Component& component, juce::Colour background = juce::Colours::transparentBlack)
{
    constexpr int border = 4;
    const auto area = component.getLocalBounds();

    juce::Image canvas (juce::Image::ARGB, area.getWidth() + 2 * border, area.getHeight() + 2 * border, true);
    canvas.clear (canvas.getBounds(), background);

    {
        juce::Graphics g (canvas);
        g.setOrigin ({ border, border });
        component.paintEntireComponent (g, false);
    }

    return canvas.getClippedImage (area.translated (border, border).withWidth (juce::jmax (area.getWidth(), 1))
                                                                   .withHeight (juce::jmax (area.getHeight(), 1)));
}

// An opaque picture whose every pixel has the colour the function gives it.
inline juce::Image makePicture (int width, int height, std::function<juce::Colour (int x, int y)> colourAt)
{
    juce::Image picture (juce::Image::ARGB, width, height, false);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixelAt (x, y, colourAt (x, y));

    return picture;
}

// The premultiplied channels, which say how much of a pixel a colour covers.
inline juce::PixelARGB pixel (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getPixelARGB();
}

inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

inline bool allPixelsAre (const juce::Image& image, juce::Colour colour)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) != colour)
                return false;

    return true;
}

// True when exactly the pixels inside the rectangle are covered, fully.
inline ::testing::AssertionResult coversExactly (const juce::Image& canvas, juce::Rectangle<int> area)
{
    for (int y = 0; y < canvas.getHeight(); ++y)
    {
        for (int x = 0; x < canvas.getWidth(); ++x)
        {
            const auto alpha = pixel (canvas, x, y).getAlpha();
            const auto expected = area.contains (x, y) ? 255 : 0;

            if (alpha != expected)
                return ::testing::AssertionFailure() << "alpha " << (int) alpha << " at (" << x << ", " << y << ")";
        }
    }

    return ::testing::AssertionSuccess();
}

//==============================================================================
// Counts the repaints that the framework is asked for: the component hands
// each one to its cached image before anything else (and, told so, goes no
// further, so nothing is painted).
struct RepaintCounter  : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override                          { ++wholeRepaints; return false; }
    bool invalidate (const juce::Rectangle<int>&) override { ++partRepaints; return false; }
    void releaseResources() override {}

    int wholeRepaints = 0, partRepaints = 0;
};

//==============================================================================
// Presses the left button on the component at one point, drags to another and
// lets go there, as the framework's mouse handling would deliver it.
inline void dragMouse (juce::Component& component, juce::Point<float> from, juce::Point<float> to)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto time = juce::Time::getCurrentTime();
    const auto pressed = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

    auto event = [&] (juce::Point<float> position, juce::ModifierKeys modifiers, bool dragged)
    {
        return juce::MouseEvent (source, position, modifiers, juce::MouseInputSource::defaultPressure,
                                 juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                                 juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
                                 &component, &component, time, from, time, 1, dragged);
    };

    component.mouseDown (event (from, pressed, false));
    component.mouseDrag (event (to, pressed, true));
    component.mouseUp (event (to, {}, true));
}
