#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/check-layers on small trees made here: a clean one passes, and each
# planted fault (an upward include, Qt or a system header in the rules, system
# code in the rules, a cycle of folders, a window that includes another, a
# queued call outside the dispatcher) fails naming the file or the folders.
set -uo pipefail
check="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/scripts/check-layers"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# tree NAME [FILE TEXT]...: a tree of clean files, TEXT appended to each FILE.
tree() {
    local dir="$work/$1"
    shift
    mkdir -p "$dir"/{common/windows,bank,testrun,pagefile,secrets,ui,widgets,app}
    echo '#include <string>' >"$dir/common/cp1251.h"
    printf '#include "common/cp1251.h"\n#include <vector>\n' >"$dir/bank/questionbank.h"
    printf '#include <windows.h>\n#include "common/cp1251.h"\n' >"$dir/common/windows/widetext.h"
    printf '#include <unistd.h>\n#include "testrun/testrun.h"\n#include "common/windows/widetext.h"\n' \
        >"$dir/pagefile/pagefile.h"
    printf '#include <sodium.h>\n#include <optional>\n#include "common/cp1251.h"\n' \
        >"$dir/secrets/secrethash.h"
    printf '#include "bank/questionbank.h"\n#include "common/cp1251.h"\n' >"$dir/testrun/testrun.h"
    printf '#include <QString>\n#include "common/cp1251.h"\n' >"$dir/ui/textconv.h"
    printf '#include <QWidget>\n#include "ui/textconv.h"\n#include "testrun/testrun.h"\n' \
        >"$dir/widgets/testwindow.h"
    echo '#include "pagefile/pagefile.h"' >>"$dir/widgets/testwindow.h"
    echo '#include "widgets/testwindow.h"' >"$dir/widgets/testwindow.cpp"
    echo '#include "widgets/testwindow.h"' >"$dir/app/main.cpp"
    while [ $# -gt 0 ]; do
        printf '%b\n' "$2" >>"$dir/$1"
        shift 2
    done
    echo "$dir"
}

expect() {
    local name=$1 status=$2 pattern=$3 dir=$4 output actual=0
    output="$("$check" "$dir" 2>&1)" || actual=$?
    if { [ "$status" = pass ] && [ "$actual" -ne 0 ]; } ||
        { [ "$status" = fail ] && { [ "$actual" -eq 0 ] || ! grep -q -- "$pattern" <<<"$output"; }; }; then
        echo "FAILED: $name (exit $actual): $output"
        failures=$((failures + 1))
    fi
}

expect "a clean tree" pass "" "$(tree clean)"
expect "an upward include from the rules" fail "testrun/testrun.cpp:1: the rules include only" \
    "$(tree upward testrun/testrun.cpp '#include "widgets/testwindow.h"')"
expect "the rules include a Qt helper" fail "testrun/testrun.cpp:1:" \
    "$(tree helper testrun/testrun.cpp '#include "ui/textconv.h"')"
expect "Qt in the rules" fail "bank/questionbank.cpp:1: bank/ holds rules, which include no Qt" \
    "$(tree qt bank/questionbank.cpp '#include <QString>')"
expect "a system header in the rules" fail \
    "testrun/testrun.cpp:1: testrun/ holds rules, which include no system header: <unistd.h>" \
    "$(tree unistd testrun/testrun.cpp '#include <unistd.h>')"
expect "windows.h in common" fail "common/cp1251.cpp:1: common/ holds rules, which include no system header" \
    "$(tree windows-h common/cp1251.cpp '#include <windows.h>')"
expect "libsodium in the rules" fail "bank/questionbank.cpp:1: bank/ holds rules, which include no system header: <sodium.h>" \
    "$(tree sodium bank/questionbank.cpp '#include <sodium.h>')"
expect "system code in the rules" fail "testrun/testrun.cpp:1: the rules include only rules, never system code" \
    "$(tree system testrun/testrun.cpp '#include "pagefile/pagefile.h"')"
expect "the Windows helpers in the rules" fail "common/cp1251.cpp:1: common/ includes only common/" \
    "$(tree windows-helper common/cp1251.cpp '#include "common/windows/widetext.h"')"
expect "system code includes a window" fail "pagefile/pagefile.cpp:1: pagefile/ includes nothing above it" \
    "$(tree system-up pagefile/pagefile.cpp '#include "widgets/testwindow.h"')"
expect "a system header in the secrets" fail "secrets/secrethash.cpp:1: secrets/ includes only the C++ library and libsodium" \
    "$(tree secrets secrets/secrethash.cpp '#include <unistd.h>')"
expect "a program's folder included" fail "widgets/testwindow.cpp:2: nothing includes" \
    "$(tree program widgets/testwindow.cpp '#include "app/windowflow.h"')"
expect "common includes a rule" fail "common/cp1251.cpp:1: common/ includes only common/" \
    "$(tree common common/cp1251.cpp '#include "bank/questionbank.h"')"
expect "a window includes another" fail "a window includes another window" \
    "$(tree windows widgets/testwindow.cpp '#include "widgets/generatorwindow.h"')"
expect "a queued call outside the dispatcher" fail "widgets/testwindow.cpp:2: a queued call outside" \
    "$(tree queued widgets/testwindow.cpp 'QMetaObject::invokeMethod(this, action, Qt::QueuedConnection);')"
expect "two rule folders in a cycle" fail "in a cycle: .*bank.*testrun" \
    "$(tree cycle bank/questionbank.cpp '#include "testrun/testrun.h"')"

[ "$failures" -eq 0 ] && echo "check-layers: every case as expected"
exit "$failures"
