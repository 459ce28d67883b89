#include "ModuleFixture.h"
#include "Fixtures.h"
#include "StateBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>

using namespace testhost;
using namespace stateblocks;

namespace
{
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

        // Blocks whose reading would hold up the host for seconds.
        { "an element of 100000 attributes",   makeBlock ("<PARAMETERS>" + paramElements ("0.5", "-24.0") + "<x" + manyAttributes (100000)
                                                          + "/></PARAMETERS>") + frameworkTrailer (false), false },
        { "200000 empty elements",             makeBlock ("<PARAMETERS>" + paramElements ("0.5", "-24.0") + repeat ("<x/>", 200000)
                                                          + "</PARAMETERS>") + frameworkTrailer (true), true },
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

//==============================================================================
TEST (HostState, ATrailerWhoseLengthDoesNotFitIsTakenAsAbsent)
{
    // A trailer whose private state, with the zero before it, the length field and the
    // identifier, does not fit in the state is no trailer: the state goes to the processor
    // whole, as a state without a trailer does, and the processor's reader stops at its
    // own block's end. Only a trailer that fits is taken off.
    const auto block = makeBlock (declaration + parametersText ("0.5", "-24.0"));
    const auto tree = privateTree (false);
    const auto withTrailer = [&] (uint64_t length)  { return block + Bytes (8, 0) + tree + trailerEnd (length); };
    const auto withForgedEnd = [&] (uint64_t length)  { return block + trailerEnd (length); };

    const uint64_t wholeTrailer = block.size() + tree.size(), wholeForgedEnd = block.size() - 8;
    const uint64_t farTooLong = uint64_t (1) << 40, topBit = uint64_t (1) << 63, largest = ~uint64_t (0);

    enum class Bypass { kept, off };

    struct Row
    {
        const char* name;
        Bytes state;
        bool blockRestored;
        Bypass bypass;
    };

    const Row rows[] = {
        { "the framework's own trailer",            withTrailer (tree.size()),            true,  Bypass::off },
        { "trailer of length 0",                    withTrailer (0),                      true,  Bypass::kept },
        { "trailer of exactly the state's length",  withTrailer (wholeTrailer),           false, Bypass::off },
        { "trailer one byte longer than fits",      withTrailer (wholeTrailer + 1),       true,  Bypass::kept },
        { "trailer far too long",                   withTrailer (farTooLong),             true,  Bypass::kept },
        { "trailer of length 2^63",                 withTrailer (topBit),                 true,  Bypass::kept },
        { "trailer of length 2^64 - 1",             withTrailer (largest),                true,  Bypass::kept },

        // A plain block followed by a forged length and identifier. A length of 0 takes the
        // block's last 8 bytes for the zero; the reader takes the end tag cut short as the end.
        { "forged end of length 0",                 withForgedEnd (0),                    true,  Bypass::kept },
        { "forged end of exactly the state's length", withForgedEnd (wholeForgedEnd),     false, Bypass::off },
        { "forged end one byte longer than fits",   withForgedEnd (wholeForgedEnd + 1),   true,  Bypass::kept },
        { "forged end far too long",                withForgedEnd (farTooLong),           true,  Bypass::kept },
        { "forged end of length 2^63",              withForgedEnd (topBit),               true,  Bypass::kept },
        { "forged end of length 2^64 - 1",          withForgedEnd (largest),              true,  Bypass::kept },

        // 23 bytes: a length and the identifier, and nothing a trailer could fit in.
        { "23 bytes, length 0",                     trailerEnd (0),                       false, Bypass::kept },
        { "23 bytes, length 8",                     trailerEnd (8),                       false, Bypass::kept },
        { "23 bytes, length 23",                    trailerEnd (23),                      false, Bypass::kept },
        { "23 bytes, length 2^63",                  trailerEnd (topBit),                  false, Bypass::kept },
        { "23 bytes, length 2^64 - 1",              trailerEnd (largest),                 false, Bypass::kept },
    };

    // Before each row: "bigKnob" 0.25, "sideSlider" -6 dB and Bypass on.
    PluginInstance instance (loadedModule().factory());
    const auto blockBefore = makeBlock (declaration + parametersText ("0.25", "-6.0"));
    const auto before = blockBefore + frameworkTrailer (true);

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        ASSERT_EQ (instance.loadState (before), kResultTrue);
        expectControllerValues (instance, 0.25, 0.875, 1.0);

        EXPECT_EQ (instance.loadState (row.state), kResultTrue);

        const auto bigKnob = row.blockRestored ? 0.5 : 0.25;
        const auto sideSlider = row.blockRestored ? 0.5 : 0.875;
        const auto bypass = row.bypass == Bypass::off ? 0.0 : 1.0;
        expectControllerValues (instance, bigKnob, sideSlider, bypass);

        // The next saved state is the framework's own, and restores the same values.
        const auto saved = instance.getComponentState();
        EXPECT_EQ (saved, (row.blockRestored ? block : blockBefore) + frameworkTrailer (bypass == 1.0));

        PluginInstance fresh (loadedModule().factory());
        EXPECT_EQ (fresh.loadState (saved), kResultTrue);
        expectControllerValues (fresh, bigKnob, sideSlider, bypass);
    }
}

