# SPDX-License-Identifier: MIT
# The protections of every optimised build (Release, RelWithDebInfo,
# MinSizeRel): Debian's hardening set on Linux, as
# `DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags` gives it, and the
# stack protector and fortified functions on Windows (MinGW-w64). Debug builds
# stay as they are: _FORTIFY_SOURCE needs optimisation, and the sanitizer and
# fuzz builds bring checks of their own.
#
# Included from CMakeLists.txt, kervistest_harden() adds the flags to every
# target, and kervistest_reproducible() keeps the build's folders and time out
# of the files. Where dpkg-buildflags is installed the Linux flags come from
# it, and the features that this dpkg does not know yet (Debian 12's has no
# stack-clash and no branch protection) from the list below; without it, from
# the list alone. Both ways must give one set. Run as a script,
#
#   cmake -P cmake/hardening.cmake
#
# it prints both, for each architecture that has a list, and fails when they
# differ. Where the build is for another architecture than the build machine's
# (arm64 from amd64, say) dpkg-buildflags is asked for that one.

cmake_policy(PUSH)
cmake_policy(VERSION 3.21)

# Each hardening feature of dpkg-buildflags with the flags it stands for here:
# FEATURE:compile flags|link flags, flags separated by spaces. PIE is
# CMake's POSITION_INDEPENDENT_CODE (below), which both ways turn on.
set(_hardening_features
    "format:-Wformat -Werror=format-security|"
    "fortify:-D_FORTIFY_SOURCE=2|"
    "stackprotectorstrong:-fstack-protector-strong|"
    "stackclash:-fstack-clash-protection|"
    "relro:|-Wl,-z,relro"
    "bindnow:|-Wl,-z,now")
# The branch protection is each architecture's own, as dpkg-buildflags gives
# it from dpkg 1.22 on: control-flow enforcement (endbr64 and the shadow stack)
# on x86, pointer authentication and branch target identification on arm64.
# GCC refuses the other architecture's flag. An architecture without an entry
# here gets no branch protection.
set(_hardening_branch_amd64 "branch:-fcf-protection|")
set(_hardening_branch_arm64 "branch:-mbranch-protection=standard|")
# The Debian architectures that `cmake -P` compares.
set(_hardening_architectures amd64 arm64)
# What dpkg-buildflags adds beyond its features: a warning on __DATE__ and
# __TIME__, which would put the build's time into the programs (an error with
# KERVISTEST_WERROR). Its own -g -O2 and file prefix map are left out: CMake's build
# type chooses the optimisation and kervistest_harden() maps the prefixes.
set(_hardening_always_compile -Wdate-time)
set(_hardening_dropped_patterns "^-g$" "^-O" "^-ffile-prefix-map=" "^-fdebug-prefix-map=")

# The Debian architecture (amd64, arm64...) the project is built for, or in
# script mode the build machine's: the name dpkg-buildflags and the package
# take.
function(kervistest_debian_architecture out)
    if(CMAKE_SYSTEM_PROCESSOR)
        string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" processor)
    else()
        string(TOLOWER "${CMAKE_HOST_SYSTEM_PROCESSOR}" processor)
    endif()
    if(processor MATCHES "^(x86_64|amd64)$")
        set(architecture amd64)
    elseif(processor MATCHES "^(aarch64|arm64)$")
        set(architecture arm64)
    elseif(processor MATCHES "^i[3-6]86$")
        set(architecture i386)
    else()
        set(architecture ${processor})
    endif()
    set(${out} ${architecture} PARENT_SCOPE)
endfunction()

# The features of the list for a Debian architecture.
function(_hardening_features_of architecture out)
    set(features ${_hardening_features})
    if(DEFINED _hardening_branch_${architecture})
        list(APPEND features "${_hardening_branch_${architecture}}")
    endif()
    set(${out} "${features}" PARENT_SCOPE)
endfunction()

# The set from the list alone, for a Debian architecture.
function(kervistest_hardening_from_list architecture compile_out link_out)
    _hardening_features_of(${architecture} features)
    set(compile ${_hardening_always_compile})
    set(link)
    foreach(entry IN LISTS features)
        string(REGEX MATCH "^([a-z]+):([^|]*)\\|(.*)$" _ "${entry}")
        separate_arguments(feature_compile UNIX_COMMAND "${CMAKE_MATCH_2}")
        separate_arguments(feature_link UNIX_COMMAND "${CMAKE_MATCH_3}")
        list(APPEND compile ${feature_compile})
        list(APPEND link ${feature_link})
    endforeach()
    set(${compile_out} "${compile}" PARENT_SCOPE)
    set(${link_out} "${link}" PARENT_SCOPE)
