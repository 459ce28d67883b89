/*
 * Pins down what a newly built processor reports and how its two parameters behave. The first
 * group of tests covers defaults, buses, fixed answers, programs, the independence of two
 * instances and the meter value across prepare, release and reset. The ParameterLayout group
 * checks identifiers, ranges, steps, text conversion and lookup through the value tree state.
 * Values are set through setPlain() or the parameter itself and read back through parameterRefs or
 * the raw values, so both routes have to lead to the same storage.
 */
#include "ProcessorHelpers.h"

#include <gtest/gtest.h>

TEST (Processor, NewInstanceStartsAtTheDefaults)
{
    PluginProcessor processor;

    EXPECT_EQ (processor.getMeterValue(), 0.0f);
    EXPECT_EQ (processor.parameterRefs.getBigKnob(), 1.0f);
    EXPECT_EQ (processor.parameterRefs.getSideSlider(), 0.0f);
    // Compares addresses: the references have to point at this processor's own tree state, not at
    // an equal one.
    EXPECT_EQ (&processor.parameterRefs.tree, &processor.apvts);
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getName(), "Brenmoor3");
    EXPECT_EQ (processor.apvts.state.getType().toString(), "PARAMETERS");
    EXPECT_EQ (processor.apvts.undoManager, nullptr);
}

TEST (Processor, DeclaresOneActiveStereoBusEachWay)
{
    PluginProcessor processor;

    // These stop the test on failure, because the bus pointers fetched for index 0 are used below
    // without a null check.
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);

    auto* input = processor.getBus (true, 0);
    auto* output = processor.getBus (false, 0);

    EXPECT_EQ (input->getName(), "Input");
    EXPECT_EQ (output->getName(), "Output");
    EXPECT_EQ (input->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (output->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (input->isEnabled());
    EXPECT_TRUE (output->isEnabled());
    EXPECT_TRUE (input->isEnabledByDefault());
    EXPECT_TRUE (output->isEnabledByDefault());

    EXPECT_FALSE (processor.canAddBus (true));
    EXPECT_FALSE (processor.canAddBus (false));
    EXPECT_FALSE (processor.canRemoveBus (true));
    EXPECT_FALSE (processor.canRemoveBus (false));
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
}

TEST (Processor, FixedAnswers)
{
    PluginProcessor processor;

    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_EQ (processor.getAlternateDisplayNames(), juce::StringArray ("Brenmoor3"));
}

TEST (Processor, ProgramCallsWithAnyIndexChangeNothing)
{
    PluginProcessor processor;

    // With a single program, 0 is the one valid index; the others lie below and above the range
    // and have to be harmless as well.
    for (const auto index : { -1, 0, 3, 5, 1000 })
    {
        SCOPED_TRACE (index);
        processor.setCurrentProgram (index);
        processor.changeProgramName (index, "Renamed");

        EXPECT_EQ (processor.getCurrentProgram(), 0);
        EXPECT_EQ (processor.getProgramName (index), juce::String());
        EXPECT_EQ (processor.getProgramName (0), juce::String());
    }
}

TEST (Processor, TwoInstancesShareNothing)
{
    PluginProcessor first, second;

    setPlain (first, ParameterIds::bigKnob, 0.25f);
    setPlain (first, ParameterIds::sideSlider, -12.0f);

    EXPECT_EQ (first.parameterRefs.getBigKnob(), 0.25f);
    EXPECT_EQ (first.parameterRefs.getSideSlider(), -12.0f);
    EXPECT_EQ (second.parameterRefs.getBigKnob(), 1.0f);
    EXPECT_EQ (second.parameterRefs.getSideSlider(), 0.0f);
    // These are the addresses of the stored values, so the check fails if both instances share
    // storage, even when the values happen to differ in time.
    EXPECT_NE (first.apvts.getRawParameterValue (ParameterIds::bigKnob), second.apvts.getRawParameterValue (ParameterIds::bigKnob));

    // Processing a block in the first instance must not show up in the meter of the second.
    processStereoBlock (first, { 0.75f });
    EXPECT_EQ (second.getMeterValue(), 0.0f);
}

TEST (Processor, PrepareReleaseAndResetLeaveTheMeterAlone)
{
    PluginProcessor processor;
    setPlain (processor, ParameterIds::bigKnob, 0.5f);
    setPlain (processor, ParameterIds::sideSlider, -6.0f);

    const auto meter = processStereoBlock (processor, { 0.75f, -0.25f });
    // The meter has to be above zero first, otherwise a call that cleared it would go unnoticed in
    // the comparisons below.
    ASSERT_GT (meter, 0.0f);

    processor.prepareToPlay (48000.0, 512);
    EXPECT_EQ (processor.getMeterValue(), meter);
    processor.releaseResources();
    EXPECT_EQ (processor.getMeterValue(), meter);
    processor.reset();
    EXPECT_EQ (processor.getMeterValue(), meter);
    // Preparing again with another rate and block size has to keep the value too.
    processor.prepareToPlay (96000.0, 64);
    EXPECT_EQ (processor.getMeterValue(), meter);
}

//==============================================================================
TEST (ParameterLayout, TwoFloatParametersInOrder)
{
    PluginProcessor processor;
    const auto& parameters = processor.getParameters();
    // The loop below reads indices 0 and 1, so a wrong count ends the test here.
    ASSERT_EQ (parameters.size(), 2);

    struct Expected
    {
        const char* id;
        const char* name;
        const char* label;
        float start, end, interval, defaultValue;
    };

    // The identifiers as saved states and hosts hold them, written out: the names
    // the code uses must stand for exactly these.
    const Expected expected[] = {
        { "bigKnob",    "Big Knob",    "",   0.0f,   1.0f, 0.001f, 1.0f },
        { "sideSlider", "Side Slider", "dB", -48.0f, 0.0f, 0.01f,  0.0f },
    };

    // Compares the characters; comparing the pointers would say nothing about the text.
    EXPECT_STREQ (ParameterIds::bigKnob, expected[0].id);
    EXPECT_STREQ (ParameterIds::sideSlider, expected[1].id);

    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE (expected[i].id);
        // The index is part of the check: bigKnob has to come first and sideSlider second.
        auto* p = dynamic_cast<juce::AudioParameterFloat*> (parameters[i]);
        ASSERT_NE (p, nullptr);

        EXPECT_EQ (p->getParameterID(), expected[i].id);
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_EQ (p->getName (100), expected[i].name);
        EXPECT_EQ (p->getLabel(), expected[i].label);
        EXPECT_EQ (p->range.start, expected[i].start);
        EXPECT_EQ (p->range.end, expected[i].end);
        EXPECT_EQ (p->range.interval, expected[i].interval);
        EXPECT_EQ (p->range.skew, 1.0f);
        EXPECT_FALSE (p->range.symmetricSkew);
        // The cast to the base class reaches getDefaultValue() where it is public.
        const auto defaultValue = static_cast<juce::AudioProcessorParameter*> (p)->getDefaultValue();
        EXPECT_EQ (p->convertFrom0to1 (defaultValue), expected[i].defaultValue);
        // Both defaults sit at the upper end of their range, 1.0 in 0 to 1 and 0 dB in -48 to 0,
        // so both are 1.0 when normalised.
        EXPECT_EQ (defaultValue, 1.0f);
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_FALSE (p->isOrientationInverted());
    }
}

