#include "EditorWindow.h"
#include "ModuleFixture.h"
#include "processor/IPluginCompatibility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <future>
#include <thread>

#if _WIN32
 #include <windows.h>
#endif

using namespace testhost;

namespace
{
    constexpr int editorWidth = 800, editorHeight = 600;

    struct Area { int x, y, w, h; };

    // Where the editor places its children, in window coordinates.
    constexpr Area knobArea       { 150, 278, 200, 200 };
    constexpr Area sliderArea     { 582,  83, 105, 425 };
    constexpr Area meterArea      { 471, 100, 100, 300 };
    constexpr Area textLinesArea  { 163, 118, 235,  58 };

    int brightness (uint32_t pixel)
    {
        return (int) (((pixel >> 16) & 0xff) + ((pixel >> 8) & 0xff) + (pixel & 0xff)) / 3;
    }

    int channelDistance (uint32_t a, uint32_t b)
    {
        int largest = 0;

        for (int shift = 0; shift <= 16; shift += 8)
            largest = std::max (largest, std::abs ((int) ((a >> shift) & 0xff) - (int) ((b >> shift) & 0xff)));

        return largest;
    }

    struct Change
    {
        int count = 0;
        double x = 0, y = 0;   // centroid of the changed pixels
    };

    /** Pixels of the area that differ between two snapshots, and where they are. */
    Change changeBetween (const Snapshot& before, const Snapshot& after, Area area, bool brighterAfter)
    {
        Change change;

        for (int y = area.y; y < area.y + area.h; ++y)
        {
            for (int x = area.x; x < area.x + area.w; ++x)
            {
                const auto a = before.at (x, y), b = after.at (x, y);

                if (channelDistance (a, b) > 48 && (brightness (b) > brightness (a)) == brighterAfter)
                {
                    ++change.count;
                    change.x += x;
                    change.y += y;
                }
            }
        }

        if (change.count > 0)
        {
            change.x /= change.count;
            change.y /= change.count;
        }

        return change;
    }

    int countDifferences (const Snapshot& a, const Snapshot& b, Area area)
    {
        int count = 0;

        for (int y = area.y; y < area.y + area.h; ++y)
            for (int x = area.x; x < area.x + area.w; ++x)
                if (channelDistance (a.at (x, y), b.at (x, y)) > 24)
                    ++count;

        return count;
    }

    std::string saveForInspection (const Snapshot& snapshot, const char* name)
    {
        const auto path = std::string (testing::TempDir()) + name + ".png";
        snapshot.writePng (path);
        return path;
    }

    /** Host automation as a host plays it back to the controller. */
    void automate (PluginInstance& instance, Vst::ParamID id, double normalised)
    {
        instance.controller().setParamNormalized (id, normalised);
    }
}

//==============================================================================
TEST (EditorView, OffersAFixedSizeViewForThePlatformsWindowsOnly)
{
    PluginInstance instance (loadedModule().factory());
    auto view = owned (instance.controller().createView (Vst::ViewType::kEditor));
    ASSERT_NE (view, nullptr);

   #if _WIN32
    EXPECT_EQ (view->isPlatformTypeSupported (kPlatformTypeHWND), kResultTrue);
    EXPECT_EQ (view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID), kResultFalse);
   #else
    EXPECT_EQ (view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID), kResultTrue);
    EXPECT_EQ (view->isPlatformTypeSupported (kPlatformTypeHWND), kResultFalse);
   #endif
    EXPECT_EQ (view->isPlatformTypeSupported (kPlatformTypeNSView), kResultFalse);

    ViewRect size {};
    ASSERT_EQ (view->getSize (&size), kResultOk);
    EXPECT_EQ (size.getWidth(), editorWidth);
    EXPECT_EQ (size.getHeight(), editorHeight);
    EXPECT_EQ (view->canResize(), kResultFalse);

    ViewRect proposed { 0, 0, 1000, 300 };
    view->checkSizeConstraint (&proposed);
    EXPECT_EQ (proposed.getWidth(), editorWidth);
    EXPECT_EQ (proposed.getHeight(), editorHeight);

    EXPECT_EQ (owned (instance.controller().createView ("no such view")), nullptr);
}

