#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The plug-in's classes expect JUCE to be initialised, as a host's framework
// wrapper does before it creates a processor.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
