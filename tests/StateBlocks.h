#pragma once

// Building state blocks for the tests: "VC2!", the text's byte count as a 32-bit
// little-endian integer, the XML text and a zero byte.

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
} // namespace stateblocks