TEST (EditorView, DrawsThePanelWidgetsAndTextLines)
{
    PluginInstance instance (loadedModule().factory());
    EditorWindow editor (instance.controller());
    const auto shot = editor.settleAndCapture (std::chrono::milliseconds (500));
    SCOPED_TRACE (saveForInspection (shot, "editor"));

    ASSERT_EQ (shot.width, editorWidth);
    ASSERT_EQ (shot.height, editorHeight);
   #if ! _WIN32
    EXPECT_EQ (getNumXErrors(), 0);
   #endif

    // The host window is black; the background covers all of it.
    int black = 0;

    for (int y = 0; y < editorHeight; y += 10)
        for (int x = 0; x < editorWidth; x += 10)
            if (shot.at (x, y) == 0xff000000u)
                ++black;

    EXPECT_LT (black, 20);

    // Dark text on the light plate behind the text lines.
    int light = 0, dark = 0;

    for (int y = textLinesArea.y; y < textLinesArea.y + textLinesArea.h; ++y)
    {
        for (int x = textLinesArea.x; x < textLinesArea.x + textLinesArea.w; ++x)
        {
            const auto b = brightness (shot.at (x, y));
            light += b > 180 ? 1 : 0;
            dark += b < 120 ? 1 : 0;
        }
    }

    EXPECT_GT (light, textLinesArea.w * textLinesArea.h / 2);
    EXPECT_GT (dark, 200) << dark;
}

TEST (EditorView, HostAutomationMovesTheKnobAndTheSlider)
{
    PluginInstance instance (loadedModule().factory());
    EditorWindow editor (instance.controller());
    const auto atDefaults = editor.settleAndCapture();

    // The factor's default, 1.0, points the knob to the lower right; 0.0 to
    // the lower left. The pointer is the only part of the face that turns.
    automate (instance, bigKnobId, 0.0);
    const auto factorAtZero = editor.settleAndCapture();

    const auto appeared = changeBetween (atDefaults, factorAtZero, knobArea, true);
    const auto vanished = changeBetween (atDefaults, factorAtZero, knobArea, false);
    const double centreX = knobArea.x + knobArea.w / 2.0, centreY = knobArea.y + knobArea.h / 2.0;

    ASSERT_GT (appeared.count, 20);
    ASSERT_GT (vanished.count, 20);
    EXPECT_LT (appeared.x, centreX);
    EXPECT_GT (appeared.y, centreY);
    EXPECT_GT (vanished.x, centreX);
    EXPECT_GT (vanished.y, centreY);
    EXPECT_EQ (countDifferences (atDefaults, factorAtZero, sliderArea), 0);
    EXPECT_EQ (countDifferences (atDefaults, factorAtZero, meterArea), 0);

    // The threshold's default, 0 dB, puts the thumb at the top of its travel;
    // -48 dB at the bottom.
    automate (instance, sideSliderId, 0.0);
    const auto thresholdAtBottom = editor.settleAndCapture();

    auto bandAround = [] (double centreY) { return Area { sliderArea.x, (int) centreY - 30, sliderArea.w, 60 }; };
    EXPECT_GT (countDifferences (factorAtZero, thresholdAtBottom, bandAround (143.5)), 500);
    EXPECT_GT (countDifferences (factorAtZero, thresholdAtBottom, bandAround (447.5)), 500);
    EXPECT_EQ (countDifferences (factorAtZero, thresholdAtBottom, bandAround (295.5)), 0);
    EXPECT_EQ (countDifferences (factorAtZero, thresholdAtBottom, knobArea), 0);

    // The text lines follow within a refresh.
    EXPECT_GT (countDifferences (atDefaults, thresholdAtBottom, textLinesArea), 50);
}

