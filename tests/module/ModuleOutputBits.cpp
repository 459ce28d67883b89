// Processes a fixed set of blocks at fixed settings through the module built
// with it, as a host does, and writes every output sample's bits to a file.
// Built for Linux and for Windows from this one source: the Windows tests
// compare the two modules' files byte for byte (tests/windows/).

#include "ModuleFixture.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <vector>

using namespace testhost;

namespace
{
    /** The inputs come from integer arithmetic alone, so that both platforms see
        the same bits: values from -1.6 to 1.6 with zeros of both signs,
        denormals, infinities, a NaN and full scale among them. */
    class Inputs
    {
    public:
        float next()
        {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            const auto bits = (uint32_t) (state >> 33);

            switch (bits % 97)
            {
                case 0:  return 0.0f;
                case 1:  return -0.0f;
                case 2:  return std::numeric_limits<float>::denorm_min();
                case 3:  return -std::numeric_limits<float>::infinity();
                case 4:  return std::numeric_limits<float>::quiet_NaN();
                case 5:  return 1.0f;
                case 6:  return -1.0f;
                default: break;
            }

            // A signed 24-bit fraction, times 1.6, and now and then scaled far down
            // (both exact), so that small magnitudes around low thresholds come too.
            const auto fraction = (float) ((int32_t) (bits & 0xffffff) - 0x800000) / 8388608.0f;
            const auto scale = (bits >> 24) % 4 == 0 ? 1.0f / 1024.0f : 1.0f;
            return fraction * 1.6f * scale;
        }

    private:
        uint64_t state = 0x9e3779b97f4a7c15ull;
    };

    void fill (AudioBlock& block, Inputs& inputs)
    {
        for (size_t channel = 0; channel < block.inputs.size(); ++channel)
        {
            for (auto& sample : block.inputs[channel])
                sample = inputs.next();

            std::fill (block.outputs[channel].begin(), block.outputs[channel].end(), 0.5f);
        }
    }

    void append (std::vector<uint32_t>& bits, const AudioBlock& block)
    {
        for (const auto& channel : block.outputs)
        {
            for (const auto sample : channel)
            {
                uint32_t word = 0;
                std::memcpy (&word, &sample, sizeof (word));
                bits.push_back (word);
            }
        }
    }

    /** Every threshold step of a 64th of the range (0.75 dB) with factors from
        1 down to 0, in stereo; then a few in mono, and blocks of other sizes. */
    std::vector<uint32_t> processAll (IPluginFactory& factory)
    {
        std::vector<uint32_t> bits;
        Inputs inputs;

        const double factors[] = { 1.0, 0.999, 0.8, 0.5, 0.3, 0.125, 0.01, 0.0 };

        {
            PluginInstance instance (factory);

            if (instance.prepare (48000.0, 512) != kResultOk)
                throw std::runtime_error ("cannot prepare the stereo instance");

            for (int step = 0; step <= 64; ++step)
            {
                for (const auto factor : factors)
                {
                    ParameterChanges changes;
                    changes.add (sideSliderId, step / 64.0);
                    changes.add (bigKnobId, factor);

                    AudioBlock block (2, 2, 512);
                    fill (block, inputs);
                    instance.process (block, &changes);
                    append (bits, block);
                }
            }
        }

        PluginInstance mono (factory);
        mono.setArrangements (Vst::SpeakerArr::kMono, Vst::SpeakerArr::kMono);

        if (mono.prepare (44100.0, 1024) != kResultOk)
            throw std::runtime_error ("cannot prepare the mono instance");

        int call = 0;

        for (const auto numSamples : { 1, 1024, 7, 300, 64 })
        {
            ParameterChanges changes;
            changes.add (sideSliderId, 0.37 + 0.11 * call);
            changes.add (bigKnobId, 0.9 - 0.2 * call++);

            AudioBlock block (1, 1, numSamples);
            fill (block, inputs);
            mono.process (block, &changes);
            append (bits, block);
        }

        return bits;
    }
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s output-file\n", argv[0]);
        return 2;
    }

    try
    {
        Module module (builtModulePath());
        const auto bits = processAll (module.factory());

        // Little-endian on both platforms: the words go out as they are in memory.
        std::ofstream file (argv[1], std::ios::binary);
        file.write (reinterpret_cast<const char*> (bits.data()), (std::streamsize) (bits.size() * sizeof (uint32_t)));
        return file.good() ? 0 : 1;
    }
    catch (const std::exception& e)
    {
        std::fprintf (stderr, "%s\n", e.what());
        return 1;
    }
}
