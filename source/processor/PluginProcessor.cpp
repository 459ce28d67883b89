#include "processor/PluginProcessor.h"

#include "editor/PluginEditor.h"
#include "processor/StateText.h"

#include <cmath>
#include <limits>

#if JUCE_INTEL && JUCE_USE_SSE_INTRINSICS
 #include <emmintrin.h>
#endif

//==============================================================================
juce::AudioProcessorValueTreeState::ParameterLayout buildParameterLayout()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;

    juce::NormalisableRange<float> factorRange (0.0f, 1.0f, 0.001f);
    parameters.push_back (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "bigKnob", 1 },
                                                                       "Big Knob",
                                                                       factorRange,
                                                                       1.0f,
                                                                       juce::AudioParameterFloatAttributes()));

    juce::NormalisableRange<float> thresholdRange (-48.0f, 0.0f, 0.01f);
    parameters.push_back (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "sideSlider", 1 },
                                                                       "Side Slider",
                                                                       thresholdRange,
                                                                       0.0f,
                                                                       "dB"));

    return { parameters.begin(), parameters.end() };
}

//==============================================================================
ParameterRefs::ParameterRefs (juce::AudioProcessorValueTreeState& treeToUse)
    : tree (treeToUse)
{
    sideSliderValue = tree.getRawParameterValue ("sideSlider");
    bigKnobValue = tree.getRawParameterValue ("bigKnob");
}

//==============================================================================
PluginProcessor::PluginProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, juce::Identifier ("PARAMETERS"), buildParameterLayout()),
      parameterRefs (apvts)
{
}

PluginProcessor::~PluginProcessor() = default;

//==============================================================================
const juce::String PluginProcessor::getName() const  { return "Brenmoor3"; }

void PluginProcessor::prepareToPlay (double, int)  {}
void PluginProcessor::releaseResources()           {}

//==============================================================================
namespace
{
    // Keeps silence at a finite level, so that a sample pushed to zero still
    // measures as a change.
    constexpr float levelEpsilon = 0.000001f;
    constexpr float meterFullScaleDb = 24.0f;

    //==============================================================================
    // The meter keeps only the block's largest change of level, yet its two
    // log10f calls per sample are nearly all the cost of the sample steps. So
    // the block is worked in chunks. A first pass does the sample steps, four
    // samples at a time, up to the two gains whose levels make each sample's
    // change, and notes their ratio, which tells the change without a
    // logarithm. Then only the samples whose ratio leaves room to beat the
    // largest change so far are measured, with log10f, as the steps measure
    // them. Both passes use the steps' own operations in the block's
    // floating-point mode, so outputs and gains are the same bits.
    //
    // Why no sample left unmeasured could have changed the meter:
    // - change = |level (gOut) - level (gIn)|, gOut = |y| + eps, gIn = |x| + eps,
    //   level (g) = max (-100, 20 x log10f (g)). In a chunk whose gains all
    //   lie within 1e-6 .. 2^20 (other chunks are measured sample by sample),
    //   |log10 g| < 6.1; log10f is trusted to 4 x 2^-21 there (glibc 2.36 is
    //   within 0.6 x 2^-21; a test checks it) and x 20 rounds by at most
    //   2^-18, so each level is within 4.2e-5 dB of the exact
    //   20 log10 (max (g, 1e-5)). The subtraction rounds by at most 1.5e-6 dB
    //   below full scale.
    // - The gains are held at floorGain, h = max (g, floorGain), and their
    //   ratio q = max (hOut, hIn) / min (hOut, hIn) gives a 20 log10 q within
    //   8.8e-5 dB of the exact change (floorGain's hair below 1e-5, and the
    //   division's rounding).
    // - So a sample with q <= 10^((m - changeMarginDb) / 20) cannot beat the
    //   largest change m: the margin of 2e-4 dB exceeds the 1.73e-4 dB that
    //   all of the above adds up to. Near-ties within the margin are all
    //   measured, however log10f happens to order them.
    // - q = 1 only for equal held gains: equal gains, or both at most
    //   floorGain, where log10f stays below -5 by more than its error and both
    //   levels are exactly -100. The change is exactly 0 either way.
    // - A NaN sample has NaN gains, levels of -100 and a change of 0; held at
    //   floorGain, its gains have the ratio 1.
    // - m only grows, and the largest of a set does not depend on the order
    //   it is met in. From 24 dB on, the meter is at full scale whatever
    //   follows.
    constexpr int chunkSize = 256;
    constexpr float floorGain = 0.0000099999f;
    constexpr float largestBoundedGain = 1048576.0f;
    constexpr double changeMarginDb = 0.0002;

