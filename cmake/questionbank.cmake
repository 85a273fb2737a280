# SPDX-License-Identifier: MIT
# The question bank at build time: its shape check, its Windows-1251 bytes and
# its fingerprint. The build runs it before anything is compiled from the bank,
# and scripts/check-questions runs the same check on any file:
#
#   cmake -DBANK=FILE [-DSOURCE=FILE.cpp -DHEADER=FILE.h] -P cmake/questionbank.cmake
#
# BANK is UTF-8 text, one bank line per line (LF or CR LF; a byte-order mark at
# the start is ignored). On a fault the script prints "FILE:LINE: what is wrong"
# for every fault it finds and fails. Otherwise it prints the fingerprint and,
# when asked, writes SOURCE, the bytes as the array kQuestionBankCp1251, and
# HEADER, the fingerprint as kQuestionBankFingerprint.
#
# The bytes are the bank's 375 lines in Windows-1251, each followed by one LF
# (0x0A), the last line too; the fingerprint is the first 8 hexadecimal digits
# of their SHA-256. Included from a CMake project, questionbank_read() gives
# the same bytes and fingerprint at configure time.

cmake_policy(PUSH)
cmake_policy(VERSION 3.21)

# The UTF-8 form (hexadecimal) of every character of Windows-1251 beyond ASCII,
# with its byte. 0x98 has no character.
set(_questionbank_table
    d082:80 d083:81 e2809a:82 d193:83 e2809e:84 e280a6:85 e280a0:86 e280a1:87
    e282ac:88 e280b0:89 d089:8A e280b9:8B d08a:8C d08c:8D d08b:8E d08f:8F
    d192:90 e28098:91 e28099:92 e2809c:93 e2809d:94 e280a2:95 e28093:96 e28094:97
    e284a2:99 d199:9A e280ba:9B d19a:9C d19c:9D d19b:9E d19f:9F
    c2a0:A0 d08e:A1 d19e:A2 d088:A3 c2a4:A4 d290:A5 c2a6:A6 c2a7:A7
    d081:A8 c2a9:A9 d084:AA c2ab:AB c2ac:AC c2ad:AD c2ae:AE d087:AF
    c2b0:B0 c2b1:B1 d086:B2 d196:B3 d291:B4 c2b5:B5 c2b6:B6 c2b7:B7
    d191:B8 e28496:B9 d194:BA c2bb:BB d198:BC d085:BD d195:BE d197:BF
    d090:C0 d091:C1 d092:C2 d093:C3 d094:C4 d095:C5 d096:C6 d097:C7
    d098:C8 d099:C9 d09a:CA d09b:CB d09c:CC d09d:CD d09e:CE d09f:CF
    d0a0:D0 d0a1:D1 d0a2:D2 d0a3:D3 d0a4:D4 d0a5:D5 d0a6:D6 d0a7:D7
    d0a8:D8 d0a9:D9 d0aa:DA d0ab:DB d0ac:DC d0ad:DD d0ae:DE d0af:DF
    d0b0:E0 d0b1:E1 d0b2:E2 d0b3:E3 d0b4:E4 d0b5:E5 d0b6:E6 d0b7:E7
    d0b8:E8 d0b9:E9 d0ba:EA d0bb:EB d0bc:EC d0bd:ED d0be:EE d0bf:EF
    d180:F0 d181:F1 d182:F2 d183:F3 d184:F4 d185:F5 d186:F6 d187:F7
    d188:F8 d189:F9 d18a:FA d18b:FB d18c:FC d18d:FD d18e:FE d18f:FF)

# The code point of one UTF-8 sequence given as space-separated hexadecimal
# bytes ("e2 82 bd "), as "U+20BD".
function(_questionbank_code_point sequence out)
    string(REGEX MATCHALL "[0-9a-f][0-9a-f]" bytes "${sequence}")
    list(POP_FRONT bytes lead)
    list(LENGTH bytes continuations)
    if(continuations EQUAL 1)
        math(EXPR value "0x${lead} & 0x1F")
    elseif(continuations EQUAL 2)
        math(EXPR value "0x${lead} & 0x0F")
    else()
        math(EXPR value "0x${lead} & 0x07")
    endif()
    foreach(byte IN LISTS bytes)
        math(EXPR value "(${value} << 6) | (0x${byte} & 0x3F)")
    endforeach()
    math(EXPR value "${value}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${value}" 2 -1 digits)
    string(TOUPPER "${digits}" digits)
    string(LENGTH "${digits}" length)
    if(length LESS 4)
        math(EXPR missing "4 - ${length}")
        string(REPEAT "0" ${missing} padding)
        set(digits "${padding}${digits}")
    endif()
    set(${out} "U+${digits}" PARENT_SCOPE)
endfunction()

