#include "editor/Background.h"
#include "editor/PluginEditor.h"
#include "ProcessorHelpers.h"
#include "WidgetHelpers.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <thread>

namespace juce
{
    // The framework's own message loop step (what its modal loops call).
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    // The editor's children, back to front, in the order it adds them.
    enum Child { knob, slider, meter, factorLine, thresholdLine, numChildren };

    juce::Component& child (PluginEditor& editor, Child which)
    {
        return *editor.getChildComponent ((int) which);
    }

    juce::String lineText (PluginEditor& editor, Child which)
    {
        return dynamic_cast<juce::Label&> (child (editor, which)).getText();
    }

    /** Lets the editor's timer and the attachments' updates run, as the host's
        message loop would, for about this long. */
    void runMessageLoop (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

        while (juce::Time::getMillisecondCounter() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }

    /** Runs the message loop until the text line shows the text, for at most a
        second: a refresh takes 33 ms, but a loaded machine may serve the
        message loop late. */
    juce::String waitForLineText (PluginEditor& editor, Child which, const juce::String& text)
    {
        const auto end = juce::Time::getMillisecondCounter() + 1000;

        while (lineText (editor, which) != text && juce::Time::getMillisecondCounter() < end)
            runMessageLoop (5);

        return lineText (editor, which);
    }

    /** Averages a square of pixels, to compare areas of a textured picture. */
    juce::Colour averageOf (const juce::Image& image, juce::Rectangle<int> area)
    {
        float r = 0, g = 0, b = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                r += c.getFloatRed();
                g += c.getFloatGreen();
                b += c.getFloatBlue();
            }
        }

        const auto n = (float) (area.getWidth() * area.getHeight());
        return juce::Colour::fromFloatRGBA (r / n, g / n, b / n, 1.0f);
    }

    bool closeColours (juce::Colour a, juce::Colour b, int tolerance)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance
            && std::abs (a.getGreen() - b.getGreen()) <= tolerance
            && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
    }
}

//==============================================================================
TEST (Editor, IsAFixedWindowOfFiveChildrenInTheirPlaces)
{
    PluginProcessor processor;
    PluginEditor editor (processor);

    EXPECT_EQ (editor.getWidth(), 800);
    EXPECT_EQ (editor.getHeight(), 600);
    EXPECT_FALSE (editor.isResizable());
    ASSERT_EQ (editor.getNumChildComponents(), (int) numChildren);

    EXPECT_NE (dynamic_cast<VintageKnob*> (&child (editor, knob)), nullptr);
    EXPECT_NE (dynamic_cast<VintageSlider*> (&child (editor, slider)), nullptr);
    EXPECT_NE (dynamic_cast<VintageMeter*> (&child (editor, meter)), nullptr);

    const juce::Rectangle<int> places[] = {
        { 150, 278, 200, 200 },
        { 582,  83, 105, 425 },
        { 471, 100, 100, 300 },
        { 163, 118, 235,  32 },
        { 163, 148, 235,  28 },
    };

    for (const auto bounds : { juce::Rectangle<int> (0, 0, 800, 600), juce::Rectangle<int> (10, 20, 1000, 700), juce::Rectangle<int> (0, 0, 400, 300) })
    {
        SCOPED_TRACE (bounds.toString());
        editor.setBounds (bounds);

        for (int i = 0; i < numChildren; ++i)
        {
            EXPECT_EQ (editor.getChildComponent (i)->getBounds(), places[i]) << i;
            EXPECT_TRUE (editor.getChildComponent (i)->isVisible()) << i;
        }
    }
}

TEST (Editor, TextLinesShowTheFactorAndTheThreshold)
{
    struct Row { const char* id; float value; Child line; const char* text; };

    const Row rows[] = {
        { ParameterIds::bigKnob,    1.0f,    factorLine,    "factor = 1.000" },
        { ParameterIds::bigKnob,    0.7f,    factorLine,    "factor = 0.700" },
        { ParameterIds::bigKnob,    0.123f,  factorLine,    "factor = 0.123" },
        { ParameterIds::bigKnob,    0.001f,  factorLine,    "factor = 0.001" },
        { ParameterIds::bigKnob,    0.0f,    factorLine,    "factor = 0.000" },
        { ParameterIds::sideSlider, 0.0f,    thresholdLine, "threshold = 0.00 dB" },
        { ParameterIds::sideSlider, -0.01f,  thresholdLine, "threshold = -0.01 dB" },
        { ParameterIds::sideSlider, -6.0f,   thresholdLine, "threshold = -6.00 dB" },
        { ParameterIds::sideSlider, -12.34f, thresholdLine, "threshold = -12.34 dB" },
        { ParameterIds::sideSlider, -12.5f,  thresholdLine, "threshold = -12.50 dB" },
        { ParameterIds::sideSlider, -48.0f,  thresholdLine, "threshold = -48.00 dB" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.text);
        PluginProcessor processor;
        setPlain (processor, row.id, row.value);

        // The first frame already shows the value...
        PluginEditor editor (processor);
        EXPECT_EQ (lineText (editor, row.line), row.text);

        // ...and a change from the host shows with the next refreshes.
        const juce::String changed = row.line == factorLine ? "factor = 0.500" : "threshold = -24.00 dB";
        setPlain (processor, row.id, row.line == factorLine ? 0.5f : -24.0f);
        EXPECT_EQ (waitForLineText (editor, row.line, changed), changed);

        setPlain (processor, row.id, row.value);
        EXPECT_EQ (waitForLineText (editor, row.line, row.text), row.text);
    }
}