endfunction()

# The set from dpkg-buildflags for a Debian architecture, with the features it
# does not know from the list. With host_architecture empty dpkg-buildflags
# answers for its own architecture, the build machine's. Sets found_out to
# FALSE when dpkg-buildflags is not installed.
function(kervistest_hardening_from_dpkg architecture host_architecture compile_out link_out
         found_out)
    find_program(KERVISTEST_DPKG_BUILDFLAGS dpkg-buildflags)
    mark_as_advanced(KERVISTEST_DPKG_BUILDFLAGS)
    if(NOT KERVISTEST_DPKG_BUILDFLAGS)
        set(${found_out} FALSE PARENT_SCOPE)
        return()
    endif()
    # The maintainer's options and the host architecture are ours here,
    # whatever the caller set; the caller's are given back afterwards.
    set(saved_options "$ENV{DEB_BUILD_MAINT_OPTIONS}")
    set(ENV{DEB_BUILD_MAINT_OPTIONS} "hardening=+all")
    set(saved_host "$ENV{DEB_HOST_ARCH}")
    if(host_architecture)
        set(ENV{DEB_HOST_ARCH} ${host_architecture})
    else()
        unset(ENV{DEB_HOST_ARCH})
    endif()
    set(compile)
    set(link)
    foreach(variable CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(COMMAND ${KERVISTEST_DPKG_BUILDFLAGS} --get ${variable}
                        OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE
                        RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "dpkg-buildflags --get ${variable} failed")
        endif()
        separate_arguments(flags UNIX_COMMAND "${value}")
        foreach(pattern IN LISTS _hardening_dropped_patterns)
            list(FILTER flags EXCLUDE REGEX "${pattern}")
        endforeach()
        if(variable STREQUAL "LDFLAGS")
            list(APPEND link ${flags})
        else()
            list(APPEND compile ${flags})
        endif()
    endforeach()
    execute_process(COMMAND ${KERVISTEST_DPKG_BUILDFLAGS} --query-features hardening
                    OUTPUT_VARIABLE known RESULT_VARIABLE status)
    set(ENV{DEB_BUILD_MAINT_OPTIONS} "${saved_options}")
    if(saved_host STREQUAL "")
        unset(ENV{DEB_HOST_ARCH})
    else()
        set(ENV{DEB_HOST_ARCH} "${saved_host}")
    endif()
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "dpkg-buildflags --query-features hardening failed")
    endif()
    _hardening_features_of(${architecture} features)
    foreach(entry IN LISTS features)
        string(REGEX MATCH "^([a-z]+):([^|]*)\\|(.*)$" _ "${entry}")
        set(feature ${CMAKE_MATCH_1})
        separate_arguments(feature_compile UNIX_COMMAND "${CMAKE_MATCH_2}")
        separate_arguments(feature_link UNIX_COMMAND "${CMAKE_MATCH_3}")
        if(NOT known MATCHES "(^|\n)Feature: ${feature}\n")
            list(APPEND compile ${feature_compile})
            list(APPEND link ${feature_link})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES compile)
    list(REMOVE_DUPLICATES link)
    set(${compile_out} "${compile}" PARENT_SCOPE)
    set(${link_out} "${link}" PARENT_SCOPE)
    set(${found_out} TRUE PARENT_SCOPE)
endfunction()

# Whether two lists hold the same flags, in any order.
function(_hardening_same_set a b out)
    list(SORT a)
    list(SORT b)
    if("${a}" STREQUAL "${b}")
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

