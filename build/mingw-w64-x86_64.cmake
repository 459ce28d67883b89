# Cross build for 64-bit Windows with Debian's mingw-w64 (GCC, POSIX threads), used
# by the preset "windows" (cmake --preset windows, into out-windows/); scripts/build-windows
# builds the static libpng and libjpeg it needs first.

set (CMAKE_SYSTEM_NAME Windows)
set (CMAKE_SYSTEM_PROCESSOR x86_64)

set (CMAKE_C_COMPILER   x86_64-w64-mingw32-gcc-posix)
set (CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set (CMAKE_RC_COMPILER  x86_64-w64-mingw32-windres)

# Libraries and headers for the target only, never the build machine's; programs
# (juceaide, wine) from the build machine.
list (APPEND CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${BRENMOOR3_WINDOWS_DEPS})
set (CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set (CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# JUCE's CMake support is the build machine's (its helper juceaide runs there);
# the target's find_package would not look in the build machine's folders.
file (GLOB BRENMOOR3_HOST_JUCE_DIR /usr/lib/*/cmake/JUCE-7.0.5)
set (JUCE_DIR "${BRENMOOR3_HOST_JUCE_DIR}" CACHE PATH "JUCE's CMake package on the build machine")

# A plug-in's DLL dependencies are looked for beside the host's executable, so
# everything is linked statically: only static libraries are found.
set (CMAKE_FIND_LIBRARY_SUFFIXES .a)