TEST (Editor, ChangesFromAnotherThreadReachTheTextLines)
{
    PluginProcessor processor;
    PluginEditor editor (processor);

    // As host automation arrives on the host's own thread.
    std::thread automation ([&processor]
    {
        setPlain (processor, ParameterIds::bigKnob, 0.25f);
        setPlain (processor, ParameterIds::sideSlider, -30.0f);
    });

    automation.join();

    EXPECT_EQ (waitForLineText (editor, factorLine, "factor = 0.250"), "factor = 0.250");
    EXPECT_EQ (waitForLineText (editor, thresholdLine, "threshold = -30.00 dB"), "threshold = -30.00 dB");
}

TEST (Editor, MeterTargetsTheProcessorsValueOnTheDecibelScale)
{
    // Samples whose change at the given setting leaves a known kind of meter
    // value behind: none, partial, and saturated.
    struct Row { float factor, thresholdDb, sample; };

    const Row rows[] = {
        { 1.0f, 0.0f,  0.5f },    // no change: value 0, -72 dB
        { 0.5f, 0.0f,  1.5f },    // about 0.104
        { 0.8f, -6.02f, 0.75f },  // about 0.029
        { 0.5f, -6.0f, 0.75f },   // about 0.104
        { 0.5f, -6.0f, 0.01f },   // pushed to zero: value 1, 0 dB
    };

    for (const auto& row : rows)
    {
        PluginProcessor processor;
        setPlain (processor, ParameterIds::bigKnob, row.factor);
        setPlain (processor, ParameterIds::sideSlider, row.thresholdDb);
        processStereoBlock (processor, { row.sample });

        const float value = processor.getMeterValue();
        SCOPED_TRACE (value);

        PluginEditor editor (processor);
        auto& editorMeter = child (editor, meter);

        // A meter given the level directly, painted as often, must draw the
        // same needle: the editor hands it value x 72 - 72 dB.
        VintageMeter reference;
        reference.setBounds (editorMeter.getLocalBounds());
        reference.setLevel (value * 72.0f - 72.0f);

        for (int paints = 0; paints < 60; ++paints)
        {
            render (editorMeter);
            render (reference);
        }

        EXPECT_TRUE (samePixels (render (editorMeter), render (reference)));
    }
}

TEST (Editor, MeterFollowsOnEveryRefresh)
{
    PluginProcessor processor;
    PluginEditor editor (processor);
    auto& editorMeter = child (editor, meter);

    const auto atRest = render (editorMeter);

    setPlain (processor, ParameterIds::bigKnob, 0.5f);
    setPlain (processor, ParameterIds::sideSlider, -6.0f);
    processStereoBlock (processor, { 0.01f });
    runMessageLoop (300);   // a few ticks, on a loaded machine too

    // The new target reaches the meter with the next tick; the needle then
    // glides on the meter's own repaints.
    for (int paints = 0; paints < 30; ++paints)
        render (editorMeter);

    EXPECT_FALSE (samePixels (render (editorMeter), atRest));
}

// The needle glides only while the meter is repainted, so every refresh asks
// for a repaint, also when the processor's value has not changed: about 30 a
// second, from the 33 ms refresh. The bounds leave room for a loaded machine
// that misses a few ticks, and still fail a meter that is asked once or a
// refresh several times too fast.
TEST (Editor, MeterIsAskedToRepaintOnEveryRefreshWhileItsValueStands)
{
    PluginProcessor processor;
    setPlain (processor, ParameterIds::bigKnob, 0.5f);
    setPlain (processor, ParameterIds::sideSlider, -6.0f);
    processStereoBlock (processor, { 0.75f });
    const float value = processor.getMeterValue();
    ASSERT_GT (value, 0.0f);

    PluginEditor editor (processor);
    auto& editorMeter = child (editor, meter);

    auto* counter = new RepaintCounter();   // the meter owns it from here
    editorMeter.setCachedComponentImage (counter);
    runMessageLoop (1000);
    const auto repaints = counter->wholeRepaints;
    EXPECT_EQ (counter->partRepaints, 0);
    editorMeter.setCachedComponentImage (nullptr);

    EXPECT_EQ (processor.getMeterValue(), value);
    EXPECT_GE (repaints, 20);
    EXPECT_LE (repaints, 45);
}

