#pragma once

#include <juce_core/juce_core.h>

//==============================================================================
/** True when a state block holds an XML text that the framework's XML reader can
    be given safely.

    JUCE 7.0.5's reader trusts its input: it steps over a broken UTF-8 sequence
    past the end of the text, recurses once per element level, expands document
    type entities without end, loops for ever on text after a processing
    instruction inside an element, and allocates whatever size a "base64:"
    attribute states; reading the tree and writing it again take time that grows
    with the square of the attributes of an element and of the elements of a
    block. None of that is in a block this plug-in writes, so a block holding
    any of it, or more than 256 attributes on an element or 4096 elements in
    all, is refused before the reader sees it. The check itself takes time in
    proportion to the block's size.
*/
bool isStateTextSafeToRead (const void* data, int sizeInBytes);
