/*
 * Covers the saved state in both directions. getStateInformation() writes a block made of four
 * magic bytes, a little-endian length, XML text and a closing zero byte; setStateInformation()
 * either takes such a block or ignores it as a whole. save() and restore() carry these blocks as
 * byte vectors, and the tests then compare parameter values, block text or the identity of the
 * state tree. ProcessorAwayFromDefaults starts at 0.25 and -6.0, so that kept, default and
 * restored values can be told apart. The last test runs processing, automation and state work on
 * three threads against one processor.
 */
#include "ProcessorHelpers.h"
#include "Fixtures.h"
#include "StateBlocks.h"

#include <gtest/gtest.h>

#include <thread>

using namespace stateblocks;

namespace
{
    // Copies the bytes out, so the result stays valid after the memory block is gone.
    Bytes save (PluginProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        const auto* data = static_cast<const uint8_t*> (block.getData());
        return { data, data + block.getSize() };
    }

    // Without a size the true length of the block is passed. Tests give one to claim a length that
    // differs from the bytes at hand, such as 8 or -1.
    void restore (PluginProcessor& processor, const Bytes& block, std::optional<int> size = {})
    {
        processor.setStateInformation (block.data(), size.value_or ((int) block.size()));
    }

    // Cuts off the eight header bytes and the closing zero byte. The block needs at least nine
    // bytes, or the two iterators would cross, so callers have to be sure of the size first.
    std::string textOf (const Bytes& block)
    {
        return { block.begin() + 8, block.end() - 1 };
    }

    /** A processor away from the defaults, so that a value kept and a default given differ. */
    struct ProcessorAwayFromDefaults
    {
        ProcessorAwayFromDefaults()
        {
            setPlain (processor, ParameterIds::bigKnob, 0.25f);
            setPlain (processor, ParameterIds::sideSlider, -6.0f);
        }

        PluginProcessor processor;
    };
}

//==============================================================================
TEST (StateSave, FreshProcessorWritesTheDefaultBlock)
{
    PluginProcessor processor;
    const auto block = save (processor);

    // 142 bytes are 8 of header, 133 of text and 1 closing zero. The length field counts the text
    // alone, which is why it holds 133.
    ASSERT_EQ (block.size(), 142u);
    EXPECT_EQ (Bytes (block.begin(), block.begin() + 4), Bytes ({ 'V', 'C', '2', '!' }));
    EXPECT_EQ (Bytes (block.begin() + 4, block.begin() + 8), Bytes ({ 133, 0, 0, 0 }));
    EXPECT_EQ (textOf (block), declaration + parametersText ("1.0", "0.0"));
    EXPECT_EQ (block.back(), 0);
    EXPECT_EQ (block, readFixture ("state/fresh.bin"));

    // Saving a second time gives the same bytes, so saving does not itself alter what is saved.
    EXPECT_EQ (save (processor), block);
}

TEST (StateSave, SideSliderAtMinusTwelveGivesThe144ByteBlock)
{
    PluginProcessor processor;
    setPlain (processor, ParameterIds::sideSlider, -12.0f);
    const auto block = save (processor);

    // "-12.0" is two characters longer than "0.0": the text grows from 133 to 135 bytes, 0x87, and
    // the block from 142 to 144.
    ASSERT_EQ (block.size(), 144u);
    EXPECT_EQ (Bytes (block.begin() + 4, block.begin() + 8), Bytes ({ 0x87, 0, 0, 0 }));
    EXPECT_EQ (textOf (block), declaration + parametersText ("1.0", "-12.0"));
    EXPECT_EQ (block, readFixture ("state/worked-example.bin"));

    PluginProcessor fresh;
    // Reads the stored fixture instead of the block just made, so blocks already kept on disk have
    // to remain readable.
    restore (fresh, readFixture ("state/worked-example.bin"));

    EXPECT_EQ (fresh.parameterRefs.getSideSlider(), -12.0f);
    EXPECT_EQ (fresh.parameterRefs.getBigKnob(), 1.0f);
    EXPECT_EQ (save (fresh), block);
}

