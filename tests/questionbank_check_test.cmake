# SPDX-License-Identifier: MIT
# The build's question-bank check, run as the build runs it, on banks written
# here: a well-formed one and variants that each break one rule.
#
#   cmake -DCHECK=cmake/questionbank.cmake -DFIXTURES=tests/questionbank
#         -DWORK=<scratch directory> -DPART=refusals|fingerprint -P this file
cmake_minimum_required(VERSION 3.21)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# Every character of Windows-1251 that a line may hold, printable ASCII first,
# then 0x80 to 0xFF in byte order (0x98 has none): the question text of line 1.
file(READ "${FIXTURES}/every-character.txt" every_character)
string(REGEX REPLACE "\n$" "" every_character "${every_character}")

# Line `number` (from 1) of the well-formed bank, unless the caller set
# replace_<number>: question k asks "Вопрос k" and its answers say which they are.
function(bank_line number out)
    if(DEFINED replace_${number})
        set(${out} "${replace_${number}}" PARENT_SCOPE)
        return()
    endif()
    math(EXPR question "(${number} - 1) / 5 + 1")
    math(EXPR place "(${number} - 1) % 5")
    if(number EQUAL 1)
        set(text "${every_character}")
    elseif(place EQUAL 0)
        # Spaces are kept as they stand: two in a row and one at the end.
        set(text "Вопрос ${question}:  «что верно»? ")
    elseif(place EQUAL 1)
        set(text "Ответ ${question} — верный, 100%")
    else()
        set(text "Ответ ${question}.${place} — неверный")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Writes `line_count` lines, each followed by `ending`, into `file`; `start`
# comes before the first line.
function(write_bank file line_count ending start)
    set(text "${start}")
    if(line_count GREATER 0)
        foreach(number RANGE 1 ${line_count})
            bank_line(${number} line)
            string(APPEND text "${line}${ending}")
        endforeach()
    endif()
    file(WRITE "${file}" "${text}")
endfunction()