# Adds the protections to every target of the directory, in optimised builds.
macro(kervistest_harden)
    set(_optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
    if(MINGW)
        # The stack protector and the fortified functions live in GCC's
        # libssp-0.dll, which the program's folder carries. The DLL
        # characteristics are the linker's defaults, named so that they stay.
        set(KERVISTEST_HARDENING_COMPILE -fstack-protector-strong -D_FORTIFY_SOURCE=2)
        set(KERVISTEST_HARDENING_LINK -fstack-protector-strong -Wl,--dynamicbase
                                      -Wl,--high-entropy-va -Wl,--nxcompat)
        set(KERVISTEST_HARDENING_SOURCE "the MinGW-w64 list")
    else()
        kervistest_debian_architecture(KERVISTEST_HARDENING_ARCHITECTURE)
        # A cross build asks dpkg-buildflags for the target's architecture.
        set(_dpkg_host)
        if(CMAKE_CROSSCOMPILING)
            set(_dpkg_host ${KERVISTEST_HARDENING_ARCHITECTURE})
        endif()
        kervistest_hardening_from_list(${KERVISTEST_HARDENING_ARCHITECTURE} _list_compile
                                       _list_link)
        kervistest_hardening_from_dpkg(${KERVISTEST_HARDENING_ARCHITECTURE} "${_dpkg_host}"
                                       KERVISTEST_HARDENING_COMPILE KERVISTEST_HARDENING_LINK
                                       _dpkg_found)
        if(_dpkg_found)
            set(KERVISTEST_HARDENING_SOURCE
                "dpkg-buildflags for ${KERVISTEST_HARDENING_ARCHITECTURE}")
            _hardening_same_set("${_list_compile}" "${KERVISTEST_HARDENING_COMPILE}" _same_compile)
            _hardening_same_set("${_list_link}" "${KERVISTEST_HARDENING_LINK}" _same_link)
            if(NOT _same_compile OR NOT _same_link)
                message(WARNING "dpkg-buildflags gives the hardening flags "
                    "\"${KERVISTEST_HARDENING_COMPILE}\" and \"${KERVISTEST_HARDENING_LINK}\" "
                    "for ${KERVISTEST_HARDENING_ARCHITECTURE}, the list in cmake/hardening.cmake "
                    "\"${_list_compile}\" and \"${_list_link}\": "
                    "a build without dpkg-buildflags would differ")
            endif()
        else()
            set(KERVISTEST_HARDENING_SOURCE
                "the list in cmake/hardening.cmake for ${KERVISTEST_HARDENING_ARCHITECTURE}")
            set(KERVISTEST_HARDENING_COMPILE ${_list_compile})
            set(KERVISTEST_HARDENING_LINK ${_list_link})
        endif()
        # Position-independent executables, with -pie at the link.
        include(CheckPIESupported)
        check_pie_supported(LANGUAGES CXX)
        set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    endif()
    list(JOIN KERVISTEST_HARDENING_COMPILE " " _compile_text)
    list(JOIN KERVISTEST_HARDENING_LINK " " _link_text)
    message(STATUS "Hardening of optimised builds, from ${KERVISTEST_HARDENING_SOURCE}: "
                   "${_compile_text} ${_link_text}")
    unset(_compile_text)
    unset(_link_text)
    unset(_list_compile)
    unset(_list_link)
    unset(_dpkg_found)
    unset(_dpkg_host)
    unset(_same_compile)
    unset(_same_link)
    add_compile_options("$<${_optimised}:${KERVISTEST_HARDENING_COMPILE}>")
    add_link_options("$<${_optimised}:${KERVISTEST_HARDENING_LINK}>")
    unset(_optimised)
endmacro()

# Keeps the build's folders and time out of what it makes, in optimised builds.
macro(kervistest_reproducible)
    set(_optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
    # __FILE__ and any debug information name the source and build folders as
    # "." and "build", wherever the clone is. The build folder's map comes last
    # so that it wins when the build folder lies inside the sources.
    add_compile_options(
        "$<${_optimised}:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.>"
        "$<${_optimised}:-ffile-prefix-map=${PROJECT_BINARY_DIR}=build>")
    if(MINGW)
        # No link time in the PE header; the stripping in scripts/build-windows
        # writes SOURCE_DATE_EPOCH there.
        add_link_options(-Wl,--no-insert-timestamp)
    endif()
    unset(_optimised)
endmacro()

cmake_policy(POP)

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    set(differing)
    foreach(architecture IN LISTS _hardening_architectures)
        kervistest_hardening_from_list(${architecture} list_compile list_link)
        list(JOIN list_compile " " text)
        list(JOIN list_link " " link_text)
        message(STATUS "${architecture}, the list:        ${text} | ${link_text}")
        kervistest_hardening_from_dpkg(${architecture} ${architecture} dpkg_compile dpkg_link
                                       dpkg_found)
        if(NOT dpkg_found)
            message(FATAL_ERROR "dpkg-buildflags is not installed: nothing to compare the list with")
        endif()
        list(JOIN dpkg_compile " " text)
        list(JOIN dpkg_link " " link_text)
        message(STATUS "${architecture}, dpkg-buildflags: ${text} | ${link_text}")
        _hardening_same_set("${list_compile}" "${dpkg_compile}" same_compile)
        _hardening_same_set("${list_link}" "${dpkg_link}" same_link)
        if(NOT same_compile OR NOT same_link)
            list(APPEND differing ${architecture})
        endif()
    endforeach()
    if(differing)
        list(JOIN differing ", " text)
        message(FATAL_ERROR "The hardening flags of dpkg-buildflags and of the list in "
                            "${CMAKE_CURRENT_LIST_FILE} differ for ${text}")
    endif()
    list(JOIN _hardening_architectures " and " text)
    message(STATUS "Both give the same hardening flags for ${text}")
endif()
