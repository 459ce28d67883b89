#include "editor/VintageKnob.h"
#include "editor/VintageSlider.h"
#include "WidgetHelpers.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <type_traits>

//==============================================================================
// What the knob and the slider share: both draw one picture placed by the
// value's position in the range, and leave the value itself to juce::Slider.
template <typename Widget>
class Control  : public ::testing::Test
{
protected:
    static void show (juce::Slider& control, double value)
    {
        control.setSize (200, 425);
        control.setRange (0.0, 1.0, 0.001);
        control.setValue (value, juce::dontSendNotification);
    }

    using WithPicture = ::WithPicture<Widget>;

    struct Picture { const char* data; int size, width, height; };

    // The knob's face and the fader's cap, as the build embeds them.
    static Picture embeddedPicture()
    {
        if constexpr (std::is_same_v<Widget, VintageKnob>)
            return { BinaryData::pomello_png, BinaryData::pomello_pngSize, 400, 400 };
        else
            return { BinaryData::slider_png, BinaryData::slider_pngSize, 105, 105 };
    }
};

using Controls = ::testing::Types<VintageKnob, VintageSlider>;
TYPED_TEST_SUITE (Control, Controls, );

// Each control draws its embedded picture as the image cache holds it: decoded
// once, and shared by every control that shows it.
TYPED_TEST (Control, DrawsItsEmbeddedPictureFromTheImageCache)
{
    const typename TestFixture::WithPicture control, another;
    const auto picture = TestFixture::embeddedPicture();

    EXPECT_TRUE (isCachedPicture (control.image, picture.data, picture.size, picture.width, picture.height));
    EXPECT_TRUE (isCachedPicture (another.image, picture.data, picture.size, picture.width, picture.height));
}

// Until the editor binds them, the controls keep the framework's settings for
// everything but their style, their text box and the knob's angles.
TYPED_TEST (Control, HasNoTextBoxAndKeepsTheFrameworksDefaultsOtherwise)
{
    const juce::Slider plain;
    const typename TestFixture::WithPicture control;

    EXPECT_EQ (control.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (control.getTextBoxWidth(), 0);
    EXPECT_EQ (control.getTextBoxHeight(), 0);
    EXPECT_TRUE (control.isTextBoxEditable());

    EXPECT_EQ (control.getMinimum(), plain.getMinimum());
    EXPECT_EQ (control.getMaximum(), plain.getMaximum());
    EXPECT_EQ (control.getInterval(), plain.getInterval());
    EXPECT_EQ (control.getSkewFactor(), plain.getSkewFactor());
    EXPECT_EQ (control.getValue(), plain.getValue());
    EXPECT_EQ (control.isDoubleClickReturnEnabled(), plain.isDoubleClickReturnEnabled());
    EXPECT_EQ (control.getMouseDragSensitivity(), plain.getMouseDragSensitivity());
    EXPECT_EQ (control.getTextValueSuffix(), plain.getTextValueSuffix());
    EXPECT_EQ (&control.getLookAndFeel(), &plain.getLookAndFeel());
    EXPECT_FALSE (control.isOpaque());
    EXPECT_TRUE (control.getName().isEmpty());
}

// However the value gets beyond the range, the knob turns and the thumb
// moves no further than at the ends.
TYPED_TEST (Control, ValuesBeyondTheRangeDrawAsTheEnds)
{
    struct Row { double outside, end; };
    const Row rows[] = { { 1.7, 1.0 }, { -0.5, 0.0 } };

    for (auto& row : rows)
    {
        SCOPED_TRACE (row.outside);
        typename TestFixture::WithPicture atEnd, beyond;
        this->show (atEnd, row.end);
        this->show (beyond, row.end);

        // Through its value object the slider takes a value as it is, and
        // holds it until its own listener runs on the message loop.
        beyond.getValueObject() = row.outside;
        ASSERT_EQ (beyond.getValue(), row.outside);

        EXPECT_TRUE (samePixels (render (beyond), render (atEnd)));
    }
}

//==============================================================================
// A picture that did not decode leaves the control invisible but working.
TYPED_TEST (Control, WithoutPictureDrawsNothingAtAnyValue)
{
    typename TestFixture::WithPicture control { juce::Image() };

    // Not even a background: what lies beneath shows through untouched.
    const auto beneath = juce::Colours::darkolivegreen;

    for (auto value : { 0.0, 0.5, 1.0 })
    {
        this->show (control, value);
        EXPECT_TRUE (allPixelsAre (render (control, beneath), beneath)) << value;
    }
}

TYPED_TEST (Control, WithoutPictureValueStillFollowsTheMouseAndTheCaller)
{
    typename TestFixture::WithPicture control { juce::Image() };
    this->show (control, 0.5);
    const auto centre = control.getLocalBounds().getCentre().toFloat();

    // Dragging upward turns the knob up and raises the slider.
    dragMouse (control, centre, centre.translated (0.0f, -50.0f));
    EXPECT_GT (control.getValue(), 0.5);

    control.setValue (0.25, juce::dontSendNotification);
    EXPECT_EQ (control.getValue(), 0.25);
}
