#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/check-layers on small trees made here: a clean one passes, and each
# planted fault (an upward include, Qt in the rules, a cycle of folders, a
# window that includes another, a queued call outside the dispatcher) fails
# naming the file or the folders.
set -uo pipefail
check="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/scripts/check-layers"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# tree NAME [FILE TEXT]...: a tree of clean files, TEXT appended to each FILE.
tree() {
    local dir="$work/$1"
    shift
    mkdir -p "$dir"/{common,bank,testrun,ui,widgets,app}
    echo '#include <string>' >"$dir/common/cp1251.h"
    echo '#include "common/cp1251.h"' >"$dir/bank/questionbank.h"
    printf '#include "bank/questionbank.h"\n#include "common/cp1251.h"\n' >"$dir/testrun/testrun.h"
    printf '#include <QString>\n#include "common/cp1251.h"\n' >"$dir/ui/textconv.h"
    printf '#include <QWidget>\n#include "ui/textconv.h"\n#include "testrun/testrun.h"\n' \
        >"$dir/widgets/testwindow.h"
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
