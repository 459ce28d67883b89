// Arbitrary bytes handed to the built module's IComponent::setState, once as they are and
// once followed by a well-formed framework trailer. After each the parameters lie in their
// ranges, the trailer's bypass setting holds, and the state the component then gives
// brings back the same values in another instance.
//
// The framework's own reading of its trailer is left out: a state whose last bytes are
// "JUCEPrivateData" goes to it unchecked, and it reads outside the state when the length
// before those bytes is too large, and allocates or loops without bound on a damaged
// private tree. That code belongs to JUCE's VST3 client, not to the plug-in.

#include "module/ModuleFixture.h"
#include "StateBlocks.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace testhost;
using namespace stateblocks;

namespace
{
    const std::string privateDataName = "JUCEPrivateData";

    void require (bool condition, const char* what)
    {
        if (! condition)
        {
            std::fprintf (stderr, "host state fuzzer: %s\n", what);
            std::abort();
        }
    }

    Bytes operator+ (Bytes first, const Bytes& second)
    {
        first.insert (first.end(), second.begin(), second.end());
        return first;
    }

    const Vst::ParamID parameterIds[] = { idFromIdentifier ("bigKnob"), idFromIdentifier ("sideSlider"), bypassId };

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

    /** The bytes that follow the processor's block in a state the component gives: the last
        60 of them, since the private tree holds one value of fixed size. */
    Bytes trailerOf (const Bytes& state)
    {
        return { state.end() - (std::ptrdiff_t) std::min<size_t> (60, state.size()), state.end() };
    }

    bool endsWithPrivateDataName (const Bytes& bytes)
    {
        return bytes.size() >= privateDataName.size()
                && std::equal (privateDataName.begin(), privateDataName.end(), bytes.end() - 15);
    }

    struct Fuzzing
    {
        Module module { builtModulePath() };
        PluginInstance instance { module.factory() }, checker { module.factory() };
        Bytes trailers[2];   // as the component writes them, with bypass off and on
    };

    Fuzzing* fuzzing = nullptr;

    void check (Fuzzing& f, const char* after)
    {
        const auto values = valuesOf (f.instance);

        for (const auto v : values.normalised)
            require (v >= 0.0 && v <= 1.0, after);

        const auto state = f.instance.getComponentState();
        require (state.size() > 60 && trailerOf (state) == f.trailers[values.normalised[2] >= 0.5 ? 1 : 0], after);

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

    if (! endsWithPrivateDataName (bytes))
    {
        const auto bypassBefore = valuesOf (f.instance).normalised[2];
        f.instance.loadState (bytes);
        require (valuesOf (f.instance).normalised[2] == bypassBefore, "bare bytes that changed the bypass");
        check (f, "after the bare bytes");
    }

    const auto bypass = valuesOf (f.instance).normalised[2] < 0.5;
    f.instance.loadState (bytes + f.trailers[bypass ? 1 : 0]);
    require (valuesOf (f.instance).normalised[2] == (bypass ? 1.0 : 0.0), "a trailer whose bypass did not hold");
    check (f, "after the bytes and the trailer");
    return 0;
}
