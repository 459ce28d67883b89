# Mends of Debian's JUCE 7.0.5 VST3 client, made at configure time. Included by
# Brenmoor3.cmake, which calls brenmoor3_mend_vst3_client for the VST3 target.
#
# Nothing under ${JUCE_MODULES_DIR} is edited: each mended file is read from there,
# every mend listed for it below is applied as an exact text replacement, and the
# copy is written under ${BRENMOOR3_MENDED_JUCE_DIR}, in the folder layout of the
# modules. When a mend's text is not in the file (another JUCE), the configure stops
# and names the mend, so that no mend is ever dropped without notice.

set (BRENMOOR3_MENDED_JUCE_DIR ${CMAKE_BINARY_DIR}/mended-juce)

# brenmoor3_mend_juce_file (<path under the modules folder>
#     [MEND <name> WHY <one line> REPLACE <exact text> WITH <text>]...)
#
# Writes the mended copy of one framework file. CMake reads the file with "\n" line
# ends (Debian's JUCE has "\r\n"), so the texts are written with "\n" and the copy
# has "\n" ends. The copy is rewritten only when its contents change, so that a new
# configure does not rebuild the client.
function (brenmoor3_mend_juce_file path)
    set (original ${JUCE_MODULES_DIR}/${path})
    file (READ ${original} text)
    set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${original})

    set (applied "")
    set (i 1)

    while (i LESS ARGC)
        # MEND <name> WHY <why> REPLACE <old> WITH <new>: the keywords at i, i + 2, i + 4, i + 6.
        foreach (field IN ITEMS MEND WHY REPLACE WITH)
            math (EXPR valueAt "${i} + 1")

            if (NOT valueAt LESS ARGC OR NOT "${ARGV${i}}" STREQUAL "${field}")
                message (FATAL_ERROR "brenmoor3_mend_juce_file (${path}): each mend is MEND <name> WHY <text> REPLACE <text> WITH <text>")
            endif()

            set (value_${field} "${ARGV${valueAt}}")
            math (EXPR i "${i} + 2")
        endforeach()

        set (name "${value_MEND}")
        set (old "${value_REPLACE}")
        set (new "${value_WITH}")

        # Exactly one place: a text found twice would be mended in places nobody read.
        string (FIND "${text}" "${old}" first)
        string (FIND "${text}" "${old}" last REVERSE)

        if (first EQUAL -1)
            message (FATAL_ERROR "Framework mend \"${name}\" does not apply: its text is not in ${original}. "
                                 "The mends are written for Debian's JUCE 7.0.5; see build/FrameworkMends.cmake.")
        elseif (NOT first EQUAL last)
            message (FATAL_ERROR "Framework mend \"${name}\" does not apply: its text is in ${original} more than once.")
        endif()

        string (REPLACE "${old}" "${new}" text "${text}")
        string (APPEND applied "//   ${name}: ${value_WHY}\n")
    endwhile()

    if (NOT applied STREQUAL "")
        set (text "// Mended copy of ${original}, written by build/FrameworkMends.cmake:\n${applied}\n${text}")
    endif()

    set (scratch ${CMAKE_BINARY_DIR}/CMakeFiles/mended-juce.tmp)
    file (WRITE ${scratch} "${text}")
    configure_file (${scratch} ${BRENMOOR3_MENDED_JUCE_DIR}/${path} COPYONLY)
endfunction()