    /** What one chunk leaves for the meter. */
    struct ChunkGains
    {
        float output[chunkSize], input[chunkSize], ratio[chunkSize];
        float largestRatio, largestGain;
    };

    /** The sample steps for count samples in place, up to the gains of their
        levels, which are kept with their ratio for the meter. */
    void expandChunk (float* samples, int count, float threshold, float inverseFactor, ChunkGains& gains) noexcept
    {
        float largestRatio = 1.0f, largestGain = 0.0f;
        int i = 0;

       #if JUCE_INTEL && JUCE_USE_SSE_INTRINSICS
        const auto t = _mm_set1_ps (threshold), k = _mm_set1_ps (inverseFactor);
        const auto zero = _mm_setzero_ps(), one = _mm_set1_ps (1.0f), minusOne = _mm_set1_ps (-1.0f);
        const auto epsilon = _mm_set1_ps (levelEpsilon), heldGain = _mm_set1_ps (floorGain);
        const auto magnitudeBits = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
        auto largestRatios = one, largestGains = zero;

        for (; i + 4 <= count; i += 4)
        {
            const auto x = _mm_loadu_ps (samples + i);
            const auto nonNegative = _mm_cmpge_ps (x, zero);
            const auto sign = _mm_or_ps (_mm_and_ps (nonNegative, one), _mm_andnot_ps (nonNegative, minusOne));
            const auto magnitude = _mm_and_ps (x, magnitudeBits);

            const auto pushedUp = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (magnitude, t), k), t);
            const auto below = _mm_sub_ps (t, _mm_mul_ps (_mm_sub_ps (t, magnitude), k));
            const auto pushedDown = _mm_andnot_ps (_mm_cmplt_ps (below, zero), below);
            const auto isAbove = _mm_cmpgt_ps (magnitude, t);
            const auto expanded = _mm_or_ps (_mm_and_ps (isAbove, pushedUp), _mm_andnot_ps (isAbove, pushedDown));

            // min and max pass a NaN in their second operand through, as the limits do.
            const auto y = _mm_mul_ps (expanded, sign);
            _mm_storeu_ps (samples + i, _mm_min_ps (one, _mm_max_ps (minusOne, y)));

            // expanded is |y|, as it is never -0 (a NaN reads as -100 dB
            // whatever its sign).
            const auto outputGain = _mm_add_ps (expanded, epsilon);
            const auto inputGain = _mm_add_ps (magnitude, epsilon);
            _mm_storeu_ps (gains.output + i, outputGain);
            _mm_storeu_ps (gains.input + i, inputGain);

            const auto heldOutput = _mm_max_ps (outputGain, heldGain);
            const auto heldInput = _mm_max_ps (inputGain, heldGain);
            const auto larger = _mm_max_ps (heldOutput, heldInput);
            const auto ratio = _mm_div_ps (larger, _mm_min_ps (heldOutput, heldInput));
            _mm_storeu_ps (gains.ratio + i, ratio);