# What is wrong with one line, given as converted tokens: "=XX " for a
# Windows-1251 byte of a converted character, "xx " for an ASCII byte and for
# anything left unconverted. Sets `faults` to one text per broken rule.
function(_questionbank_line_faults tokens faults)
    set(found "")
    if(tokens STREQUAL "")
        list(APPEND found "the line is empty (no line of the bank may be empty)")
    endif()
    set(continuation "[89ab][0-9a-f] ")
    set(valid_sequence "(c[2-9a-f]|d[0-9a-f]) ${continuation}\
|e[0-9a-f] ${continuation}${continuation}|f[0-4] ${continuation}${continuation}${continuation}")
    if(tokens MATCHES "(^| )[89a-f][0-9a-f] ")
        string(REGEX MATCH "(^| )(${valid_sequence})" sequence "${tokens}")
        if(sequence STREQUAL "")
            list(APPEND found "the line is not UTF-8 text (the bank is UTF-8 text)")
        else()
            _questionbank_code_point("${sequence}" code_point)
            list(APPEND found "${code_point} has no Windows-1251 code \
(only characters that Windows-1251 has)")
        endif()
    endif()
    string(REGEX MATCH "(^| )([01][0-9a-f]|7f) " control "${tokens}")
    if(NOT control STREQUAL "")
        string(STRIP "${control}" control)
        string(TOUPPER "${control}" control)
        list(APPEND found "the control character U+00${control} in the text \
(no tab or other control character)")
    endif()
    set(marks "")
    foreach(code_and_mark IN ITEMS "3c<" "3e>" "26&")
        string(SUBSTRING "${code_and_mark}" 0 2 code)
        string(SUBSTRING "${code_and_mark}" 2 1 mark)
        if(tokens MATCHES "(^| )${code} ")
            string(APPEND marks "${mark}")
        endif()
    endforeach()
    if(NOT marks STREQUAL "")
        list(APPEND found "'${marks}' in the text (no <, > or &: the page shows the text as HTML)")
    endif()
    set(${faults} "${found}" PARENT_SCOPE)
endfunction()

# Reads the bank in `file`. Sets `bytes_out` to its Windows-1251 bytes (375
# lines, each followed by LF) in hexadecimal, `fingerprint_out` to its
# fingerprint, and `faults_out` to "FILE:LINE: what is wrong" for every fault;
# with a fault the other two are empty.
function(questionbank_read file bytes_out fingerprint_out faults_out)
    file(READ "${file}" hex HEX)
    string(REGEX REPLACE "^efbbbf" "" hex "${hex}")
    # One token per byte, "xx ", so that every search below starts on a byte.
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\1 " tokens "${hex}")
    string(REPLACE "0d 0a " "0a " tokens "${tokens}")
    # A converted byte is upper-case and marked, so no later search can take it
    # for the start of a UTF-8 sequence.
    foreach(entry IN LISTS _questionbank_table)
        string(REPLACE ":" ";" entry "${entry}")
        list(GET entry 0 utf8)
        list(GET entry 1 byte)
        string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\1 " utf8 "${utf8}")
        string(REPLACE "${utf8}" "=${byte} " tokens "${tokens}")
    endforeach()

    string(REPLACE "0a " ";" lines "${tokens}")
    if(tokens MATCHES "0a $")
        list(POP_BACK lines)
    endif()
    list(LENGTH lines line_count)

    set(faults "")
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        _questionbank_line_faults("${line}" line_faults)
        foreach(fault IN LISTS line_faults)
            list(APPEND faults "${file}:${number}: ${fault}")
        endforeach()
        # Line 1 of a question is its text; lines 2 to 5 are its answers.
        math(EXPR place "(${number} - 1) % 5")
        if(line STREQUAL "")
            # An empty line has been reported; it repeats nothing.
        elseif(place EQUAL 0)
            string(MD5 key "${line}")
            if(DEFINED question_${key})
                list(APPEND faults "${file}:${number}: the question repeats line \
${question_${key}} (every question text differs)")
            else()
                set(question_${key} ${number})
            endif()
        else()
            foreach(earlier RANGE 1 4)
                if(earlier LESS place AND "${answer_${earlier}}" STREQUAL "${line}")
                    math(EXPR earlier_line "${number} - ${place} + ${earlier}")
                    list(APPEND faults "${file}:${number}: answer ${place} is the same as answer \
${earlier} on line ${earlier_line} (the four answers of a question differ)")
                    break()
                endif()
            endforeach()
        endif()
        set(answer_${place} "${line}")
    endforeach()

    if(line_count GREATER 375)
        list(APPEND faults "${file}:376: the bank goes on after line 375, to line ${line_count} \
(a bank is 375 lines: 75 questions of five)")
    elseif(line_count LESS 375)
        if(line_count EQUAL 0)
            list(APPEND faults "${file}:1: the file holds no line \
(a bank is 375 lines: 75 questions of five)")
        else()
            list(APPEND faults "${file}:${line_count}: the bank ends after line ${line_count} \
(a bank is 375 lines: 75 questions of five)")
        endif()
    endif()

    set(${faults_out} "${faults}" PARENT_SCOPE)
    if(faults)
        set(${bytes_out} "" PARENT_SCOPE)
        set(${fingerprint_out} "" PARENT_SCOPE)
        return()
    endif()

    # The canonical bytes: every line followed by LF, the last one too.
    string(REPLACE ";" "0a " bytes "${lines};")
    string(REPLACE "=" "" bytes "${bytes}")
    string(TOLOWER "${bytes}" bytes)
    # SHA-256 over the bytes themselves: each token becomes its byte, between
    # two control characters that no checked line holds, so no replacement can
    # meet the output of another.
    string(ASCII 1 open)
    string(ASCII 2 close)
    string(REGEX REPLACE "([0-9a-f][0-9a-f]) " "${open}\\1${close}" raw "${bytes}")
    string(REGEX MATCHALL "[0-9a-f][0-9a-f] " distinct "${bytes}")
    list(REMOVE_DUPLICATES distinct)
    foreach(token IN LISTS distinct)
        string(STRIP "${token}" token)
        math(EXPR code "0x${token}")
        string(ASCII ${code} character)
        string(REPLACE "${open}${token}${close}" "${character}" raw "${raw}")
    endforeach()
    string(SHA256 digest "${raw}")
    string(SUBSTRING "${digest}" 0 8 fingerprint)
    set(${bytes_out} "${bytes}" PARENT_SCOPE)
    set(${fingerprint_out} "${fingerprint}" PARENT_SCOPE)