TEST (ParameterLayout, NormalisedValuesMapOntoTheSteps)
{
    PluginProcessor processor;

    struct Row { const char* id; float normalised; float plain; };

    // The plain value is start + normalised * (end - start), rounded to the step: 0.12345 on
    // bigKnob becomes 0.123 with steps of 0.001, and 0.5 on sideSlider becomes -48 + 0.5 * 48 =
    // -24.
    const Row rows[] = {
        { ParameterIds::bigKnob,    0.0f,     0.0f },
        { ParameterIds::bigKnob,    0.12345f, 0.123f },
        { ParameterIds::bigKnob,    1.0f,     1.0f },
        { ParameterIds::sideSlider, 0.5f,     -24.0f },
        { ParameterIds::sideSlider, 0.0f,     -48.0f },
        { ParameterIds::sideSlider, 1.0f,     0.0f },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.id) + " " + juce::String (row.normalised));
        auto& p = parameter (processor, row.id);
        p.setValueNotifyingHost (row.normalised);
        // The tolerance allows for float rounding in the mapping; it is far smaller than either
        // step, so a value on the wrong step still fails.
        EXPECT_NEAR (processor.apvts.getRawParameterValue (row.id)->load(), row.plain, 1.0e-5f);
    }

    // The table left bigKnob at 1.0, so this is a real change, and the lower end has to be reached
    // exactly, without a rounding remainder.
    setPlain (processor, ParameterIds::bigKnob, 0.0f);
    EXPECT_EQ (processor.parameterRefs.getBigKnob(), 0.0f);
}

TEST (ParameterLayout, TextShowsTheStepDecimalsAndTypedTextIsClamped)
{
    PluginProcessor processor;
    auto& factor = parameter (processor, ParameterIds::bigKnob);
    auto& threshold = parameter (processor, ParameterIds::sideSlider);

    // A step of 0.001 shows three decimals and a step of 0.01 shows two.
    EXPECT_EQ (factor.getText (factor.getValue(), 100), "1.000");
    EXPECT_EQ (threshold.getText (threshold.getValue(), 100), "0.00");
    // Typed text is turned into a normalised value and back: "-60" lies below the range and comes
    // back as its lower end, -48, just as "2" for bigKnob comes back as 1.
    EXPECT_EQ (threshold.getText (threshold.getValueForText ("-60"), 100), "-48.00");
    EXPECT_EQ (factor.getText (factor.getValueForText ("2"), 100), "1.000");
}

TEST (ParameterLayout, IdentifiersAreCaseSensitive)
{
    PluginProcessor processor;

    // Each name differs from a real identifier in letter case alone, and both kinds of lookup have
    // to return null for it.
    EXPECT_EQ (processor.apvts.getParameter ("BigKnob"), nullptr);
    EXPECT_EQ (processor.apvts.getParameter ("sideslider"), nullptr);
    EXPECT_EQ (processor.apvts.getRawParameterValue ("BIGKNOB"), nullptr);
}