            largestRatios = _mm_max_ps (ratio, largestRatios);
            largestGains = _mm_max_ps (larger, largestGains);
        }

        float lanes[4];
        _mm_storeu_ps (lanes, largestRatios);
        largestRatio = juce::jmax (lanes[0], lanes[1], lanes[2], lanes[3]);
        _mm_storeu_ps (lanes, largestGains);
        largestGain = juce::jmax (lanes[0], lanes[1], lanes[2], lanes[3]);
       #endif

        // The same steps one sample at a time, for the last few samples or
        // where there are no vector instructions.
        for (; i < count; ++i)
        {
            const float x = samples[i];
            const float sign = x >= 0.0f ? 1.0f : -1.0f;
            const float magnitude = std::abs (x);

            float expanded;

            if (magnitude > threshold)
            {
                expanded = (magnitude - threshold) * inverseFactor + threshold;
            }
            else
            {
                const float below = threshold - (threshold - magnitude) * inverseFactor;
                expanded = below < 0.0f ? 0.0f : below;
            }

            const float y = expanded * sign;
            samples[i] = y > 1.0f ? 1.0f : (y < -1.0f ? -1.0f : y);

            const float outputGain = expanded + levelEpsilon;
            const float inputGain = magnitude + levelEpsilon;
            gains.output[i] = outputGain;
            gains.input[i] = inputGain;

            const float heldOutput = outputGain > floorGain ? outputGain : floorGain;
            const float heldInput = inputGain > floorGain ? inputGain : floorGain;
            const float larger = juce::jmax (heldOutput, heldInput);
            const float ratio = larger / juce::jmin (heldOutput, heldInput);
            gains.ratio[i] = ratio;

            if (ratio > largestRatio)   largestRatio = ratio;
            if (larger > largestGain)   largestGain = larger;
        }

        gains.largestRatio = largestRatio;
        gains.largestGain = largestGain;
    }

    /** The block's largest change of level so far, in dB. */
    struct LargestChange
    {
        /** Measures one sample's change with log10f, as the sample steps do. */
        void measure (float outputGain, float inputGain) noexcept
        {
            const float change = std::abs (juce::Decibels::gainToDecibels (outputGain)
                                             - juce::Decibels::gainToDecibels (inputGain));

            if (change > decibels)
            {
                decibels = change;
                ratioLimit = ratioLimitFor (change);
            }
        }

        /** Measures the samples of a chunk that could raise the largest change. */
        void measureChunk (const ChunkGains& gains, int count) noexcept
        {
            if (decibels >= meterFullScaleDb)
                return;

            if (! (gains.largestGain <= largestBoundedGain))
            {
                for (int i = 0; i < count; ++i)
                    measure (gains.output[i], gains.input[i]);

                return;
            }

            if (! (gains.largestRatio > ratioLimit))
                return;

            // The largest ratio is the likeliest winner; measured first, it
            // raises the limit so that few others need measuring.
            int first = 0;

            while (gains.ratio[first] != gains.largestRatio)
                ++first;

            measure (gains.output[first], gains.input[first]);

            for (int i = 0; i < count; ++i)
                if (gains.ratio[i] > ratioLimit && i != first)
                    measure (gains.output[i], gains.input[i]);
        }

        /** The largest ratio of gains whose change cannot beat this one. */
        static float ratioLimitFor (float changeDb) noexcept
        {
            if (changeDb >= meterFullScaleDb)
                return std::numeric_limits<float>::infinity();

            // 10^((changeDb - margin) / 20), taken a little lower on its way to
            // single precision so that it never exceeds the bound.
            const auto limit = std::exp (((double) changeDb - changeMarginDb) * (std::log (10.0) / 20.0)) * (1.0 - 0x1p-22);
            return limit > 1.0 ? (float) limit : 1.0f;
        }

        float decibels = 0.0f;
        float ratioLimit = 1.0f;   // no sample whose gains have a ratio up to this can beat decibels
    };
}

