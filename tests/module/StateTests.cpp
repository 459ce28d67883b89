#include "module/ModuleFixture.h"
#include "Fixtures.h"
#include "StateBlocks.h"

#include <gtest/gtest.h>

using namespace testhost;
using namespace stateblocks;

namespace
{
    const std::string privateDataName = "JUCEPrivateData";

    /** What the framework's VST3 client appends to the processor's block: 8 zero bytes; its
        private value tree "JUCEPrivateData" with the one property "Bypass", as the framework
        streams value trees (names end in a zero byte, counts are a byte count followed by
        that many little-endian bytes); that tree's length as a 64-bit little-endian integer;
        and the 15 characters of "JUCEPrivateData". */
    Bytes frameworkTrailer (bool bypass)
    {
        using namespace std::string_literals;

        const auto tree = privateDataName + '\0'
                        + "\x01\x01"s                                  // one property
                        + "Bypass" + '\0'
                        + "\x01\x01"s + (bypass ? '\x02' : '\x03')     // a one-byte value: true or false
                        + '\0';                                        // no children

        auto trailer = std::string (8, '\0') + tree;

        for (int shift = 0; shift < 64; shift += 8)
            trailer += (char) ((uint64_t) tree.size() >> shift);

        trailer += privateDataName;
        return { trailer.begin(), trailer.end() };
    }

    Bytes operator+ (Bytes first, const Bytes& second)
    {
        first.insert (first.end(), second.begin(), second.end());
        return first;
    }

    /** Sets the two parameters and the bypass switch as host automation does: through the
        parameter changes of a process call. */
    void automate (PluginInstance& instance, double bigKnob, double sideSlider, double bypass)
    {
        ParameterChanges changes;
        changes.add (bigKnobId, bigKnob);
        changes.add (sideSliderId, sideSlider);
        changes.add (bypassId, bypass);

        AudioBlock block (2, 2, 64);
        ASSERT_EQ (instance.process (block, &changes), kResultOk);
    }

    void expectControllerValues (PluginInstance& instance, double bigKnob, double sideSlider, double bypass)
    {
        EXPECT_EQ (instance.controller().getParamNormalized (bigKnobId), bigKnob);
        EXPECT_EQ (instance.controller().getParamNormalized (sideSliderId), sideSlider);
        EXPECT_EQ (instance.controller().getParamNormalized (bypassId), bypass);
    }
}

//==============================================================================
TEST (HostState, GetStateIsTheBlockThenTheFrameworkTrailer)
{
    PluginInstance instance (loadedModule().factory());
    const auto state = instance.getComponentState();

    EXPECT_EQ (state, readFixture ("state/fresh.bin") + frameworkTrailer (false));
    ASSERT_GE (state.size(), privateDataName.size());
    EXPECT_EQ (std::string (state.end() - 15, state.end()), privateDataName);
}

TEST (HostState, AStateRestoresParametersAndBypassInAFreshInstance)
{
    PluginInstance source (loadedModule().factory());
    ASSERT_EQ (source.prepare (48000.0, 64), kResultOk);
    automate (source, 0.25, 0.75, 1.0);

    const auto state = source.getComponentState();
    EXPECT_EQ (state, makeBlock (declaration + parametersText ("0.25", "-12.0")) + frameworkTrailer (true));

    PluginInstance target (loadedModule().factory());
    EXPECT_EQ (target.loadState (state), kResultTrue);
    expectControllerValues (target, 0.25, 0.75, 1.0);
    EXPECT_EQ (target.getComponentState(), state);
}

TEST (HostState, AStateWithoutTheTrailerGoesToTheProcessorWhole)
{
    PluginInstance instance (loadedModule().factory());
    ASSERT_EQ (instance.prepare (48000.0, 64), kResultOk);
    automate (instance, 1.0, 1.0, 1.0);

    const auto block = makeBlock (declaration + parametersText ("0.25", "-12.0"));
    instance.loadState (block);

    expectControllerValues (instance, 0.25, 0.75, 1.0);
    EXPECT_EQ (instance.getComponentState(), block + frameworkTrailer (true));
}

TEST (HostState, DamagedStatesLeaveTheParametersAlone)
{
    const auto block = makeBlock (declaration + parametersText ("0.5", "-24.0"));
    const Bytes cut (block.begin(), block.begin() + 60);

    struct Row
    {
        const char* name;
        Bytes state;
        bool bypassAfter;
    };

    // The framework applies the trailer's bypass setting whatever the processor does with
    // the bytes before it.
    const Row rows[] = {
        { "empty",                             {},                                                          false },
        { "bytes of no known form",            { 'h', 'e', 'l', 'l', 'o' },                                 false },
        { "block cut short",                   cut,                                                         false },
        { "block cut short, then the trailer", cut + frameworkTrailer (true),                               true },
        { "reversed magic, then the trailer",  makeBlock (parametersText ("0.5", "-24.0"), {}, "!2CV") + frameworkTrailer (false), false },
        { "the trailer alone",                 frameworkTrailer (true),                                     true },
        { "block of the header only",          Bytes (block.begin(), block.begin() + 8) + frameworkTrailer (false), false },
        { "entity expanding into itself",      readFixture ("state/doctype-entity-recursion.bin") + frameworkTrailer (true), true },
        { "nesting 50000 deep",                makeBlock ("<PARAMETERS>" + repeat ("<x>", 50000) + "</PARAMETERS>"), true },
    };

    PluginInstance instance (loadedModule().factory());
    ASSERT_EQ (instance.prepare (48000.0, 64), kResultOk);
    automate (instance, 0.25, 0.875, 0.0);
    const auto saved = makeBlock (declaration + parametersText ("0.25", "-6.0"));
    ASSERT_EQ (instance.getComponentState(), saved + frameworkTrailer (false));

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        instance.loadState (row.state);

        expectControllerValues (instance, 0.25, 0.875, row.bypassAfter ? 1.0 : 0.0);
        EXPECT_EQ (instance.getComponentState(), saved + frameworkTrailer (row.bypassAfter));
    }
}