# Runs the check on `file`; sets `result_out`, `output_out` (both streams).
function(run_check file result_out output_out)
    execute_process(COMMAND "${CMAKE_COMMAND}" -DBANK=${file} -P "${CHECK}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    set(${result_out} "${result}" PARENT_SCOPE)
    set(${output_out} "${output}" PARENT_SCOPE)
endfunction()

set(failures 0)
macro(fail text)
    message(NOTICE "FAILED: ${text}")
    math(EXPR failures "${failures} + 1")
endmacro()

string(ASCII 9 tab)
string(ASCII 13 carriage_return)
string(ASCII 127 delete)
string(ASCII 255 byte_ff)
string(ASCII 208 byte_d0)
# U+0085, a control character of Unicode that Windows-1251 lacks.
string(ASCII 194 133 next_line)

if(PART STREQUAL "refusals")
    # name | line replaced | its text | line count | expected "LINE: fault"
    set(cases
        "empty-line|7||375|7: the line is empty (no line of the bank may be empty)"
        "rouble-sign|8|цена 5 ₽|375|8: U+20BD has no Windows-1251 code (only characters that Windows-1251 has)"
        "c1-control|9|a${next_line}b|375|9: U+0085 has no Windows-1251 code (only characters that Windows-1251 has)"
        "not-utf8|10|a${byte_ff}b|375|10: the line is not UTF-8 text (the bank is UTF-8 text)"
        "cut-sequence|11|вопрос ${byte_d0}|375|11: the line is not UTF-8 text (the bank is UTF-8 text)"
        "less-than|12|a <b> b|375|12: '<>' in the text (no <, > or &: the page shows the text as HTML)"
        "ampersand|13|Tom & Jerry|375|13: '&' in the text (no <, > or &: the page shows the text as HTML)"
        "tab|14|a${tab}b|375|14: the control character U+0009 in the text (no tab or other control character)"
        "lone-cr|17|a${carriage_return}b|375|17: the control character U+000D in the text (no tab or other control character)"
        "delete|18|a${delete}b|375|18: the control character U+007F in the text (no tab or other control character)"
        "equal-answers|15|Ответ 3 — верный, 100%|375|15: answer 4 is the same as answer 1 on line 12 (the four answers of a question differ)"
        "equal-wrong-answers|24|Ответ 5.2 — неверный|375|24: answer 3 is the same as answer 2 on line 23 (the four answers of a question differ)"
        "repeated-question|371|Вопрос 2:  «что верно»? |375|371: the question repeats line 6 (every question text differs)"
        "one-line-short|||374|374: the bank ends after line 374 (a bank is 375 lines: 75 questions of five)"
        "one-line-over|||376|376: the bank goes on after line 375, to line 376 (a bank is 375 lines: 75 questions of five)"
        "empty-file|||0|1: the file holds no line (a bank is 375 lines: 75 questions of five)")
    foreach(case IN LISTS cases)
        string(REPLACE "|" ";" fields "${case}")
        list(GET fields 0 name)
        list(GET fields 1 number)
        list(GET fields 2 text)
        list(GET fields 3 line_count)
        list(GET fields 4 expected)
        if(NOT number STREQUAL "")
            set(replace_${number} "${text}")
        endif()
        set(file "${WORK}/${name}.txt")
        write_bank("${file}" ${line_count} "\n" "")
        unset(replace_${number})
        run_check("${file}" result output)
        if(result EQUAL 0)
            fail("${name}: the bank was accepted")
            continue()
        endif()
        string(FIND "${output}" "${file}:${expected}\n" at)
        if(at EQUAL -1)
            fail("${name}: expected \"${file}:${expected}\", got:\n${output}")
        endif()
        if(NOT output MATCHES "refused: 1 fault\\.")
            fail("${name}: not exactly one fault:\n${output}")
        endif()
    endforeach()

    # An empty line in the middle also moves every later line: each fault is
    # named, and no file is written.
    set(replace_101 "")
    set(file "${WORK}/several.txt")
    write_bank("${file}" 375 "\n" "")
    unset(replace_101)
    file(APPEND "${file}" "\n")
    execute_process(COMMAND "${CMAKE_COMMAND}" -DBANK=${file} -DSOURCE=${WORK}/several.cpp
                            -DHEADER=${WORK}/several.h -P "${CHECK}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    foreach(expected "101: the line is empty" "376: the line is empty" "376: the bank goes on")
        string(FIND "${output}" "${file}:${expected}" at)
        if(result EQUAL 0 OR at EQUAL -1)
            fail("several: expected \"${expected}\", got:\n${output}")
        endif()
    endforeach()
    if(EXISTS "${WORK}/several.cpp" OR EXISTS "${WORK}/several.h")
        fail("several: a refused bank wrote its files")
    endif()

elseif(PART STREQUAL "fingerprint")
    # SHA-256 of the bytes of this bank as Windows-1251, each line followed by
    # LF, computed apart from the check: iconv -f UTF-8 -t CP1251 | sha256sum.
    set(known_fingerprint "911ba1b2")

    string(ASCII 239 187 191 byte_order_mark)
    foreach(variant lf crlf byte-order-mark no-final-newline)
        set(file "${WORK}/${variant}.txt")
        if(variant STREQUAL "crlf")
            write_bank("${file}" 375 "\r\n" "")
        elseif(variant STREQUAL "byte-order-mark")
            write_bank("${file}" 375 "\n" "${byte_order_mark}")
        else()
            write_bank("${file}" 375 "\n" "")
        endif()
        if(variant STREQUAL "no-final-newline")
            file(READ "${file}" text)
            string(REGEX REPLACE "\n$" "" text "${text}")
            file(WRITE "${file}" "${text}")
        endif()
        run_check("${file}" result output)
        if(NOT result EQUAL 0 OR NOT output MATCHES "fingerprint ([0-9a-f]+)")
            fail("${variant}: not accepted:\n${output}")
            continue()
        endif()
        if(NOT CMAKE_MATCH_1 STREQUAL known_fingerprint)
            fail("${variant}: fingerprint ${CMAKE_MATCH_1}, expected ${known_fingerprint}")
        endif()
    endforeach()

    # The bytes the build embeds are the bytes the fingerprint is taken of.
    set(file "${WORK}/lf.txt")
    execute_process(COMMAND "${CMAKE_COMMAND}" -DBANK=${file} -DSOURCE=${WORK}/bank.cpp
                            -DHEADER=${WORK}/bank.h -P "${CHECK}" RESULT_VARIABLE result)
    file(READ "${WORK}/bank.h" header)
    if(NOT header MATCHES "kQuestionBankFingerprint\\[\\] = \"${known_fingerprint}\";")
        fail("the header does not hold ${known_fingerprint}:\n${header}")
    endif()
    file(READ "${WORK}/bank.cpp" source)
    string(REGEX MATCHALL "'\\\\x([0-9a-f][0-9a-f])'" escapes "${source}")
    string(REGEX REPLACE "'\\\\x([0-9a-f][0-9a-f])';?" "\\1" embedded "${escapes}")
    find_program(ICONV iconv)
    if(ICONV)
        execute_process(COMMAND "${ICONV}" -f UTF-8 -t CP1251 "${file}"
                        OUTPUT_FILE "${WORK}/lf.cp1251" RESULT_VARIABLE result)
        file(READ "${WORK}/lf.cp1251" expected HEX)
        if(NOT embedded STREQUAL expected)
            fail("the embedded bytes differ from iconv's")
        endif()
        find_program(SHA256SUM sha256sum)
        if(SHA256SUM)
            execute_process(COMMAND "${SHA256SUM}" "${WORK}/lf.cp1251" OUTPUT_VARIABLE digest)
            string(SUBSTRING "${digest}" 0 8 digest)
            if(NOT digest STREQUAL known_fingerprint)
                fail("sha256sum gives ${digest}, the known value is ${known_fingerprint}")
            endif()
        endif()
    else()
        message(NOTICE "iconv not found: the embedded bytes are checked by the fingerprint only")
    endif()
else()
    message(FATAL_ERROR "PART is refusals or fingerprint")
endif()

if(failures GREATER 0)
    message(FATAL_ERROR "${failures} checks failed")
endif()
