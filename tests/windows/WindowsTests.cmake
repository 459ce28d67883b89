# The Windows tests' own pieces, included by tests/CMakeLists.txt: the Wine
# prefix's start and shutdown, the editor view on a private Xvfb server, and the
# comparison of the Windows module's output bits with the Linux module's.

# Every test runs in the one prefix (it is made by the first program started in
# it); when all are done, that prefix's Wine server and processes, and no
# others, are shut down.
add_test (NAME wine_prefix_start COMMAND ${BRENMOOR3_RUN_UNDER_WINE} ${BRENMOOR3_WINE_PREFIX} cmd /c exit 0)
set_tests_properties (wine_prefix_start PROPERTIES FIXTURES_SETUP wine_prefix)

add_test (NAME wine_prefix_shutdown
          COMMAND sh -c "WINEPREFIX='${BRENMOOR3_WINE_PREFIX}' /usr/lib/wine/wineserver -k; exit 0")
set_tests_properties (wine_prefix_shutdown PROPERTIES FIXTURES_CLEANUP wine_prefix)

# Wine's X11 driver draws on the display the prefix's first program was given,
# so the editor view has a prefix and an Xvfb server of its own, both stopped
# when it ends. One ctest test runs all of its cases.
add_test (NAME editor_view_tests
          COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/windows/run-with-xvfb ${CMAKE_BINARY_DIR}/wine/editor-prefix
                  $<TARGET_FILE:editor_view_tests>)
set_tests_properties (editor_view_tests PROPERTIES TIMEOUT 300)

# The Linux build tree whose module the Windows module's output is compared with
# (scripts/test builds it first).
set (BRENMOOR3_LINUX_BUILD_DIR ${PROJECT_SOURCE_DIR}/out CACHE PATH "The Linux build tree, for the comparison of the modules' output")

add_test (NAME ModuleOutputs.SameBitsFromTheWindowsAndTheLinuxModule
          COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/windows/compare-module-outputs
                  ${BRENMOOR3_LINUX_BUILD_DIR}/tests/module_output_bits
                  ${BRENMOOR3_RUN_UNDER_WINE} ${BRENMOOR3_WINE_PREFIX} $<TARGET_FILE:module_output_bits>
          WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties (ModuleOutputs.SameBitsFromTheWindowsAndTheLinuxModule PROPERTIES FIXTURES_REQUIRED wine_prefix)