TEST (HostState, OnlyTheFrameworksOwnPrivateStateTurnsBypassOn)
{
    using namespace std::string_literals;

    // The framework's value tree reader believes the counts in what it reads: these ask it
    // for 2^31 - 1 properties, room for 2^31 - 1 children, and 2 GB of binary data.
    const auto name = privateDataName + '\0';
    const auto largestCount = "\x04\xff\xff\xff\x7f"s;

    struct Row
    {
        const char* name;
        Bytes tree;
        bool bypass;
    };

    const auto bytes = [] (const std::string& text)  { return Bytes (text.begin(), text.end()); };

    const Row rows[] = {
        { "the framework's, Bypass on",   privateTree (true),                                                  true },
        { "the framework's, Bypass off",  privateTree (false),                                                 false },
        { "2^31 - 1 properties",          bytes (name + largestCount),                                         false },
        { "2^31 - 1 children",            bytes (name + '\0' + largestCount),                                  false },
        { "2 GB of binary data",          bytes (name + "\x01\x01"s + "Bypass" + '\0' + largestCount + '\x08'), false },
        { "Bypass as the number 1",       bytes (name + "\x01\x01"s + "Bypass" + '\0' + "\x01\x05\x01\x01\0\0\0"s + '\0'), false },
    };

    PluginInstance instance (loadedModule().factory());
    const auto block = makeBlock (declaration + parametersText ("0.5", "-24.0"));

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        ASSERT_EQ (instance.loadState (block + frameworkTrailer (! row.bypass)), kResultTrue);

        EXPECT_EQ (instance.loadState (block + Bytes (8, 0) + row.tree + trailerEnd (row.tree.size())), kResultTrue);
        expectControllerValues (instance, 0.5, 0.5, row.bypass ? 1.0 : 0.0);
        EXPECT_EQ (instance.getComponentState(), block + frameworkTrailer (row.bypass));
    }
}

TEST (HostState, ABlockTenTimesTheSizeTakesAboutTenTimesAsLong)
{
   #if _WIN32
    // The host and the framework each copy a state into a block of its own size. On
    // Windows (and under Wine) an allocation of a few hundred kilobytes or more gets
    // fresh pages from the system every time, at two to three times the cost per byte
    // of a smaller one, so there the two sizes' times part by the heap's threshold, not
    // by the plug-in's reading. That reading is the same code on both platforms, and is
    // timed on Linux.
    GTEST_SKIP() << "the Windows heap's cost per byte changes between the two sizes";
   #endif

    // Blocks of each kind in two sizes, restored in turn: the smaller size's best time of
    // a few against the larger's, measured here, so that a loaded machine slows both. A
    // cost that grows with the square of the size would take about 100 times as long.
    // The blocks are large enough that each restore spans many of the scheduler's time
    // slices, so that one lucky run of the smaller size cannot stand against unlucky
    // runs of the larger.
    struct Row
    {
        const char* name;
        std::function<Bytes (int)> blockOf;
        int count;
    };

    const auto parameters = paramElements ("0.5", "-24.0");

    const Row rows[] = {
        { "attributes of one element (refused)",  [&] (int n) { return makeBlock ("<PARAMETERS>" + parameters + "<x" + manyAttributes (n) + "/></PARAMETERS>"); }, 40000 },
        { "empty elements (refused)",             [&] (int n) { return makeBlock ("<PARAMETERS>" + parameters + repeat ("<x/>", n) + "</PARAMETERS>"); }, 80000 },
        { "elements of 2 attributes (taken)",     [&] (int n) { return makeBlock ("<PARAMETERS>" + parameters + repeat ("<x a=\"1\" b=\"2\"/>", n) + "</PARAMETERS>"); }, 400 },
        { "text of one element (taken)",          [&] (int n) { return makeBlock ("<PARAMETERS>" + parameters + "<x>" + repeat ("text ", n) + "</x></PARAMETERS>"); }, 80000 },
    };

    PluginInstance instance (loadedModule().factory());

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const Bytes blocks[] = { row.blockOf (row.count) + frameworkTrailer (false), row.blockOf (10 * row.count) + frameworkTrailer (false) };
        double best[] = { 1.0e9, 1.0e9 };

        for (int round = 0; round < 9; ++round)
        {
            for (size_t size = 0; size < 2; ++size)
            {
                const auto start = std::chrono::steady_clock::now();
                instance.loadState (blocks[size]);
                const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
                best[size] = std::min (best[size], taken.count());
            }
        }

        EXPECT_LT (best[1] / best[0], 30.0) << best[0] << " s, then " << best[1] << " s";
    }
}
