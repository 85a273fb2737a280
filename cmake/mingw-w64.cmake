# SPDX-License-Identifier: MIT
# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 GCC, the variant
# with POSIX threads (g++-mingw-w64-x86-64-posix), whose libstdc++ has
# std::thread and std::mutex.
#
#   cmake -S . -B build/windows -G Ninja \
#       -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
#       -DCMAKE_PREFIX_PATH="/prefix/of/qt;/prefix/of/libsodium"
#
# Libraries, headers, CMake packages and pkg-config files are looked up only in
# the MinGW-w64 system root and in the prefixes of CMAKE_PREFIX_PATH, never in
# the build machine's /usr; programs (moc, rcc, pkg-config) come from the build
# machine. Set MINGW_W64_TRIPLE for another target (i686-w64-mingw32).

set(CMAKE_SYSTEM_NAME Windows)
if(NOT MINGW_W64_TRIPLE)
    set(MINGW_W64_TRIPLE x86_64-w64-mingw32)
endif()
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR "${MINGW_W64_TRIPLE}")
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
    set(CMAKE_SYSTEM_PROCESSOR x86)
endif()

set(CMAKE_C_COMPILER ${MINGW_W64_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_W64_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_W64_TRIPLE}-windres)

# The try_compile projects that CMake and Qt run see the same prefixes.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MINGW_W64_TRIPLE CMAKE_PREFIX_PATH)

# A prefix already under a root path is searched as it is, so the prefixes of
# CMAKE_PREFIX_PATH are roots of their own.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_W64_TRIPLE} ${CMAKE_PREFIX_PATH})
list(REMOVE_DUPLICATES CMAKE_FIND_ROOT_PATH)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the target's .pc files only, never the build machine's.
set(_mingw_w64_pkg_config_dirs)
foreach(_prefix IN LISTS CMAKE_FIND_ROOT_PATH)
    list(APPEND _mingw_w64_pkg_config_dirs ${_prefix}/lib/pkgconfig ${_prefix}/share/pkgconfig)
endforeach()
string(REPLACE ";" ":" _mingw_w64_pkg_config_dirs "${_mingw_w64_pkg_config_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${_mingw_w64_pkg_config_dirs}")
set(ENV{PKG_CONFIG_PATH} "")
unset(ENV{PKG_CONFIG_SYSROOT_DIR})