TEST (StateSave, TheBlockReplacesWhateverTheDestinationHeld)
{
    PluginProcessor processor;
    const auto expected = readFixture ("state/fresh.bin");

    // The destination starts out smaller than, equal to and larger than the 142 bytes to be
    // written.
    for (const int oldSize : { 3, 142, 500 })
    {
        SCOPED_TRACE (oldSize);
        juce::MemoryBlock destination ((size_t) oldSize);
        // A filler that differs from zero makes leftover bytes visible, for instance when the
        // block of 500 is not shortened.
        destination.fillWith (0xaa);
        processor.getStateInformation (destination);

        const auto* data = static_cast<const uint8_t*> (destination.getData());
        EXPECT_EQ (Bytes (data, data + destination.getSize()), expected);
    }
}

TEST (StateSave, ASavedBlockRestoresEveryValue)
{
    ProcessorAwayFromDefaults source;
    const auto block = save (source.processor);
    EXPECT_EQ (textOf (block), declaration + parametersText ("0.25", "-6.0"));

    PluginProcessor target;
    restore (target, block);
    EXPECT_EQ (target.parameterRefs.getBigKnob(), 0.25f);
    EXPECT_EQ (target.parameterRefs.getSideSlider(), -6.0f);
    EXPECT_EQ (save (target), block);

    // Restoring a processor from its own block has to be a change without effect on values and on
    // the next save.
    restore (source.processor, block);
    EXPECT_EQ (source.processor.parameterRefs.getBigKnob(), 0.25f);
    EXPECT_EQ (source.processor.parameterRefs.getSideSlider(), -6.0f);
    EXPECT_EQ (save (source.processor), block);
}

