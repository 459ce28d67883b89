// Arbitrary bytes handed to the built module's IComponent::setState, once as they are and
// once followed by a well-formed framework trailer. After each the parameters lie in their
// ranges, the bypass is what the trailer gives, and the state the component then gives
// brings back the same values in another instance.
//
// Bytes that end in "JUCEPrivateData" bring a trailer of their own, forged or damaged: the
// framework's client takes it off only when its length fits in the state, and turns the
// bypass on only for the private state that it writes itself with the bypass on.

#include "ModuleFixture.h"
#include "StateBlocks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace testhost;
using namespace stateblocks;

namespace
{
    void require (bool condition, const char* what)
    {
        if (! condition)
        {
            std::fprintf (stderr, "host state fuzzer: %s\n", what);
            std::abort();
        }
    }

    const Vst::ParamID parameterIds[] = { bigKnobId, sideSliderId, bypassId };

    // A trailer as the component writes it (the private tree holds one value of fixed
    // size), and its end: the length field and the private data's name.
    const size_t trailerSize = frameworkTrailer (false).size();
    const size_t trailerEndSize = trailerEnd (0).size();

    struct Values
    {
        Vst::ParamValue normalised[3];

        bool operator== (const Values& other) const
        {
            return std::equal (std::begin (normalised), std::end (normalised), std::begin (other.normalised));
        }
    };

    Values valuesOf (PluginInstance& instance)
    {
        Values values {};

        for (size_t i = 0; i < 3; ++i)
            values.normalised[i] = instance.controller().getParamNormalized (parameterIds[i]);

        return values;
    }

    /** The bytes that follow the processor's block in a state the component gives. */
    Bytes trailerOf (const Bytes& state)
    {
        return { state.end() - (std::ptrdiff_t) std::min (trailerSize, state.size()), state.end() };
    }

    bool endsWithPrivateDataName (const Bytes& bytes)
    {
        return bytes.size() >= privateDataName.size()
                && std::equal (privateDataName.begin(), privateDataName.end(), bytes.end() - (std::ptrdiff_t) privateDataName.size());
    }

    /** The private state inside a trailer as the component writes it: between the 8 zero
        bytes and the length field. */
    Bytes privateStateOf (const Bytes& trailer)
    {
        return { trailer.begin() + 8, trailer.end() - (std::ptrdiff_t) trailerEndSize };
    }

    struct Fuzzing
    {
        Module module { builtModulePath() };
        PluginInstance instance { module.factory() }, checker { module.factory() };
        Bytes trailers[2];   // as the component writes them, with bypass off and on
    };

    Fuzzing* fuzzing = nullptr;

    /** The bypass, normalised, after bare bytes: a trailer of their own whose private state
        fits before its length field, with the zero in front of it, sets it when it has a
        private state at all; anything else leaves it as it was. */
    Vst::ParamValue bypassAfter (const Fuzzing& f, const Bytes& bytes, Vst::ParamValue before)
    {
        const size_t trailerOverhead = 8 + trailerEndSize;

        if (! endsWithPrivateDataName (bytes) || bytes.size() < trailerOverhead)
            return before;

        const auto lengthField = bytes.end() - (std::ptrdiff_t) trailerEndSize;
        uint64_t length = 0;

        for (size_t i = 0; i < 8; ++i)
            length |= (uint64_t) lengthField[(std::ptrdiff_t) i] << (8 * i);

        if (length == 0 || length > bytes.size() - trailerOverhead)
            return before;

        const Bytes privateState (lengthField - (std::ptrdiff_t) length, lengthField);
        return privateState == privateStateOf (f.trailers[1]) ? 1.0 : 0.0;
    }

    void check (Fuzzing& f, const char* after)
    {
        const auto values = valuesOf (f.instance);

        for (const auto v : values.normalised)
            require (v >= 0.0 && v <= 1.0, after);

        const auto state = f.instance.getComponentState();
        require (state.size() > trailerSize && trailerOf (state) == f.trailers[values.normalised[2] >= 0.5 ? 1 : 0], after);

        // Move the checker to the far end of each range first, so that a state it ignored shows.
        const auto low = [&] (int i) { return values.normalised[i] < 0.5; };
        f.checker.loadState (makeBlock (parametersText (low (0) ? "1.0" : "0.0", low (1) ? "0.0" : "-48.0"))
                             + f.trailers[low (2) ? 1 : 0]);
        f.checker.loadState (state);
        require (valuesOf (f.checker) == values, after);
    }
}

// The entry points that libFuzzer calls.
extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzing = new Fuzzing();
    auto& instance = fuzzing->instance;

    for (const auto bypass : { false, true })
    {
        ParameterChanges changes;
        changes.add (parameterIds[2], bypass ? 1.0 : 0.0);
        AudioBlock block (2, 2, 16);
        instance.prepare (48000.0, 16);
        instance.process (block, &changes);
        instance.unprepare();
        fuzzing->trailers[bypass ? 1 : 0] = trailerOf (instance.getComponentState());
    }

    // The controller learns of values set through processing only later; a host hands it
    // the component's state.
    instance.loadState (instance.getComponentState());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& f = *fuzzing;
    const Bytes bytes (data, data + size);

    const auto bypassBefore = valuesOf (f.instance).normalised[2];
    f.instance.loadState (bytes);
    require (valuesOf (f.instance).normalised[2] == bypassAfter (f, bytes, bypassBefore), "bare bytes that set the bypass wrongly");
    check (f, "after the bare bytes");

    const auto bypass = valuesOf (f.instance).normalised[2] < 0.5;
    f.instance.loadState (bytes + f.trailers[bypass ? 1 : 0]);
    require (valuesOf (f.instance).normalised[2] == (bypass ? 1.0 : 0.0), "a trailer whose bypass did not hold");
    check (f, "after the bytes and the trailer");
    return 0;
}
