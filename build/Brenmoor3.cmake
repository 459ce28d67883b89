# The plug-in's build description: identity, codes, category and format.
# Included by the root CMakeLists.txt; the CMake binary directory is out/.

# The VST3 client of Debian's JUCE 7.0.5 is compiled from mended copies of its
# files, made at configure time: each mend, and why, is in this file.
include (${CMAKE_CURRENT_LIST_DIR}/FrameworkMends.cmake)

juce_add_plugin (Brenmoor3
    PRODUCT_NAME                "Brenmoor3"
    VERSION                     1.0
    COMPANY_NAME                "Dapplestone"
    COMPANY_WEBSITE             "https://dapplestone.example"
    COMPANY_EMAIL               "plugins@dapplestone.example"
    PLUGIN_MANUFACTURER_CODE    Bm03
    PLUGIN_CODE                 Bm03
    FORMATS                     VST3
    VST3_CATEGORIES             Fx
    IS_SYNTH                    FALSE
    NEEDS_MIDI_INPUT            FALSE
    NEEDS_MIDI_OUTPUT           FALSE
    IS_MIDI_EFFECT              FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    COPY_PLUGIN_AFTER_BUILD     FALSE)

target_sources (Brenmoor3
    PRIVATE
        ${CMAKE_CURRENT_LIST_DIR}/../source/processor/PluginProcessor.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../source/processor/BlockArithmetic.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../source/processor/Parameters.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../source/processor/StateText.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../source/editor/Background.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../source/editor/PluginEditor.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../source/editor/VintageKnob.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../source/editor/VintageSlider.cpp
        ${CMAKE_CURRENT_LIST_DIR}/../source/editor/VintageMeter.cpp)

#==============================================================================
# The editor's four pictures, compiled into the module as constant byte arrays
# (BinaryData.h: sfondo_png, pomello_png, slider_png, lancettina_png and their
# sizes). They are drawn by tools/DrawPictures.cpp and committed as PNG files, so
# this step only embeds them.
set (BRENMOOR3_PICTURES
    ${CMAKE_CURRENT_LIST_DIR}/../resources/sfondo.png
    ${CMAKE_CURRENT_LIST_DIR}/../resources/pomello.png
    ${CMAKE_CURRENT_LIST_DIR}/../resources/slider.png
    ${CMAKE_CURRENT_LIST_DIR}/../resources/lancettina.png)

juce_add_binary_data (Brenmoor3Pictures SOURCES ${BRENMOOR3_PICTURES})

# The table is linked into the VST3 module, a shared object.
set_target_properties (Brenmoor3Pictures PROPERTIES POSITION_INDEPENDENT_CODE ON)

# JUCE's step regenerates the table only when the list of files changes; make
# it follow the pictures' contents too.
add_custom_command (
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_Brenmoor3Pictures/JuceLibraryCode/BinaryData1.cpp
    APPEND
    DEPENDS ${BRENMOOR3_PICTURES})

target_include_directories (Brenmoor3
    PUBLIC
        ${CMAKE_CURRENT_LIST_DIR}/../source)

# The JUCE settings it shares with the picture program (build/TargetSettings.cmake).
brenmoor3_juce_target_settings (Brenmoor3)

target_compile_definitions (Brenmoor3
    PUBLIC
        # Brenmoor3 replaces no earlier VST2 plug-in, so the VST3 class IDs are
        # not derived from a VST2 ID (and no VST2 headers are needed).
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        # Parameters are identified by their string IDs, never by index.
        JUCE_FORCE_USE_LEGACY_PARAM_IDS=0)

target_link_libraries (Brenmoor3
    PRIVATE
        Brenmoor3Pictures
        juce::juce_audio_processors
        juce::juce_gui_extra)

#==============================================================================
# JUCE 7.0.5's VST3 client registers two classes and returns one shared factory;
# the plug-in's factory layer offers the third class and a new factory per call.
# It sits beside the framework's client, in the VST3 target, and takes the name
# GetPluginFactory: the client's own entry point is renamed in the client's
# source alone, and the export list keeps that name inside the module.
target_sources (Brenmoor3_VST3
    PRIVATE
        ${CMAKE_CURRENT_LIST_DIR}/../source/processor/PluginFactory.cpp)

# The target compiles the mended copy of JUCE's VST3 client (see FrameworkMends.cmake).
brenmoor3_mend_vst3_client (Brenmoor3_VST3)

set_source_files_properties (${BRENMOOR3_MENDED_JUCE_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp
    TARGET_DIRECTORY Brenmoor3_VST3
    PROPERTIES COMPILE_DEFINITIONS GetPluginFactory=GetJucePluginFactory)

if (NOT WIN32)
    set (BRENMOOR3_EXPORTS_MAP ${CMAKE_CURRENT_LIST_DIR}/module-exports.map)
    target_link_options (Brenmoor3_VST3 PRIVATE "LINKER:--version-script=${BRENMOOR3_EXPORTS_MAP}")
    set_property (TARGET Brenmoor3_VST3 APPEND PROPERTY LINK_DEPENDS ${BRENMOOR3_EXPORTS_MAP})
else()
    # Windows: cross-built with mingw-w64 (build/mingw-w64-x86_64.cmake).

    # Debian's JUCE is repacked without its bundled libpng and libjpeg and uses the
    # system's; for Windows they are static mingw builds (scripts/build-windows).
    find_package (PNG REQUIRED)
    find_package (JPEG REQUIRED)
    target_link_libraries (Brenmoor3 PRIVATE PNG::PNG JPEG::JPEG)

    # Hosts look for a plug-in's DLL dependencies beside their own executable, so
    # the module carries libgcc, libstdc++ and winpthread in itself and imports
    # system DLLs only.
    target_link_options (Brenmoor3_VST3 PRIVATE -static)

    # The export table: the module's name and the three entry points. (mingw's
    # linker ignores the Linux version script.)
    target_sources (Brenmoor3_VST3 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/module-exports.def)

    # Version information and manifest. JUCE 7.0.5 writes a resource script for
    # applications only, so the build writes the plug-in's from its identity above.
    get_target_property (BRENMOOR3_PRODUCT_NAME Brenmoor3 JUCE_PRODUCT_NAME)
    get_target_property (BRENMOOR3_COMPANY_NAME Brenmoor3 JUCE_COMPANY_NAME)
    get_target_property (BRENMOOR3_VERSION Brenmoor3 JUCE_VERSION)

    string (REPLACE "." ";" BRENMOOR3_FILE_VERSION "${BRENMOOR3_VERSION}")
    list (APPEND BRENMOOR3_FILE_VERSION 0 0 0)
    list (SUBLIST BRENMOOR3_FILE_VERSION 0 4 BRENMOOR3_FILE_VERSION)
    list (JOIN BRENMOOR3_FILE_VERSION ", " BRENMOOR3_FILE_VERSION)

    set (BRENMOOR3_MANIFEST ${CMAKE_CURRENT_LIST_DIR}/module.manifest)
    set (BRENMOOR3_RESOURCES ${CMAKE_CURRENT_BINARY_DIR}/Brenmoor3_resources/module-resources.rc)
    configure_file (${CMAKE_CURRENT_LIST_DIR}/module-resources.rc.in ${BRENMOOR3_RESOURCES} @ONLY)
    set_source_files_properties (${BRENMOOR3_RESOURCES} PROPERTIES OBJECT_DEPENDS ${BRENMOOR3_MANIFEST})
    target_sources (Brenmoor3_VST3 PRIVATE ${BRENMOOR3_RESOURCES})
endif()