//==============================================================================
TEST (StateRestore, BlocksThatAreIgnoredChangeNothing)
{
    const auto text = declaration + parametersText ("0.5", "-12.0");
    auto withZeroInside = text;
    // Position 60 lies well inside the 135 characters, so the text in front of the zero byte stops
    // before the root element is closed.
    withZeroInside[60] = '\0';

    struct Row
    {
        const char* name;
        Bytes block;
        std::optional<int> size = {};
    };

    // The rows start with wrong sizes and headers, go on to text that is no usable document or has
    // the wrong root, and end with markup and amounts that are refused. Many of them carry the
    // values 0.5 and -12.0, which differ from the fixture's 0.25 and -6.0, so a block taken by
    // mistake shows up in the parameters.
    const Row rows[] = {
        { "eight bytes",                 { 'V', 'C', '2', '!', 1, 0, 0, 0 }, {} },
        { "size of the header only",     makeBlock (text), 8 },
        { "negative size",               makeBlock (text), -1 },
        { "reversed magic",              makeBlock (text, {}, "!2CV") },
        { "length zero",                 makeBlock (text, 0u) },
        { "length with the top bit set", makeBlock (text, 0x80000000u | (uint32_t) text.size()) },
        { "length cutting the root",     makeBlock (text, (uint32_t) text.size() - 20) },
        { "zero byte inside the text",   makeBlock (withZeroInside) },
        { "declaration only",            makeBlock (declaration) },
        { "not XML",                     makeBlock ("bigKnob=0.5") },
        { "root PARAMETER",              makeBlock ("<PARAMETER>" + paramElements ("0.5", "-12.0") + "</PARAMETER>") },
        { "root Parameter",              makeBlock ("<Parameter>" + paramElements ("0.5", "-12.0") + "</Parameter>") },
        { "root PARAMETERSX",            makeBlock ("<PARAMETERSX>" + paramElements ("0.5", "-12.0") + "</PARAMETERSX>") },
        { "root PARAM",                  makeBlock ("<PARAM id=\"bigKnob\" value=\"0.5\"/>") },
        { "unterminated value",          makeBlock ("<PARAMETERS><PARAM id=\"bigKnob\" value=\"0.5/></PARAMETERS>") },

        // Each of these makes the framework's XML reader crash or read past the text.
        { "entity expanding into itself", readFixture ("state/doctype-entity-recursion.bin") },
        { "cut UTF-8 sequence",           readFixture ("state/truncated-utf8.bin") },
        { "instruction before text",      readFixture ("state/instruction-before-text.bin") },
        { "instruction, comment, text",   makeBlock ("<PARAMETERS><?p?> <!-- c -->x</PARAMETERS>") },

        // The reader takes an overlong quote for the quote itself: this value ends at once
        // for it, and what looks like its text nests 50000 elements deep.
        { "overlong quote",               makeBlock ("<PARAMETERS>" + paramElements ("0.5", "-12.0") + "<y a=\"\xc0\xa2>"
                                                     + repeat ("<x>", 50000) + "\"/></PARAMETERS>") },

        // Markup that this plug-in never writes and does not hand to the reader.
        { "document type declaration",    makeBlock ("<!DOCTYPE PARAMETERS>" + parametersText ("0.5", "-12.0")) },
        { "entity of its own",            makeBlock ("<PARAMETERS><PARAM id=\"bigKnob\" value=\"&half;\"/></PARAMETERS>") },
        { "unquoted value",               makeBlock ("<PARAMETERS><PARAM id=\"bigKnob\" value=0.5/></PARAMETERS>") },
        { "attribute given twice",        readFixture ("state/attribute-given-twice.bin") },
        { "binary attribute of any size", readFixture ("state/binary-attribute-of-any-size.bin") },
        { "name beyond ASCII",            makeBlock ("<PARAMETERS><PARAM id=\"bigKnob\" value=\"0.5\" \xc3\xa9t\xc3\xa9=\"1\"/></PARAMETERS>") },

        // The framework reads and writes these in time that grows with the square of the count.
        { "257 attributes on an element", makeBlock ("<PARAMETERS>" + paramElements ("0.5", "-12.0") + "<x" + manyAttributes (257) + "/></PARAMETERS>") },
        { "4097 elements",                makeBlock ("<PARAMETERS>" + paramElements ("0.5", "-12.0") + repeat ("<x/>", 4094) + "</PARAMETERS>") },
    };

    // One processor serves all the rows. It has to come out of each row exactly as it went in, so
    // a change would also show in the rows after it.
    ProcessorAwayFromDefaults fixture;
    auto& processor = fixture.processor;
    const auto before = save (processor);
    // Copying a ValueTree copies a reference to the same data, and == compares that identity and
    // not the content. The later check therefore notices a replaced state even if the new one
    // holds equal values.
    const auto tree = processor.apvts.state;

    // Covers an empty block, a null pointer with size zero and a null pointer with a size that
    // promises bytes which do not exist.
    restore (processor, {}, 0);
    processor.setStateInformation (nullptr, 0);
    processor.setStateInformation (nullptr, 100);

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // An empty block would be ignored as well, so a row that came out empty would pass without
        // testing its case.
        ASSERT_FALSE (row.block.empty());
        restore (processor, row.block, row.size);

        EXPECT_TRUE (processor.apvts.state == tree);
        EXPECT_EQ (processor.parameterRefs.getBigKnob(), 0.25f);
        EXPECT_EQ (processor.parameterRefs.getSideSlider(), -6.0f);
        // Comparing the whole saved block also catches changes to content that belongs to neither
        // parameter.
        EXPECT_EQ (save (processor), before);
    }
}

