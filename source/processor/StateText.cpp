#include "processor/StateText.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace
{
    // The state block: "VC2!", the byte count of the XML text, the text, a zero byte.
    constexpr juce::uint32 stateBlockMagic = 0x21324356;
    constexpr int stateBlockHeaderSize = 8;

    /** The bytes of a state block's XML text as the framework's reader takes them: no more
        than the length field counts and never past the end of the block, up to the first
        zero byte. Empty when the block is too small, has the wrong magic or a length field
        that is not positive. */
    std::string_view findStateText (const void* data, int sizeInBytes)
    {
        if (data == nullptr || sizeInBytes <= stateBlockHeaderSize)
            return {};

        const auto* bytes = static_cast<const char*> (data);

        if (juce::ByteOrder::littleEndianInt (bytes) != stateBlockMagic)
            return {};

        const auto length = (int) juce::ByteOrder::littleEndianInt (bytes + 4);

        if (length <= 0)
            return {};

        const auto* text = bytes + stateBlockHeaderSize;
        const auto* end = text + std::min (length, sizeInBytes - stateBlockHeaderSize);
        return { text, (size_t) (std::find (text, end, '\0') - text) };
    }

    /** True for well-formed UTF-8: every sequence complete and in its shortest form, no
        surrogates, nothing above U+10FFFF. The XML reader steps over a broken sequence by
        its lead byte alone, which can take it past the end of the text, and it decodes an
        overlong '<' or quote as the character itself. */
    bool isWellFormedUtf8 (std::string_view text)
    {
        for (size_t i = 0; i < text.size();)
        {
            const auto lead = (juce::uint8) text[i++];

            if (lead < 0x80)
                continue;

            size_t numContinuations = 0;
            juce::uint8 lowest = 0x80, highest = 0xbf;   // bounds of the first continuation byte

            if (lead >= 0xc2 && lead <= 0xdf)       { numContinuations = 1; }
            else if (lead >= 0xe0 && lead <= 0xef)  { numContinuations = 2; if (lead == 0xe0) lowest = 0xa0; if (lead == 0xed) highest = 0x9f; }
            else if (lead >= 0xf0 && lead <= 0xf4)  { numContinuations = 3; if (lead == 0xf0) lowest = 0x90; if (lead == 0xf4) highest = 0x8f; }
            else                                    { return false; }

            if (text.size() - i < numContinuations)
                return false;

            for (size_t n = 0; n < numContinuations; ++n, ++i)
            {
                const auto byte = (juce::uint8) text[i];

                if (byte < (n == 0 ? lowest : 0x80) || byte > (n == 0 ? highest : 0xbf))
                    return false;
            }
        }

        return true;
    }

    /** How deep the framework's XML reader nests elements when it reads this text, found
        without recursion by following the reader's own steps. The reader recurses once per
        level, so a deep enough text would exhaust the stack. -1 for markup that this plug-in
        never writes and that the reader mishandles, or whose effect on the reader is not
        followed here: a document type declaration (the reader expands its entities
        recursively without end), text after a processing instruction inside an element (the
        reader goes round for ever), an attribute given twice or holding binary data (see
        below), more attributes on one element or more elements in the text than the caps
        below allow, entity references other than the five predefined ones and numeric
        character references, names that are not ASCII, unquoted attribute values, and
        anything else out of place before the root or inside a tag.

        Every step moves forward through the text, and the search for a repeated attribute
        looks at no more than the cap's number of names, so the time taken grows in
        proportion to the text's length. */
    int findElementNesting (std::string_view text)
    {
        // The framework looks up each attribute among the element's others, and appends
        // each element to its parent's list by walking the list, when it reads a block and
        // when it writes the tree again: both grow with the square of the count, and a
        // damaged block of a megabyte would hold up the host for seconds. The plug-in's own
        // block has 3 elements of at most 2 attributes; these caps leave ample room for
        // content that another version might add.
        constexpr size_t maxAttributesPerElement = 256;
        constexpr int maxElementsPerBlock = 4096;

        const auto isSpace = [] (char c)  { return c == ' ' || (c >= '\t' && c <= '\r'); };
        const auto isDigit = [] (char c)  { return c >= '0' && c <= '9'; };
        const auto isHex = [=] (char c)   { return isDigit (c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); };
        const auto isNameChar = [=] (char c)
        {
            return isDigit (c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_' || c == '-' || c == ':' || c == '.';
        };

        size_t i = 0;
        const auto at = [&] (size_t offset)  { return i + offset < text.size() ? text[i + offset] : '\0'; };
        const auto startsWith = [&] (std::string_view s)  { return text.compare (i, s.size(), s) == 0; };
        const auto skipSpace = [&]  { while (isSpace (at (0))) ++i; };
        const auto skipName = [&]   { while (isNameChar (at (0))) ++i; };

        // Moves past what the reader skips after an opening like "<!--": up to and past the
        // terminator, searched for after the opening, or to the end of the text when there is
        // none (the reader then runs out of input and goes no deeper).
        const auto skipPast = [&] (std::string_view opening, std::string_view terminator)
        {
            const auto found = text.find (terminator, i + opening.size());
            i = found == std::string_view::npos ? text.size() : found + terminator.size();
        };

        // At '&': moves past a reference that the reader replaces by one character.
        const auto skipReference = [&]
        {
            for (const std::string_view name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
            {
                size_t n = 0;

                while (n < name.size() && (isNameChar (name[n]) ? (at (1 + n) | 0x20) : at (1 + n)) == name[n])
                    ++n;

                if (n == name.size())
                {
                    i += 1 + n;
                    return true;
                }
            }

            if (at (1) != '#')
                return false;

            const auto hex = (at (2) | 0x20) == 'x';
            i += hex ? 3 : 2;
            size_t numDigits = 0;

            for (; numDigits < (hex ? 8 : 12) && (hex ? isHex (at (0)) : isDigit (at (0))); ++numDigits)
                ++i;

            if (numDigits == 0 || at (0) != ';')
                return false;

            ++i;
            return true;
        };

        int depth = 0, deepest = 0, numElements = 0;
        std::vector<std::string_view> attributeNames;   // of the start tag being read
        attributeNames.reserve (maxAttributesPerElement);

        // Inside an element the reader skips white space, comments and processing
        // instructions alike, but when text follows it goes back to the start of that gap
        // and reads the text from there, and its text reading stops at an instruction: text
        // after an instruction would keep it going round for ever.
        auto afterInstruction = false;

        while (i < text.size())
        {
            // Any markup but a comment or an instruction ends such a gap.
            if (at (0) == '<' && ! startsWith ("<?") && ! startsWith ("<!--"))
                afterInstruction = false;

            if (isSpace (at (0)))
            {
                ++i;
            }
            else if (startsWith ("<!--"))
            {
                skipPast ("<!--", "-->");
            }
            else if (startsWith ("<?"))
            {
                skipPast ("<?", "?>");
                afterInstruction = depth > 0;
            }
            else if (at (0) != '<')
            {
                if (depth == 0 || afterInstruction)
                    return -1;

                if (at (0) != '&')
                    ++i;
                else if (! skipReference())
                    return -1;
            }
            else if (depth > 0 && startsWith ("<![CDATA["))
            {
                skipPast ("<![CDATA[", "]]>");
            }
            else if (depth > 0 && at (1) == '/')
            {
                // The reader ends the element at the next '>', whatever comes before it;
                // when there is none it unwinds every open element.
                const auto found = text.find ('>', i);

                if (found == std::string_view::npos || --depth == 0)
                    return deepest;

                i = found + 1;
            }
            else if (isNameChar (at (1)))
            {
                if (++numElements > maxElementsPerBlock)
                    return -1;

                deepest = std::max (deepest, ++depth);
                ++i;
                skipName();
                attributeNames.clear();

                for (;;)
                {
                    skipSpace();

                    if (i >= text.size())
                        return deepest;

                    if (startsWith ("/>") || at (0) == '>')
                        break;

                    if (! isNameChar (at (0)))
                        return -1;

                    const auto nameStart = i;
                    skipName();
                    const auto name = text.substr (nameStart, i - nameStart);

                    // An attribute named "base64:..." becomes binary data of whatever size
                    // its value states, allocated unchecked; one name twice would leave the
                    // tree two values under it, of which the framework reads the first and
                    // writes the last.
                    if (name.substr (0, 7) == "base64:"
                         || attributeNames.size() == maxAttributesPerElement
                         || std::find (attributeNames.begin(), attributeNames.end(), name) != attributeNames.end())
                        return -1;

                    attributeNames.push_back (name);
                    skipSpace();

                    if (at (0) != '=')
                        return -1;

                    ++i;
                    skipSpace();
                    const auto quote = at (0);

                    if (quote != '"' && quote != '\'')
                        return -1;

                    for (++i; at (0) != quote;)
                    {
                        if (i >= text.size())
                            return deepest;

                        if (at (0) != '&')
                            ++i;
                        else if (! skipReference())
                            return -1;
                    }

                    ++i;
                }

                if (at (0) == '/')
                {
                    i += 2;

                    if (--depth == 0)
                        return deepest;
                }
                else
                {
                    ++i;
                }
            }
            else
            {
                return -1;
            }
        }

        return deepest;
    }

    // The plug-in's own tree is two levels deep; this leaves ample room for foreign content
    // while the reader's recursion stays a small part of any thread's stack.
    constexpr int maxElementNesting = 256;
}

//==============================================================================
bool isStateTextSafeToRead (const void* data, int sizeInBytes)
{
    const auto text = findStateText (data, sizeInBytes);

    if (text.empty() || ! isWellFormedUtf8 (text))
        return false;

    const auto nesting = findElementNesting (text);
    return nesting >= 0 && nesting <= maxElementNesting;
}