//==============================================================================
void PluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // A factor of zero would make the inverse infinite; one above 1 would pull
    // samples towards the threshold instead of pushing them away.
    constexpr float smallestFactor = 0.0001f;
    constexpr float largestFactor = 1.0f;

    // Denormal samples then count as silence, and no step is slowed down by
    // denormal arithmetic; the caller's mode comes back on return.
    const juce::ScopedNoDenormals noDenormals;

    const float threshold = juce::Decibels::decibelsToGain (parameterRefs.getSideSlider());

    float factor = parameterRefs.getBigKnob();

    if (factor > largestFactor)
        factor = largestFactor;
    else if (factor < smallestFactor)
        factor = smallestFactor;

    // The samples are multiplied by the inverse, worked out once per block.
    const float inverseFactor = 1.0f / factor;

    LargestChange largestChange;

    const int numInputChannels = getTotalNumInputChannels();
    const int numOutputChannels = getTotalNumOutputChannels();
    const int numSamples = buffer.getNumSamples();

    for (int channel = numInputChannels; channel < numOutputChannels; ++channel)
        buffer.clear (channel, 0, numSamples);

    for (int channel = 0; channel < numInputChannels; ++channel)
    {
        float* samples = buffer.getWritePointer (channel);

        for (int start = 0; start < numSamples; start += chunkSize)
        {
            const int count = juce::jmin (chunkSize, numSamples - start);
            ChunkGains gains;
            expandChunk (samples + start, count, threshold, inverseFactor, gains);
            largestChange.measureChunk (gains, count);
        }
    }

    const float meter = largestChange.decibels / meterFullScaleDb;
    meterValue.store (meter > 1.0f ? 1.0f : meter, std::memory_order_seq_cst);
}

double PluginProcessor::getTailLengthSeconds() const  { return 0.0; }
bool PluginProcessor::acceptsMidi() const             { return false; }
bool PluginProcessor::producesMidi() const            { return false; }
bool PluginProcessor::isMidiEffect() const            { return false; }

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    return new PluginEditor (*this);
}

bool PluginProcessor::hasEditor() const  { return true; }

//==============================================================================
int PluginProcessor::getNumPrograms()                                  { return 1; }
int PluginProcessor::getCurrentProgram()                               { return 0; }
void PluginProcessor::setCurrentProgram (int)                          {}
const juce::String PluginProcessor::getProgramName (int)               { return {}; }
void PluginProcessor::changeProgramName (int, const juce::String&)     {}

//==============================================================================
namespace
{
    const juce::Identifier paramElementType ("PARAM"), idAttribute ("id"), valueAttribute ("value");
}

void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto copy = apvts.copyState();

    if (const auto xml = copy.createXml())
        copyXmlToBinary (*xml, destData);
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (! isStateTextSafeToRead (data, sizeInBytes))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (apvts.state.getType().toString()))
        return;

    auto newState = juce::ValueTree::fromXml (*xml);

    for (auto* parameter : getParameters())
    {
        const auto& id = static_cast<juce::RangedAudioParameter*> (parameter)->paramID;
        auto named = false;

        for (auto child : newState)
        {
            if (child.getProperty (idAttribute).toString() != id)
                continue;

            named = true;

            // The framework clamps a restored value into the range, but "nan" reads as a
            // number that no comparison can clamp; it counts as missing, giving the default.
            if (std::isnan ((float) child.getProperty (valueAttribute)))
                child.removeProperty (valueAttribute, nullptr);
        }

        // A parameter that the block does not name keeps its value. The framework would add
        // an element without "value" for it and then apply that element, which sets the
        // default; an element holding the current value keeps it, and the next saved block
        // records it.
        if (! named)
            newState.appendChild ({ paramElementType, { { idAttribute, id },
                                                        { valueAttribute, apvts.getRawParameterValue (id)->load() } } },
                                  nullptr);
    }

    apvts.replaceState (newState);
}

bool PluginProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != layouts.getMainInputChannelSet())
        return false;

    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginProcessor();
}