#==============================================================================
# brenmoor3_mend_vst3_client (<VST3 target>)
#
# Writes the mended copies and has the target compile them: the client's unity file
# is swapped for its unchanged copy, which includes the mended wrapper beside it, and
# the copies' folder comes first on the target's include path, so that the wrapper's
# <juce_audio_processors/format_types/juce_VST3Common.h> is the mended one too.
function (brenmoor3_mend_vst3_client target)
    set (client juce_audio_plugin_client)

    brenmoor3_mend_juce_file (${client}/juce_audio_plugin_client_VST3.cpp)

    brenmoor3_mend_juce_file (${client}/VST3/juce_VST3_Wrapper.cpp
        MEND includes-by-module-path
        WHY  "the copy lives outside the module's folder, so the module's files it includes are named from the modules folder"
        REPLACE [=[
#include "../utility/juce_CheckSettingMacros.h"
#include "../utility/juce_IncludeSystemHeaders.h"
#include "../utility/juce_IncludeModuleHeaders.h"
#include "../utility/juce_WindowsHooks.h"
#include "../utility/juce_LinuxMessageThread.h"
]=]
        WITH [=[
#include <juce_audio_plugin_client/utility/juce_CheckSettingMacros.h>
#include <juce_audio_plugin_client/utility/juce_IncludeSystemHeaders.h>
#include <juce_audio_plugin_client/utility/juce_IncludeModuleHeaders.h>
#include <juce_audio_plugin_client/utility/juce_WindowsHooks.h>
#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>
]=]
        MEND trailer-length-must-fit
        WHY  "the trailer's length was trusted: a damaged state made the client read before the state and pass on a wrapped-around size"
        REPLACE [=[
                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);
                size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);

                if (privateDataSize > 0)
                    setJucePrivateStateInformation (buffer + size, static_cast<int> (privateDataSize));

                size -= sizeof (uint64);
]=]
        WITH [=[
                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);

                // The zero in front of the private data, the length field and the identifier.
                const auto trailerOverhead = sizeof (uint64) + sizeof (uint64) + jucePrivDataIdentifierSize;

                if (size >= trailerOverhead && privateDataSize <= size - trailerOverhead)
                {
                    size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);

                    if (privateDataSize > 0)
                        setJucePrivateStateInformation (buffer + size, static_cast<int> (privateDataSize));

                    size -= sizeof (uint64);
                }
]=]
        MEND private-data-as-written
        WHY  "the value tree reader trusts the counts in damaged private data and allocates, loops or recurses as far as they say"
        REPLACE [=[
                auto privateData = ValueTree::readFromData (data, static_cast<size_t> (sizeInBytes));
                setBypassed (static_cast<bool> (privateData.getProperty ("Bypass", var (false))));
]=]
        WITH [=[
                ValueTree bypassedData (kJucePrivateDataIdentifier);
                bypassedData.setProperty ("Bypass", var (true), nullptr);
                MemoryOutputStream bypassedBytes;
                bypassedData.writeToStream (bypassedBytes);
                setBypassed (bypassedBytes.getMemoryBlock() == MemoryBlock (data, static_cast<size_t> (sizeInBytes)));
]=]
        MEND block-size-as-prepared
        WHY  "the buffers are made for the prepared block size: more samples, or a negative count, were written past their end"
        REPLACE [=[
        // If all of these are zero, the host is attempting to flush parameters without processing audio.
]=]
        WITH [=[
        if (data.numSamples < 0 || data.numSamples > pluginInstance->getBlockSize())
            return kInvalidArgument;

        // If all of these are zero, the host is attempting to flush parameters without processing audio.
]=])

    brenmoor3_mend_juce_file (juce_audio_processors/format_types/juce_VST3Common.h
        MEND input-mapping-by-reference
        WHY  "copying a bus's channel mapping copies its std::vector: an allocation per input bus in every process call"
        REPLACE [=[            const auto mapping = map[busIndex];]=]
        WITH    [=[            const auto& mapping = map[busIndex];]=])

    set (originalUnity ${JUCE_MODULES_DIR}/${client}/juce_audio_plugin_client_VST3.cpp)
    set (mendedUnity ${BRENMOOR3_MENDED_JUCE_DIR}/${client}/juce_audio_plugin_client_VST3.cpp)

    set_source_files_properties (${originalUnity} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    target_sources (${target} PRIVATE ${mendedUnity})
    target_include_directories (${target} BEFORE PRIVATE ${BRENMOOR3_MENDED_JUCE_DIR})
endfunction()
