/*
 * Checks which bus layouts the processor accepts. Each layout is built from plain channel sets and
 * put to isBusesLayoutSupported(); the table test also hands it to setBusesLayout(), which has to
 * give the same answer and leave the buses untouched when it refuses. The table has one bus in
 * each direction, and the later tests add the layout a new processor starts with, extra buses and
 * missing buses.
 */
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
    using Set = juce::AudioChannelSet;
    using Layout = juce::AudioProcessor::BusesLayout;

    // The order of each list is the bus order, so the first set becomes the main bus of its
    // direction. An empty list leaves that direction without a bus.
    Layout layoutOf (std::initializer_list<Set> inputs, std::initializer_list<Set> outputs)
    {
        Layout layout;

        for (const auto& set : inputs)
            layout.inputBuses.add (set);

        for (const auto& set : outputs)
            layout.outputBuses.add (set);

        return layout;
    }
}

TEST (BusLayouts, OnlyEqualMonoOrStereoMainBusesAreAccepted)
{
    struct Row
    {
        const char* name;
        Set input, output;
        bool accepted;
    };

    // Equality alone is not enough: two disabled buses match and are still refused. The left-only
    // and discrete rows have the same channel counts as mono and stereo, so a check that compared
    // counts instead of channel sets would wrongly pass them.
    const Row rows[] = {
        { "mono in, mono out",         Set::mono(),                               Set::mono(),                               true },
        { "stereo in, stereo out",     Set::stereo(),                             Set::stereo(),                             true },
        { "mono in, stereo out",       Set::mono(),                               Set::stereo(),                             false },
        { "stereo in, mono out",       Set::stereo(),                             Set::mono(),                               false },
        { "both disabled",             Set::disabled(),                           Set::disabled(),                           false },
        { "input disabled, mono out",  Set::disabled(),                           Set::mono(),                               false },
        { "input disabled, stereo out", Set::disabled(),                          Set::stereo(),                             false },
        { "mono in, output disabled",  Set::mono(),                               Set::disabled(),                           false },
        { "stereo in, output disabled", Set::stereo(),                            Set::disabled(),                           false },
        { "a single left channel",     Set::channelSetWithChannels ({ Set::left }), Set::channelSetWithChannels ({ Set::left }), false },
        { "left-centre-right",         Set::createLCR(),                          Set::createLCR(),                          false },
        { "5.1",                       Set::create5point1(),                      Set::create5point1(),                      false },
        { "7.1",                       Set::create7point1(),                      Set::create7point1(),                      false },
        { "one discrete channel",      Set::discreteChannels (1),                 Set::discreteChannels (1),                 false },
        { "two discrete channels",     Set::discreteChannels (2),                 Set::discreteChannels (2),                 false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto layout = layoutOf ({ row.input }, { row.output });

        // A new processor for each row keeps an accepted layout from becoming the starting point
        // of the next one.
        PluginProcessor processor;
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), row.accepted);

        // The framework asks the same question before it changes the buses.
        const auto before = processor.getBusesLayout();
        EXPECT_EQ (processor.setBusesLayout (layout), row.accepted);
        // Since a new processor starts in stereo, the mono row is the accepted one that really
        // changes the buses.
        EXPECT_EQ (processor.getBusesLayout(), row.accepted ? layout : before);
    }
}

TEST (BusLayouts, DefaultLayoutPasses)
{
    PluginProcessor processor;
    EXPECT_TRUE (processor.isBusesLayoutSupported (processor.getBusesLayout()));
}

TEST (BusLayouts, OnlyTheMainBusesAreLookedAt)
{
    PluginProcessor processor;

    // The second buses differ here, 5.1 against mono, but the main pair is stereo on both sides.
    EXPECT_TRUE (processor.isBusesLayoutSupported (layoutOf ({ Set::stereo(), Set::create5point1() }, { Set::stereo(), Set::mono() })));
    EXPECT_TRUE (processor.isBusesLayoutSupported (layoutOf ({ Set::mono(), Set::disabled() }, { Set::mono() })));
    // The second output would match the mono input, yet the main pair is mono against stereo and
    // decides.
    EXPECT_FALSE (processor.isBusesLayoutSupported (layoutOf ({ Set::mono() }, { Set::stereo(), Set::mono() })));

    // A layout without buses has disabled main buses.
    EXPECT_FALSE (processor.isBusesLayoutSupported (layoutOf ({}, {})));
    EXPECT_FALSE (processor.isBusesLayoutSupported (layoutOf ({ Set::stereo() }, {})));
}
