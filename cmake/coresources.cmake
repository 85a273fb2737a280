# SPDX-License-Identifier: MIT
# The rules that need neither a window nor a system call of their own: the test
# run, its schedule and steps, the bank, the analysis, the Windows-1251 table
# and UTF-8. The desktop's core and the browser's WebAssembly (web/) are both
# built from this one list, so the browser runs the desktop's rules, not a
# copy.
get_filename_component(_kervistest_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(KERVISTEST_PORTABLE_RULE_SOURCES
    ${_kervistest_root}/analysis/analysis.cpp
    ${_kervistest_root}/bank/questionbank.cpp
    ${_kervistest_root}/common/cp1251.cpp
    ${_kervistest_root}/common/kervistesterror.cpp
    ${_kervistest_root}/common/random.cpp
    ${_kervistest_root}/common/switchvalue.cpp
    ${_kervistest_root}/common/utf8.cpp
    ${_kervistest_root}/common/widetext.cpp
    ${_kervistest_root}/testrun/questionschedule.cpp
    ${_kervistest_root}/testrun/testrun.cpp
    ${_kervistest_root}/testrun/teststep.cpp
)
unset(_kervistest_root)