TEST (StateRestore, WhatATakenBlockDoesToTheParameters)
{
    // Builds a block that names a single parameter, so the other one has to keep the fixture's
    // value.
    const auto one = [] (const std::string& id, const std::string& value)
    {
        return makeBlock ("<PARAMETERS><PARAM id=\"" + id + "\" value=\"" + value + "\"/></PARAMETERS>");
    };

    struct Row
    {
        const char* name;
        Bytes block;
        float bigKnob, sideSlider;
    };

    const auto full = declaration + parametersText ("0.5", "-12.0");

    // Values are limited to the range and then put on the step: "2.5" becomes 1.0, "-60" becomes
    // -48, "0.2504" becomes 0.25 and "-6.004" becomes -6.0. A parameter named without a usable
    // value goes to its default, while one that is not named stays at 0.25 or -6.0. In the row
    // with the zero byte, the added 6 covers that byte and the five characters of "<junk". The
    // last rows sit on the limits: the root with 255 nested elements is 256 deep, and the root,
    // two PARAM elements and 4093 others make 4096 elements.
    const Row rows[] = {
        { "both values",                     makeBlock (full),                                0.5f, -12.0f },
        { "no declaration",                  makeBlock (parametersText ("0.5", "-12.0")),      0.5f, -12.0f },
        { "length beyond the bytes present", makeBlock (full, 100000u),                       0.5f, -12.0f },
        { "zero byte ending the text early", makeBlock (full + '\0' + "<junk", (uint32_t) full.size() + 6), 0.5f, -12.0f },
        { "lower-case root",                 makeBlock ("<parameters>" + paramElements ("0.5", "-12.0") + "</parameters>"), 0.5f, -12.0f },
        { "no value gives the default",      makeBlock ("<PARAMETERS><PARAM id=\"bigKnob\"/><PARAM id=\"sideSlider\"/></PARAMETERS>"), 1.0f, 0.0f },
        { "above the range",                 makeBlock (parametersText ("2.5", "5")),          1.0f, 0.0f },
        { "below the range",                 makeBlock (parametersText ("-1", "-60")),         0.0f, -48.0f },
        { "infinities",                      makeBlock (parametersText ("inf", "-inf")),       1.0f, -48.0f },
        { "not a number gives the default",  makeBlock (parametersText ("nan", "-NaN")),       1.0f, 0.0f },
        { "snapped to the step",             makeBlock (parametersText ("0.2504", "-6.004")),  0.25f, -6.0f },
        { "bigKnob alone",                   one ("bigKnob", "0.5"),                           0.5f, -6.0f },
        { "sideSlider alone",                one ("sideSlider", "-12.0"),                      0.25f, -12.0f },
        { "neither",                         makeBlock ("<PARAMETERS/>"),                      0.25f, -6.0f },
        { "identifiers are exact",           one ("BigKnob", "0.5"),                           0.25f, -6.0f },
        { "another element name",            makeBlock ("<PARAMETERS><SETTING id=\"bigKnob\" value=\"0.5\"/></PARAMETERS>"), 0.5f, -6.0f },
        { "the later of two wins",           makeBlock ("<PARAMETERS>" + paramElements ("0.1", "-1.0") + paramElements ("0.5", "-12.0") + "</PARAMETERS>"), 0.5f, -12.0f },
        { "comments, text and references",   makeBlock ("<!-- saved --> <PARAMETERS note='a&amp;b&#233;&#x41;&LT;'>\n  text <![CDATA[<x>]]>"
                                                        + paramElements ("0.5", "-12.0") + "<?keep me?></PARAMETERS> trailing"), 0.5f, -12.0f },
        { "nested as deep as taken",         makeBlock ("<PARAMETERS>" + paramElements ("0.5", "-12.0")
                                                        + repeat ("<x>", 255) + repeat ("</x>", 255) + "</PARAMETERS>"), 0.5f, -12.0f },
        { "as many attributes as taken",     makeBlock ("<PARAMETERS>" + paramElements ("0.5", "-12.0") + "<x" + manyAttributes (256) + "/></PARAMETERS>"), 0.5f, -12.0f },
        { "as many elements as taken",       makeBlock ("<PARAMETERS>" + paramElements ("0.5", "-12.0") + repeat ("<x/>", 4093) + "</PARAMETERS>"), 0.5f, -12.0f },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // Each row needs its own processor, because the values a block leaves out have to be those
        // of the fixture and not of the row before.
        ProcessorAwayFromDefaults fixture;
        auto& processor = fixture.processor;
        const auto tree = processor.apvts.state;

        restore (processor, row.block);
        // A block that is taken replaces the tree, even the one without parameters that leaves
        // both values as they were.
        EXPECT_FALSE (processor.apvts.state == tree);
        EXPECT_EQ (processor.parameterRefs.getBigKnob(), row.bigKnob);
        EXPECT_EQ (processor.parameterRefs.getSideSlider(), row.sideSlider);

        // Whatever was taken, the next saved block brings back the same values.
        const auto block = save (processor);
        PluginProcessor fresh;
        restore (fresh, block);
        EXPECT_EQ (fresh.parameterRefs.getBigKnob(), row.bigKnob);
        EXPECT_EQ (fresh.parameterRefs.getSideSlider(), row.sideSlider);
        // Saving the restored copy gives identical bytes, so values and other content do not drift
        // from one save to the next.
        EXPECT_EQ (save (fresh), block);
    }
}