TEST (EditorView, DraggingTheKnobAndTheSliderEditsTheirParameters)
{
    PluginInstance instance (loadedModule().factory());
    EditorWindow editor (instance.controller());
    editor.pump (std::chrono::milliseconds (300));
    instance.handler().takeEdits();

    struct Row
    {
        const char* name;
        Vst::ParamID id;
        int fromX, fromY, toX, toY;
    };

    // Both start at the top of their ranges; dragging down lowers them.
    const Row rows[] = {
        { "knob",   bigKnobId,    250, 378, 250, 478 },
        { "slider", sideSliderId, 634, 144, 634, 300 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        editor.drag (row.fromX, row.fromY, row.toX, row.toY);
        editor.pump (std::chrono::milliseconds (100));

        const auto edits = instance.handler().takeEdits();
        ASSERT_GE (edits.size(), 3u);
        EXPECT_EQ (edits.front().kind, ComponentHandler::EditKind::begin);
        EXPECT_EQ (edits.back().kind, ComponentHandler::EditKind::end);

        double lastValue = 1.0;

        for (const auto& edit : edits)
        {
            EXPECT_EQ (edit.id, row.id);

            if (edit.kind == ComponentHandler::EditKind::perform)
            {
                EXPECT_LE (edit.value, lastValue);
                lastValue = edit.value;
            }
        }

        EXPECT_LT (lastValue, 0.9);
        EXPECT_EQ (instance.controller().getParamNormalized (row.id), lastValue);
    }
}

TEST (EditorView, OpensAndClosesManyTimes)
{
    PluginInstance instance (loadedModule().factory());

    for (int i = 0; i < 25; ++i)
    {
        SCOPED_TRACE (i);
        {
            EditorWindow editor (instance.controller());
            editor.pump (std::chrono::milliseconds (i % 5 == 0 ? 100 : 10));
           #if _WIN32
            // The view is a child window of the host's.
            EXPECT_NE (FindWindowExW (static_cast<HWND> (editor.window().getNativeHandle()), nullptr, nullptr, nullptr), nullptr);
           #else
            EXPECT_GT (hostRunLoop().getNumEventHandlers(), 0u);
           #endif
        }

       #if ! _WIN32
        // Nothing of the closed view stays registered with the host's loop.
        EXPECT_EQ (hostRunLoop().getNumEventHandlers(), 0u);
        EXPECT_EQ (hostRunLoop().getNumTimers(), 0u);
       #endif
    }

    // The instance keeps working with no view open.
    AudioBlock block (2, 2, 64);
    EXPECT_EQ (instance.prepare (48000.0, 64), kResultOk);
    EXPECT_EQ (instance.process (block), kResultOk);
}

TEST (EditorView, ACompatibilityQueryOnAWorkerDoesNotWaitForTheViewsThread)
{
    // Once a view has the host's run loop, this thread is the framework's message thread.
    // A host asks for the compatibility list on a worker thread and waits for it here,
    // serving nothing meanwhile.
    PluginInstance instance (loadedModule().factory());
    EditorWindow editor (instance.controller());
    editor.pump (std::chrono::milliseconds (50));

    TUID cid {};
    ASSERT_TRUE (findClass (loadedModule().factory(), "Plugin Compatibility Class", cid));
    auto compatibility = createInstance<IPluginCompatibility> (loadedModule().factory(), cid);
    ASSERT_NE (compatibility, nullptr);

    MemoryStream stream;
    std::promise<tresult> answer;
    auto result = answer.get_future();
    std::thread asker ([&] { answer.set_value (compatibility->getCompatibilityJSON (&stream)); });

    const auto answeredWhileWaiting = result.wait_for (std::chrono::seconds (5)) == std::future_status::ready;

    // A query that waits for this thread goes on once the loop is served, so the test ends.
    while (result.wait_for (std::chrono::milliseconds (0)) != std::future_status::ready)
        editor.pump (std::chrono::milliseconds (10));

    asker.join();
    EXPECT_TRUE (answeredWhileWaiting);
    EXPECT_EQ (result.get(), kResultOk);
    EXPECT_EQ (toBytes (stream), (std::vector<uint8_t> { '[', ']' }));

    // The loop, served again, builds and deletes the query's processor; the view and the
    // instance work on.
    editor.pump (std::chrono::milliseconds (100));
    AudioBlock block (2, 2, 64);
    ASSERT_EQ (instance.prepare (48000.0, 64), kResultOk);
    EXPECT_EQ (instance.process (block), kResultTrue);
}