endfunction()

# The bank of a build: data/questions.txt checked, converted and fingerprinted
# by this script before anything is compiled from it, into the generated
# source (its path in `source_out`) and the header "rules/bank/bankfingerprint.h"
# under `generated_dir`. A bank of the wrong shape stops the build with the
# file, the line and the rule. `fingerprint_out` gets the same fingerprint at
# configure time, for the texts that name it; editing the bank reconfigures.
# A refused bank, which the build step reports, gives "(refused)".
function(kervistest_question_bank bank generated_dir source_out header_out fingerprint_out)
    set(source "${generated_dir}/rules/bank/questionbank_data.cpp")
    set(header "${generated_dir}/rules/bank/bankfingerprint.h")
    add_custom_command(
        OUTPUT "${source}" "${header}"
        COMMAND "${CMAKE_COMMAND}" "-DBANK=${bank}" "-DSOURCE=${source}" "-DHEADER=${header}"
                -P "${_questionbank_script}"
        DEPENDS "${bank}" "${_questionbank_script}"
        COMMENT "Checking the question bank")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${bank}")
    questionbank_read("${bank}" bytes fingerprint faults)
    if(faults)
        set(fingerprint "(refused)")
    endif()
    set(${source_out} "${source}" PARENT_SCOPE)
    set(${header_out} "${header}" PARENT_SCOPE)
    set(${fingerprint_out} "${fingerprint}" PARENT_SCOPE)
endfunction()
set(_questionbank_script "${CMAKE_CURRENT_LIST_FILE}")

cmake_policy(POP)

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    if(NOT DEFINED BANK)
        message(FATAL_ERROR "usage: cmake -DBANK=FILE [-DSOURCE=FILE.cpp -DHEADER=FILE.h] -P ${CMAKE_CURRENT_LIST_FILE}")
    endif()
    if(NOT EXISTS "${BANK}" OR IS_DIRECTORY "${BANK}")
        message(FATAL_ERROR "${BANK}: no such file")
    endif()
    questionbank_read("${BANK}" bytes fingerprint faults)
    if(faults)
        foreach(fault IN LISTS faults)
            message(NOTICE "${fault}")
        endforeach()
        list(LENGTH faults fault_count)
        if(fault_count EQUAL 1)
            message(FATAL_ERROR "The question bank is refused: 1 fault.")
        endif()
        message(FATAL_ERROR "The question bank is refused: ${fault_count} faults.")
    endif()
    message(STATUS "Question bank ${BANK}: fingerprint ${fingerprint}")
    if(DEFINED SOURCE)
        string(LENGTH "${bytes}" length)
        math(EXPR byte_count "${length} / 3")
        string(REGEX REPLACE "([0-9a-f][0-9a-f]) " "'\\\\x\\1'," array "${bytes}")
        file(WRITE "${SOURCE}"
            "// Generated by cmake/questionbank.cmake from ${BANK}; do not edit.\n"
            "// The bank's Windows-1251 bytes: 375 lines, each followed by LF.\n"
            "extern const char kQuestionBankCp1251[];\n"
            "extern const unsigned long kQuestionBankCp1251Size;\n"
            "const char kQuestionBankCp1251[] = {${array}};\n"
            "const unsigned long kQuestionBankCp1251Size = ${byte_count};\n")
    endif()
    if(DEFINED HEADER)
        file(WRITE "${HEADER}"
            "// Generated by cmake/questionbank.cmake from ${BANK}; do not edit.\n"
            "#pragma once\n\n"
            "// The first 8 hexadecimal digits of the SHA-256 of the bank's Windows-1251\n"
            "// bytes: its 375 lines, each followed by LF.\n"
            "inline constexpr char kQuestionBankFingerprint[] = \"${fingerprint}\";\n")
    endif()
endif()