TEST (StateRestore, AParameterTheBlockLeavesOutKeepsItsValueInTheNextBlock)
{
    ProcessorAwayFromDefaults fixture;
    auto& processor = fixture.processor;

    restore (processor, makeBlock ("<PARAMETERS><PARAM id=\"bigKnob\" value=\"0.5\"/></PARAMETERS>"));
    // The block had no sideSlider, yet the next save writes it with the value still in force,
    // -6.0.
    EXPECT_EQ (textOf (save (processor)), declaration + parametersText ("0.5", "-6.0"));

    // An empty root leaves both values alone, so 0.5 from the restore above stays and does not
    // fall back to 0.25 or to the default.
    restore (processor, makeBlock ("<PARAMETERS/>"));
    EXPECT_EQ (textOf (save (processor)), declaration + parametersText ("0.5", "-6.0"));
}

TEST (StateRestore, ContentThatNamesNoParameterIsKeptAndWrittenAgain)
{
    ProcessorAwayFromDefaults fixture;
    auto& processor = fixture.processor;

    // The text as it is written again. It says the same as the given one in a uniform spelling:
    // double quotes, &quot; for &#34;, &gt; for a bare >, &#233; for the two UTF-8 bytes, and a
    // short tag for the empty inner NOTE. The extra attributes and the unknown "mix" entry
    // survive.
    const auto kept = "<PARAMETERS version=\"2\"><PARAM id=\"bigKnob\" value=\"0.5\" curve=\"s\"/>"
                      "<PARAM id=\"sideSlider\" value=\"-12.0\"/><PARAM id=\"mix\" value=\"3\"/>"
                      "<NOTE text=\"a&amp;b &lt;c&gt; &quot;d&quot; &#233;\"><NOTE/></NOTE></PARAMETERS>";

    // Comments, processing instructions, text and character data are not part of the tree.
    const auto given = "<PARAMETERS version='2'><!-- x --><PARAM id=\"bigKnob\" value=\"0.5\" curve=\"s\"/>text"
                       "<PARAM id=\"sideSlider\" value=\"-12.0\"/><?p?><PARAM id=\"mix\" value=\"3\"/>"
                       "<NOTE text=\"a&amp;b &lt;c> &#34;d&quot; \xc3\xa9\"><![CDATA[y]]><NOTE></NOTE></NOTE></PARAMETERS>";

    restore (processor, makeBlock (given));
    EXPECT_EQ (textOf (save (processor)), declaration + kept);

    // A second round trip has to give the same text, so the uniform spelling is stable.
    PluginProcessor fresh;
    restore (fresh, save (processor));
    EXPECT_EQ (textOf (save (fresh)), declaration + kept);
}

