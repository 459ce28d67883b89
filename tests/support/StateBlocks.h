#pragma once

// Building states for the tests: the processor's block ("VC2!", the text's byte
// count as a 32-bit little-endian integer, the XML text and a zero byte), and the
// trailer that the module's framework appends to it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace stateblocks
{
using Bytes = std::vector<uint8_t>;

inline const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

inline std::string paramElements (const std::string& bigKnob, const std::string& sideSlider)
{
    return "<PARAM id=\"bigKnob\" value=\"" + bigKnob + "\"/><PARAM id=\"sideSlider\" value=\"" + sideSlider + "\"/>";
}

inline std::string parametersText (const std::string& bigKnob, const std::string& sideSlider)
{
    return "<PARAMETERS>" + paramElements (bigKnob, sideSlider) + "</PARAMETERS>";
}

/** A state block around the text, with the text's size in the length field unless another
    length is given. */
inline Bytes makeBlock (const std::string& text, std::optional<uint32_t> lengthField = {}, const char* magic = "VC2!")
{
    Bytes block (magic, magic + 4);
    const auto length = lengthField.value_or ((uint32_t) text.size());

    for (int shift = 0; shift < 32; shift += 8)
        block.push_back ((uint8_t) (length >> shift));

    block.insert (block.end(), text.begin(), text.end());
    block.push_back (0);
    return block;
}

/** This many attributes of different names for one start tag, each after a space. */
inline std::string manyAttributes (int count)
{
    std::string result;

    for (int i = 0; i < count; ++i)
        result += " a" + std::to_string (i) + "=\"" + std::to_string (i % 10) + "\"";

    return result;
}

inline std::string repeat (const std::string& text, int times)
{
    std::string result;
    result.reserve (text.size() * (size_t) times);

    while (--times >= 0)
        result += text;

    return result;
}

inline Bytes operator+ (Bytes first, const Bytes& second)
{
    first.insert (first.end(), second.begin(), second.end());
    return first;
}

//==============================================================================
// The trailer that the framework's VST3 client appends to the processor's block in
// a state the module gives: 8 zero bytes, the framework's private value tree, the
// tree's length and the name "JUCEPrivateData".

inline const std::string privateDataName = "JUCEPrivateData";

/** The framework's private value tree "JUCEPrivateData" with the one property "Bypass",
    as the framework streams value trees (names end in a zero byte, counts are a byte
    count followed by that many little-endian bytes). */
inline Bytes privateTree (bool bypass)
{
    using namespace std::string_literals;

    const auto tree = privateDataName + '\0'
                    + "\x01\x01"s                                  // one property
                    + "Bypass" + '\0'
                    + "\x01\x01"s + (bypass ? '\x02' : '\x03')     // a one-byte value: true or false
                    + '\0';                                        // no children
    return { tree.begin(), tree.end() };
}

/** The end of a trailer: the length of the private state before it, as a 64-bit
    little-endian integer, and the 15 characters of "JUCEPrivateData". */
inline Bytes trailerEnd (uint64_t privateDataLength)
{
    Bytes end;

    for (int shift = 0; shift < 64; shift += 8)
        end.push_back ((uint8_t) (privateDataLength >> shift));

    return end + Bytes (privateDataName.begin(), privateDataName.end());
}

/** The whole trailer, as the framework's client writes it. */
inline Bytes frameworkTrailer (bool bypass)
{
    const auto tree = privateTree (bypass);
    return Bytes (8, 0) + tree + trailerEnd (tree.size());
}
} // namespace stateblocks
