/*
 * Checks what a host learns about the plug-in's parameters and programs through the edit
 * controller alone; no audio is processed here. Each test loads its own PluginInstance from the
 * module's factory, so values set in one test can't reach another. Two helpers turn a normalised
 * value into display text and typed text back into a normalised value. The tests compare these
 * against fixed tables: "bigKnob" runs from 0 to 1, "sideSlider" from -48 to 0 dB. The last test
 * asks the same controller for its unit interface and reads the program list from it.
 */
#include "ModuleFixture.h"

#include "pluginterfaces/vst/ivstunits.h"

#include <gtest/gtest.h>

using namespace testhost;

namespace
{
    std::string valueText (Vst::IEditController& controller, Vst::ParamID id, Vst::ParamValue normalised)
    {
        Vst::String128 text {};
        controller.getParamStringByValue (id, normalised, text);
        return toUtf8 (text);
    }

    // The text has to be shorter than the 128 characters of the buffer, whose zero fill then ends
    // the string. The call's result code is not looked at: the -1.0 set beforehand lies outside
    // the normalised range, so a conversion that writes nothing shows up in the comparison.
    Vst::ParamValue valueForText (Vst::IEditController& controller, Vst::ParamID id, const std::u16string& text)
    {
        Vst::String128 buffer {};
        std::copy (text.begin(), text.end(), buffer);
        Vst::ParamValue normalised = -1.0;
        controller.getParamValueByString (id, buffer, normalised);
        return normalised;
    }
}

TEST (Parameters, HostSeesBothParametersThenBypass)
{
    PluginInstance instance (loadedModule().factory());
    auto& controller = instance.controller();

    struct Expected
    {
        Vst::ParamID id;
        const char* title;
        const char* units;
        int32 stepCount;
        int32 flags;
    };

    // The IDs follow from the identifiers that saved states hold, written out here:
    // the names the tests use must give exactly these.
    const Expected expected[] = {
        { idFromIdentifier ("bigKnob"),    "Big Knob",    "",   0,    Vst::ParameterInfo::kCanAutomate },
        { idFromIdentifier ("sideSlider"), "Side Slider", "dB", 0,    Vst::ParameterInfo::kCanAutomate },
        { bypassId,                        "Bypass",      "",   1,    Vst::ParameterInfo::kCanAutomate | Vst::ParameterInfo::kIsBypass },
    };

    EXPECT_EQ (bigKnobId, expected[0].id);
    EXPECT_EQ (sideSliderId, expected[1].id);

    // Fatal on a mismatch, since the loop below asks for exactly the indices 0 to 2.
    ASSERT_EQ (controller.getParameterCount(), 3);

    for (int32 i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (expected[i].title);
        Vst::ParameterInfo info {};
        ASSERT_EQ (controller.getParameterInfo (i, info), kResultOk);

        EXPECT_EQ (info.id, expected[i].id);
        EXPECT_EQ (toUtf8 (info.title), expected[i].title);
        EXPECT_EQ (toUtf8 (info.units), expected[i].units);
        EXPECT_EQ (info.stepCount, expected[i].stepCount);
        // The read-only bit is masked out, so a parameter passes with or without it; the other
        // flags must match exactly.
        EXPECT_EQ (info.flags & ~Vst::ParameterInfo::kIsReadOnly, expected[i].flags);
        EXPECT_EQ ((info.flags & Vst::ParameterInfo::kIsProgramChange), 0);
    }
}

TEST (Parameters, DefaultsSitAtTheTopOfTheirRanges)
{
    PluginInstance instance (loadedModule().factory());
    auto& controller = instance.controller();

    // Indices 0 and 1 are the two parameters; Bypass, at index 2, defaults to 0 and is checked on
    // its own below.
    for (int32 i = 0; i < 2; ++i)
    {
        Vst::ParameterInfo info {};
        controller.getParameterInfo (i, info);
        EXPECT_EQ (info.defaultNormalizedValue, 1.0);
        EXPECT_EQ (controller.getParamNormalized (info.id), 1.0);
    }

    EXPECT_EQ (valueText (controller, bigKnobId, 1.0), "1.000");
    EXPECT_EQ (valueText (controller, sideSliderId, 1.0), "0.00");
    EXPECT_EQ (controller.getParamNormalized (bypassId), 0.0);
}

