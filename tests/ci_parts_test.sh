#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/ci-parts.sh on made-up parts whose time is a clock of the test's
# own, moved forward by each part: which part runs and which is skipped, and
# why, under a budget.
set -uo pipefail
parts="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/scripts/ci-parts.sh"
failures=0

# run BUDGET SCRIPT: the script's output, run after ci-parts.sh with `takes N`
# (a part of N minutes), `cold` (a cache that is not warm) and `timeout`
# (which only says what it was given) defined.
run() {
    KERVISTEST_CI_BUDGET=$1 bash -c "
        set -euo pipefail
        clock=0
        ci_now() { echo \$clock; }
        source '$parts'
        takes() { clock=\$((clock + \$1 * 60)); }
        fails() { return 3; }
        cold() { echo 'no Qt in the cache'; return 1; }
        timeout() { echo \"timeout given \$*\"; }
        $2" 2>&1
}

# expect NAME PATTERN OUTPUT: OUTPUT holds a line matching PATTERN.
expect() {
    grep -q -- "$2" <<<"$3" || {
        echo "FAILED: $1: no line matching \"$2\" in:"
        sed 's/^/    /' <<<"$3"
        failures=$((failures + 1))
    }
}
expect_not() {
    ! grep -q -- "$2" <<<"$3" || {
        echo "FAILED: $1: a line matches \"$2\" in:"
        sed 's/^/    /' <<<"$3"
        failures=$((failures + 1))
    }
}

# A machine as fast as the figures: a part that would end past the budget is
# skipped, a later one that fits still runs.
output="$(run 60 'ci_part a 20 takes 20; ci_part b 50 takes 50; ci_part c 30 takes 30; ci_finish')"
expect "a part past the budget" "skipped b: it should take 50.0 min here, and 40.0 min of the budget are left" "$output"
expect "a part that fits after a skipped one" "passed c in 30.0 min" "$output"

# Twice as slow as the figures: the pace so far doubles what is foreseen.
output="$(run 60 'ci_part a 10 takes 20; ci_part b 25 takes 50; ci_finish')"
expect "a slow machine foresees more" "skipped b: it should take 50.0 min here" "$output"
# Four times as fast: a part of a long figure fits.
output="$(run 60 'ci_part a 40 takes 10; ci_part b 100 takes 25; ci_finish')"
expect "a fast machine foresees less" "passed b in 25.0 min" "$output"

# --always runs whatever the budget; no budget runs everything.
output="$(run 10 'ci_part --always a 30 takes 30; ci_part --always b 30 takes 30; ci_part c 1 takes 1; ci_finish')"
expect "--always past the budget" "passed b in 30.0 min" "$output"
expect "a part after the budget is spent" "skipped c: the budget is spent" "$output"
output="$(run 0 'ci_part a 500 takes 500; ci_finish')"
expect "no budget" "passed a in 500.0 min" "$output"

# --needs: a cold cache skips with its reason; a part can need one that passed.
output="$(run 60 'ci_part --needs cold a 1 takes 1; ci_part b 1 takes 1
    needs_b() { ci_passed b; }; needs_a() { ci_passed a || { echo "a did not run"; return 1; }; }
    ci_part --needs needs_b c 1 takes 1; ci_part --needs needs_a d 1 takes 1; ci_finish')"
expect "a cold cache" "skipped a: no Qt in the cache" "$output"
expect "a part that needs a passed one" "passed c in 1.0 min" "$output"
expect "a part that needs a skipped one" "skipped d: a did not run" "$output"

# --instead-of: the cheaper part runs only where the whole one was skipped.
output="$(run 30 'ci_part a 20 takes 20; ci_part b 20 takes 20; ci_part --instead-of b b-core 5 takes 5
    ci_part c 1 takes 1; ci_part --instead-of c c-core 1 takes 1; ci_finish')"
expect "the cheaper part where the whole one had no time" "passed b-core in 5.0 min" "$output"
expect_not "no cheaper part where the whole one ran" "c-core" "$output"

# A failed part ends the run with its status, after the summary.
output="$(run 60 'ci_part a 1 takes 1; ci_part b 1 fails; ci_part c 1 takes 1; ci_finish')"
status=$?
[ "$status" -eq 3 ] || { echo "FAILED: a failed part exits $status, not 3"; failures=$((failures + 1)); }
expect "the failed part in the summary" "FAILED b after 0.0 min (exit 3)" "$output"
expect_not "nothing after a failed part" "c:" "$output"

# ci_fill has the time left, and a part stopped by it is taken up next time.
output="$(run 60 'ci_part a 20 takes 20; ci_fill warm build-it; ci_finish')"
expect "the time left" "timeout given --kill-after=60 2400 build-it" "$output"
output="$(run 60 'timeout() { return 124; }; ci_part a 20 takes 20; ci_fill warm build-it; ci_finish')"
expect "a stopped fill" "stopped warm after 0.0 min: the next run goes on from there" "$output"
output="$(run 60 'ci_part a 60 takes 60; ci_fill warm build-it; ci_finish')"
expect "no time to fill" "skipped warm: the budget is spent" "$output"

[ "$failures" -eq 0 ] && echo "ci-parts: every case passed"
exit $((failures > 0))