TEST (StateRestore, ARestoredRootNameBecomesTheTreeType)
{
    PluginProcessor processor;

    restore (processor, makeBlock ("<parameters>" + paramElements ("0.5", "-12.0") + "</parameters>"));
    EXPECT_EQ (processor.apvts.state.getType().toString(), "parameters");
    EXPECT_EQ (textOf (save (processor)), declaration + "<parameters>" + paramElements ("0.5", "-12.0") + "</parameters>");

    // Later blocks are compared with the new type, letter case again ignored.
    restore (processor, makeBlock ("<PARAM id=\"bigKnob\" value=\"0.125\"/>"));
    // The root PARAM does not match "parameters", so the block is ignored and 0.5 stays instead of
    // 0.125.
    EXPECT_EQ (processor.parameterRefs.getBigKnob(), 0.5f);

    // "PARAMETERS" matches "parameters" apart from letter case, so this block is taken, and its
    // spelling becomes the tree type in turn.
    restore (processor, makeBlock (parametersText ("0.125", "-3.0")));
    EXPECT_EQ (processor.apvts.state.getType().toString(), "PARAMETERS");
    EXPECT_EQ (processor.parameterRefs.getBigKnob(), 0.125f);
    EXPECT_EQ (processor.parameterRefs.getSideSlider(), -3.0f);
}

TEST (StateRestore, DeepTextsAreIgnoredWhateverHidesTheirDepth)
{
    // Each level opens an element and carries something that looks like a close tag to a
    // reader that does not follow the XML reader's steps.
    struct Trick
    {
        const char* name;
        std::string open;
    };

    const Trick tricks[] = {
        { "plain",             "<x>" },
        { "quoted close",      "<x a='/>' b=\"</x>\">" },
        { "commented close",   "<x><!-- </x> -->" },
        { "close in CDATA",    "<x><![CDATA[</x>]]>" },
        { "close in an instruction", "<x><?p </x> ?>" },
        { "escaped close",     "<x>&lt;/x&gt;" },
    };

    for (const auto& trick : tricks)
    {
        // The shallow run is the control: at 3 levels the same markup is taken, so at 50000 levels
        // the depth is the reason for the refusal and not the markup.
        for (const auto levels : { 3, 50000 })
        {
            SCOPED_TRACE (std::string (trick.name) + ", " + std::to_string (levels) + " levels");
            ProcessorAwayFromDefaults fixture;
            auto& processor = fixture.processor;

            restore (processor, makeBlock ("<PARAMETERS>" + paramElements ("0.5", "-12.0")
                                           + repeat (trick.open, levels) + repeat ("</x>", levels) + "</PARAMETERS>"));

            // The root counts as a level too, so n levels inside it are n + 1 deep. The deepest
            // text taken is 256 deep, hence at most 255 levels here.
            const auto taken = levels < 256;
            EXPECT_EQ (processor.parameterRefs.getBigKnob(), taken ? 0.5f : 0.25f);
            EXPECT_EQ (processor.parameterRefs.getSideSlider(), taken ? -12.0f : -6.0f);
        }
    }

    // The first depth that is refused: 256 levels and the root make 257. The table of taken blocks
    // holds the neighbour with 255.
    ProcessorAwayFromDefaults fixture;
    restore (fixture.processor, makeBlock ("<PARAMETERS>" + paramElements ("0.5", "-12.0")
                                           + repeat ("<x>", 256) + repeat ("</x>", 256) + "</PARAMETERS>"));
    EXPECT_EQ (fixture.processor.parameterRefs.getBigKnob(), 0.25f);
}