//==============================================================================
TEST (Editor, BackgroundIsThePictureStretchedOverTheWindow)
{
    PluginProcessor processor;
    PluginEditor editor (processor);
    const auto picture = loadBackgroundImage();
    ASSERT_TRUE (picture.isValid());

    // Places where only the background shows.
    const juce::Point<int> places[] = { { 20, 300 }, { 100, 560 }, { 420, 480 }, { 760, 40 }, { 740, 560 } };

    for (const auto size : { juce::Point<int> (800, 600), juce::Point<int> (1000, 700) })
    {
        SCOPED_TRACE (size.toString());
        editor.setSize (size.x, size.y);
        const auto shot = editor.createComponentSnapshot (editor.getLocalBounds());
        const auto scaleX = (float) picture.getWidth() / (float) size.x;
        const auto scaleY = (float) picture.getHeight() / (float) size.y;

        for (const auto place : places)
        {
            const auto inEditor = juce::Rectangle<int> (6, 6).withCentre (place.transformedBy (juce::AffineTransform::scale ((float) size.x / 800.0f, (float) size.y / 600.0f)));
            const auto inPicture = inEditor.toFloat().transformedBy (juce::AffineTransform::scale (scaleX, scaleY)).toNearestInt();

            EXPECT_TRUE (closeColours (averageOf (shot, inEditor), averageOf (picture, inPicture), 6))
                << place.toString() << ": " << averageOf (shot, inEditor).toString() << " vs " << averageOf (picture, inPicture).toString();
        }
    }
}

TEST (Editor, WithoutAPictureTheBackgroundIsDarkGrey)
{
    juce::Image canvas (juce::Image::ARGB, 80, 60, true);

    {
        juce::Graphics g (canvas);
        drawBackground ({}, g, { 10, 10, 20, 20 });
    }

    // The fill covers the whole painted region, not just the target.
    for (const auto place : { juce::Point<int> (0, 0), juce::Point<int> (15, 15), juce::Point<int> (79, 59) })
        EXPECT_EQ (canvas.getPixelAt (place.x, place.y).getARGB(), 0xff1e1e1eu) << place.toString();
}

TEST (Editor, BackgroundPictureIsDrawnIntoTheTargetOnly)
{
    const auto picture = makePicture (4, 2, [] (int x, int) { return x < 2 ? juce::Colours::red : juce::Colours::blue; });
    juce::Image canvas (juce::Image::ARGB, 40, 20, true);

    {
        juce::Graphics g (canvas);
        drawBackground (picture, g, { 0, 0, 40, 20 });
    }

    EXPECT_EQ (canvas.getPixelAt (2, 10).getARGB(), juce::Colours::red.getARGB());
    EXPECT_EQ (canvas.getPixelAt (37, 10).getARGB(), juce::Colours::blue.getARGB());

    juce::Image partly (juce::Image::ARGB, 40, 20, true);

    {
        juce::Graphics g (partly);
        drawBackground (picture, g, { 20, 0, 20, 20 });
    }

    EXPECT_EQ (partly.getPixelAt (5, 10).getAlpha(), 0);
}

//==============================================================================
TEST (Editor, ClicksOnTheMeterAndTheTextLinesChangeNothing)
{
    PluginProcessor processor;
    PluginEditor editor (processor);
    editor.setVisible (true);   // as its window shows it

    // The meter takes no clicks: they reach the editor behind it.
    EXPECT_EQ (editor.getComponentAt (521, 250), &editor);

    for (const auto line : { factorLine, thresholdLine })
    {
        auto& label = dynamic_cast<juce::Label&> (child (editor, line));
        const auto text = label.getText();
        EXPECT_EQ (editor.getComponentAt (label.getBounds().getCentre()), &label);
        EXPECT_FALSE (label.isEditableOnSingleClick());
        EXPECT_FALSE (label.isEditableOnDoubleClick());

        const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), { 10.0f, 10.0f },
                                      {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &label, &label,
                                      juce::Time::getCurrentTime(), { 10.0f, 10.0f }, juce::Time::getCurrentTime(), 2, false);
        auto& asComponent = static_cast<juce::Component&> (label);
        asComponent.mouseDoubleClick (click);
        asComponent.mouseUp (click);

        EXPECT_FALSE (label.isBeingEdited());
        EXPECT_EQ (label.getText(), text);
    }

    EXPECT_EQ (processor.parameterRefs.getBigKnob(), 1.0f);
    EXPECT_EQ (processor.parameterRefs.getSideSlider(), 0.0f);
}

TEST (Editor, ManyEditorsComeAndGoWhileTheProcessorStays)
{
    PluginProcessor processor;
    setPlain (processor, ParameterIds::sideSlider, -20.0f);

    for (int i = 0; i < 40; ++i)
    {
        auto editor = std::unique_ptr<juce::AudioProcessorEditor> (processor.createEditor());
        ASSERT_NE (dynamic_cast<PluginEditor*> (editor.get()), nullptr);
        EXPECT_EQ (lineText (dynamic_cast<PluginEditor&> (*editor), thresholdLine), "threshold = -20.00 dB");

        if (i % 8 == 0)
            runMessageLoop (40);
    }

    // Ticks of editors already gone would land in freed memory here.
    runMessageLoop (100);

    EXPECT_EQ (processor.parameterRefs.getSideSlider(), -20.0f);
    EXPECT_EQ (processor.getActiveEditor(), nullptr);
}
