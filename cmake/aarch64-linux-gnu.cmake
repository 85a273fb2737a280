# SPDX-License-Identifier: MIT
# Cross-compiling for 64-bit ARM Linux (arm64) on a Debian build machine, with
# Debian's cross compiler (g++-aarch64-linux-gnu) and the arm64 packages of Qt,
# libsodium and GoogleTest installed beside the build machine's own through
# multiarch (dpkg --add-architecture arm64; scripts/test-arm64 installs them).
#
#   cmake -S . -B build/arm64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
#
# Libraries, headers, CMake packages and pkg-config files are the arm64 ones of
# /usr/lib/aarch64-linux-gnu (and the headers every architecture shares), never
# the build machine's /usr/lib/x86_64-linux-gnu. Qt's host tools (moc, rcc,
# uic) are the build machine's: Debian's qt6-base-dev-tools serves every
# architecture. Tests and the test discovery run under qemu-user when it is
# installed (qemu-user-static).

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER ${CMAKE_LIBRARY_ARCHITECTURE}-gcc)
set(CMAKE_CXX_COMPILER ${CMAKE_LIBRARY_ARCHITECTURE}-g++)
# The build machine's multiarch folder, where its Qt keeps the tools' CMake
# packages (Qt6CoreTools, Qt6WidgetsTools...).
find_program(_aarch64_dpkg_architecture dpkg-architecture)
if(_aarch64_dpkg_architecture)
    execute_process(COMMAND ${_aarch64_dpkg_architecture} -qDEB_BUILD_MULTIARCH
                    OUTPUT_VARIABLE _aarch64_build_multiarch OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
endif()
if(NOT _aarch64_build_multiarch)
    set(_aarch64_build_multiarch x86_64-linux-gnu)
endif()
set(QT_HOST_PATH /usr CACHE PATH "Prefix of the build machine's Qt, whose moc, rcc and uic run")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${_aarch64_build_multiarch}/cmake
    CACHE PATH "CMake packages of the build machine's Qt tools")

# pkg-config reads the arm64 .pc files only (libsodium, MPFR).
set(ENV{PKG_CONFIG_LIBDIR}
    "/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
unset(ENV{PKG_CONFIG_SYSROOT_DIR})

# qemu-user runs the arm64 programs of the build: the tests, and the test
# discovery at build time. The static qemu leaves LD_PRELOAD to the arm64
# program it runs; the arm64 libraries and dynamic loader are where multiarch
# put them, so it needs no -L.
find_program(KERVISTEST_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64)
if(KERVISTEST_QEMU_AARCH64 AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${KERVISTEST_QEMU_AARCH64})
endif()
