# SPDX-License-Identifier: MIT
# Turns CHANGELOG.md (Keep a Changelog) into the Debian changelog the package
# carries:
#   cmake -DINPUT=CHANGELOG.md -DOUTPUT=changelog -DPACKAGE=kervistest
#         -DVERSION=1.0.0 -DMAINTAINER="Name <address>" -P debian_changelog.cmake
# Each "## [version] - YYYY-MM-DD" becomes an entry; its "### Kind" headings and
# "- " items become the entry's lines. The Unreleased section is left out: it
# belongs to no package yet.
foreach(variable INPUT OUTPUT PACKAGE VERSION MAINTAINER)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "debian_changelog.cmake: ${variable} is not set")
    endif()
endforeach()

# "Wed, 16 Dec 2026 00:00:00 +0000" for 2026-12-16 (Sakamoto's weekday rule).
function(debian_date year month day out)
    set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
    math(EXPR index "${month} - 1")
    list(GET offsets ${index} offset)
    set(y ${year})
    if(month LESS 3)
        math(EXPR y "${y} - 1")
    endif()
    math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${day}) % 7")
    set(weekdays Sun Mon Tue Wed Thu Fri Sat)
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(GET weekdays ${weekday} weekdayName)
    list(GET months ${index} monthName)
    set(${out} "${weekdayName}, ${day} ${monthName} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

# Appends one line of an entry's changes; Debian's tools take none longer than
# 80 characters.
macro(emit line)
    # Characters, not bytes: UTF-8's continuation bytes, 80 to BF, are left out.
    string(HEX "${line}" hex)
    string(REGEX MATCHALL "[0-9a-f][0-9a-f]" bytes "${hex}")
    list(LENGTH bytes length)
    list(FILTER bytes INCLUDE REGEX "^[89ab]")
    list(LENGTH bytes continuations)
    math(EXPR length "${length} - ${continuations}")
    if(length GREATER 80)
        message(FATAL_ERROR "${INPUT}:${lineNumber}: longer than 80 characters in the "
                            "Debian changelog: ${line}")
    endif()
    string(APPEND text "${line}\n")
endmacro()

file(READ "${INPUT}" input)
set(text "")
set(entry "")      # the version of the entry being written, if any
set(trailer "")
set(skipping FALSE)
set(firstVersion "")
set(lineNumber 0)
# Line by line without CMake's lists, which would split a line at a semicolon.
while(NOT input STREQUAL "")
    string(FIND "${input}" "\n" end)
    if(end EQUAL -1)
        set(line "${input}")
        set(input "")
    else()
        string(SUBSTRING "${input}" 0 ${end} line)
        math(EXPR next "${end} + 1")
        string(SUBSTRING "${input}" ${next} -1 input)
    endif()
    string(REGEX REPLACE "\r$" "" line "${line}")
    math(EXPR lineNumber "${lineNumber} + 1")
    if(line MATCHES "^## \\[Unreleased\\]")
        set(skipping TRUE)
    elseif(line MATCHES "^## \\[([0-9][^]]*)\\] - ([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
        set(skipping FALSE)
        set(version "${CMAKE_MATCH_1}")
        math(EXPR year "${CMAKE_MATCH_2}")
        math(EXPR month "${CMAKE_MATCH_3}")
        math(EXPR day "${CMAKE_MATCH_4}")
        debian_date(${year} ${month} ${day} date)
        if(firstVersion STREQUAL "")
            set(firstVersion "${version}")
        else()
            string(APPEND text "${trailer}\n\n")
        endif()
        string(APPEND text "${PACKAGE} (${version}) unstable; urgency=medium\n")
        set(trailer " -- ${MAINTAINER}  ${date}")
        set(entry "${version}")
    elseif(line MATCHES "^## ")
        message(FATAL_ERROR "${INPUT}:${lineNumber}: a release is \"## [version] - YYYY-MM-DD\"")
    elseif(skipping OR entry STREQUAL "" OR line MATCHES "^\\[[^]]+\\]: ")
        # The introduction, the Unreleased section and link definitions.
    elseif(line MATCHES "^### (.+)$")
        set(kind "${CMAKE_MATCH_1}")
        emit("")
        emit("  ${kind}:")
    elseif(line MATCHES "^- (.+)$")
        emit("  * ${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  ([^ ].*)$")
        emit("    ${CMAKE_MATCH_1}")
    elseif(NOT line STREQUAL "")
        message(FATAL_ERROR "${INPUT}:${lineNumber}: expected a \"### \" heading, "
                            "a \"- \" item or its continuation indented by two spaces")
    endif()
endwhile()

if(NOT firstVersion STREQUAL VERSION)
    message(FATAL_ERROR "${INPUT}: the latest release is \"${firstVersion}\", "
                        "the project's version ${VERSION}: add its entry")
endif()
string(APPEND text "\n${trailer}\n")
file(WRITE "${OUTPUT}" "${text}")
