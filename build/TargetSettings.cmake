# Settings that several of the project's targets share, each in one function.
# Included by the root CMakeLists.txt before any target is made.

# brenmoor3_juce_target_settings (<target>)
#
# The plug-in and the program that draws its pictures are built with the same
# JUCE settings, so that both draw with the same code and flags.
function (brenmoor3_juce_target_settings target)
    target_compile_definitions (${target}
        PUBLIC
            # No web view, no networking: nothing here needs them, and leaving
            # them out keeps WebKit and libcurl out of the binaries.
            JUCE_WEB_BROWSER=0
            JUCE_USE_CURL=0)

    target_link_libraries (${target}
        PUBLIC
            juce::juce_recommended_config_flags
            juce::juce_recommended_warning_flags)

    # GCC 12 reports JUCE's own listener iterators as dangling pointers; they are
    # not, and the noise would hide real warnings in the project's code.
    if (CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options (${target} PUBLIC -Wno-dangling-pointer)
    endif()
endfunction()

# brenmoor3_link_shared_code (<target>)
#
# Links a program (test, fuzzer, benchmark) to the plug-in's shared code target,
# compiled once. JUCE links its modules to that target privately, so the program
# also takes the target's include path, to see the same JUCE headers.
function (brenmoor3_link_shared_code target)
    target_include_directories (${target} PRIVATE $<TARGET_PROPERTY:Brenmoor3,INCLUDE_DIRECTORIES>)
    target_link_libraries (${target} PRIVATE Brenmoor3)
endfunction()