TEST (Parameters, ValuesSnapToTheirSteps)
{
    PluginInstance instance (loadedModule().factory());
    auto& controller = instance.controller();

    struct Row { Vst::ParamID id; Vst::ParamValue normalised; const char* text; };

    // The rows show steps of 0.001 and 0.01 dB. For example, 0.123456 gives -48 + 48 * 0.123456 =
    // -42.074112 dB, shown as -42.07, and 0.9996 rounds up to the end of the range.
    const Row rows[] = {
        { bigKnobId,    0.0,      "0.000" },
        { bigKnobId,    0.12345,  "0.123" },
        { bigKnobId,    0.9996,   "1.000" },
        { sideSliderId, 0.0,      "-48.00" },
        { sideSliderId, 0.5,      "-24.00" },
        { sideSliderId, 0.123456, "-42.07" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.text);
        controller.setParamNormalized (row.id, row.normalised);
        const auto snapped = controller.getParamNormalized (row.id);
        EXPECT_EQ (valueText (controller, row.id, snapped), row.text);
        // The unsnapped value must read the same as the stored one, so the text a host asks for in
        // advance agrees with what it gets after setting it.
        EXPECT_EQ (valueText (controller, row.id, row.normalised), row.text);
    }
}

TEST (Parameters, TypedTextIsClampedToTheRange)
{
    PluginInstance instance (loadedModule().factory());
    auto& controller = instance.controller();

    struct Row { Vst::ParamID id; std::u16string typed; Vst::ParamValue normalised; const char* shown; };

    // Normalised "sideSlider" is (dB + 48) / 48, so -24 gives 0.5. Typed -60 and 3 stop at -48 and
    // 0 dB, which are 0.0 and 1.0.
    const Row rows[] = {
        { sideSliderId, u"-60",  0.0,  "-48.00" },
        { sideSliderId, u"-24",  0.5,  "-24.00" },
        { sideSliderId, u"3",    1.0,  "0.00" },
        { bigKnobId,    u"2",    1.0,  "1.000" },
        { bigKnobId,    u"-1",   0.0,  "0.000" },
        { bigKnobId,    u"0.25", 0.25, "0.250" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.shown);
        const auto normalised = valueForText (controller, row.id, row.typed);
        EXPECT_NEAR (normalised, row.normalised, 1.0e-6);
        EXPECT_EQ (valueText (controller, row.id, normalised), row.shown);
    }
}

TEST (Programs, OneFactoryPresetsListWithOneUnnamedProgram)
{
    PluginInstance instance (loadedModule().factory());

    void* obj = nullptr;
    ASSERT_EQ (instance.controller().queryInterface (Vst::IUnitInfo::iid, &obj), kResultOk);
    // queryInterface hands back a counted reference; owned takes it over without adding another,
    // and releases it at the end of the test.
    auto units = owned (static_cast<Vst::IUnitInfo*> (obj));

    ASSERT_EQ (units->getProgramListCount(), 1);

    Vst::ProgramListInfo list {};
    ASSERT_EQ (units->getProgramListInfo (0, list), kResultOk);
    EXPECT_EQ (toUtf8 (list.name), "Factory Presets");
    EXPECT_EQ (list.programCount, 1);

    // Starts out as "x", so that the empty name expected below must have been written by the call
    // and is not just the buffer's first content.
    Vst::String128 name { 'x', 0 };
    ASSERT_EQ (units->getProgramName (list.id, 0, name), kResultOk);
    EXPECT_EQ (toUtf8 (name), "");
}