//==============================================================================
TEST (StateConcurrency, ProcessingSavingRestoringAndAutomationAtOnce)
{
    constexpr int numBlocks = 500000, numStateRounds = 5000, numChanges = 1000000;

    PluginProcessor processor;
    processor.prepareToPlay (48000.0, 64);

    // A mix of blocks that set valid values, need limiting or defaults, name one parameter or
    // none, change the root's letter case, or are ignored, so the shared processor is moved
    // through each of these paths while it runs.
    const Bytes foreignBlocks[] = {
        readFixture ("state/worked-example.bin"),
        makeBlock (parametersText ("2.5", "-60")),
        makeBlock (parametersText ("nan", "inf")),
        makeBlock ("<PARAMETERS><PARAM id=\"bigKnob\" value=\"0.5\"/><NOTE/></PARAMETERS>"),
        makeBlock ("<parameters/>"),
        readFixture ("state/doctype-entity-recursion.bin"),
    };

    // The threads count failures here, and the test looks at the totals after the joins, when
    // nothing changes them any more.
    std::atomic<int> valuesOutOfRange { 0 }, blocksNotRestored { 0 };

    // The three start together, so that their work overlaps for as long as possible.
    std::atomic<bool> started { false };
    // Yielding while waiting lets the thread that sets the flag run, even on a machine with few
    // cores.
    const auto waitForStart = [&] { while (! started) std::this_thread::yield(); };

    std::thread audio ([&]
    {
        waitForStart();
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;

        for (int i = 0; i < numBlocks; ++i)
        {
            for (int n = 0; n < buffer.getNumSamples(); ++n)
                buffer.setSample (n % 2, n, (float) (n - 32) / 32.0f);

            // Another thread may change either parameter between these reads and the block, so the
            // meter cannot be checked against them. Just the range of each value is certain.
            const auto factor = processor.parameterRefs.getBigKnob();
            const auto threshold = processor.parameterRefs.getSideSlider();
            processor.processBlock (buffer, midi);
            const auto meter = processor.getMeterValue();

            // The range is tested in the positive and then negated, so a NaN, for which each
            // comparison is false, counts as a failure.
            if (! (factor >= 0.0f && factor <= 1.0f && threshold >= -48.0f && threshold <= 0.0f
                    && meter >= 0.0f && meter <= 1.0f))
                ++valuesOutOfRange;
        }
    });

    std::thread automation ([&]
    {
        waitForStart();
        // The fixed seed gives the same sequence of values in each run, although the interleaving
        // with the other threads still varies.
        juce::Random random (5);
        const auto& parameters = processor.getParameters();

        // Even rounds change the first parameter and odd rounds the second, 500000 changes each,
        // with normalised values from 0 up to but not including 1.
        for (int i = 0; i < numChanges; ++i)
            parameters[i % 2]->setValueNotifyingHost (random.nextFloat());
    });

    std::thread states ([&]
    {
        waitForStart();

        for (int i = 0; i < numStateRounds; ++i)
        {
            const auto block = save (processor);
            // The size comes first, because the index accesses and textOf() need it. The four
            // length bytes are put together with the lowest first and have to equal the block size
            // without the 8 header bytes and the closing zero.
            const auto wellFormed = block.size() > 9 && std::equal (block.begin(), block.begin() + 4, "VC2!")
                                     && (uint32_t) (block[4] | block[5] << 8 | block[6] << 16 | block[7] << 24) == block.size() - 9
                                     && textOf (block).find ('\0') == std::string::npos;

            // This processor belongs to the states thread alone, so what it holds after the
            // restore comes from the block and not from the automation.
            PluginProcessor fresh;
            const auto tree = fresh.apvts.state;
            restore (fresh, block);

            const auto factor = fresh.parameterRefs.getBigKnob();
            const auto threshold = fresh.parameterRefs.getSideSlider();

            // A new tree shows that the block was taken. The values are checked for range and not
            // for equality, since the automation keeps changing the source and no expected value
            // is known.
            if (! wellFormed || fresh.apvts.state == tree
                 || ! (factor >= 0.0f && factor <= 1.0f && threshold >= -48.0f && threshold <= 0.0f))
                ++blocksNotRestored;

            // Even rounds restore the block just saved and odd rounds a foreign one. Dividing by
            // two steps through all six: round 1 takes index 0, round 3 index 1, round 11 index 5
            // and round 13 index 0 again. After "<parameters/>" the saved root is in lower case,
            // which a new processor still takes.
            restore (processor, i % 2 == 0 ? block : foreignBlocks[(size_t) (i / 2) % std::size (foreignBlocks)]);
        }
    });

    started = true;

    // The threads hold references to the processor, the blocks and the counters, so all three have
    // to end before the results are read and these objects go away.
    audio.join();
    automation.join();
    states.join();

    EXPECT_EQ (valuesOutOfRange.load(), 0);
    EXPECT_EQ (blocksNotRestored.load(), 0);
}
