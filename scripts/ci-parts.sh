# SPDX-License-Identifier: MIT
# The parts of CI and the time budget they share. Sourced by .ci/run, which
# names the parts in the order they run, the most valuable first:
#
#   ci_part [--always] [--needs CHECK] [--instead-of PART] NAME MINUTES COMMAND...
#
# MINUTES is what the part took on a fresh machine with two cores and empty
# caches (docs/checks.md). Before a part starts, its time here is foreseen
# from that figure and the pace of the parts run so far (a machine twice as
# fast foresees half); a part that would end past the budget is skipped, with
# a line that says so. --always parts run whatever the time. --needs CHECK
# runs the shell function CHECK first: when it fails, the part is skipped
# with what CHECK printed as the reason (a cache that is not warm yet).
# --instead-of PART runs only when PART did not pass (a cheaper part in place
# of one the budget skipped). A part that fails ends the run.
#
#   ci_fill NAME COMMAND...
#
# runs COMMAND with the time left, ending it when the budget is spent; what it
# leaves half done is taken up by the next run (a cache that warms over several
# runs). ci_finish prints one line a part and returns the run's status.
#
# KERVISTEST_CI_BUDGET sets the budget in minutes (default 80, ten short of
# the 90 CI allows); 0 means none: every part runs.

# The clock, in seconds; the parts' own test brings one it moves itself.
declare -F ci_now >/dev/null || ci_now() { echo "$SECONDS"; }
ci_started=$(ci_now)
ci_budget_seconds=$((${KERVISTEST_CI_BUDGET:-80} * 60))
# The parts run so far: their figures and what they took here, in seconds.
ci_figures_run=0
ci_seconds_run=0
ci_lines=()
ci_passed_parts=()

ci_minutes() {
    local seconds=$1
    printf '%d.%d min' $((seconds / 60)) $((seconds % 60 / 6))
}

ci_say() {
    echo "== ci: $*"
}

# The seconds a part of FIGURE seconds should take here: the figure scaled by
# the pace so far, at least a tenth of it.
ci_foreseen() {
    local figure=$1 pace_percent=100
    if [ "$ci_figures_run" -gt 0 ]; then
        pace_percent=$((ci_seconds_run * 100 / ci_figures_run))
        [ "$pace_percent" -ge 10 ] || pace_percent=10
    fi
    echo $((figure * pace_percent / 100))
}

ci_part() {
    local always=0 needs="" instead_of="" reason
    while [ $# -gt 0 ]; do
        case "$1" in
        --always) always=1 ;;
        --needs)
            needs=$2
            shift
            ;;
        --instead-of)
            instead_of=$2
            shift
            ;;
        *) break ;;
        esac
        shift
    done
    local name=$1 figure=$(($2 * 60))
    shift 2
    [ -z "$instead_of" ] || ! ci_passed "$instead_of" || return 0
    local elapsed=$(($(ci_now) - ci_started)) foreseen
    foreseen="$(ci_foreseen "$figure")"
    if [ -n "$needs" ] && ! reason="$("$needs" 2>&1)"; then
        ci_lines+=("skipped $name: ${reason:-$needs failed}")
        ci_say "skipped $name: ${reason:-$needs failed}"
        return 0
    fi
    if [ "$always" -eq 0 ] && [ "$ci_budget_seconds" -gt 0 ] &&
        [ $((elapsed + foreseen)) -gt "$ci_budget_seconds" ]; then
        reason="it should take $(ci_minutes "$foreseen") here, and $(ci_minutes \
            $((ci_budget_seconds - elapsed))) of the budget are left"
        [ "$elapsed" -lt "$ci_budget_seconds" ] || reason="the budget is spent"
        ci_lines+=("skipped $name: $reason")
        ci_say "skipped $name: $reason"
        return 0
    fi
    ci_say "$name: $* (at $(ci_minutes "$elapsed"), foreseen $(ci_minutes "$foreseen"))"
    local started status=0
    started=$(ci_now)
    "$@" || status=$?
    local took=$(($(ci_now) - started))
    ci_figures_run=$((ci_figures_run + figure))
    ci_seconds_run=$((ci_seconds_run + took))
    if [ "$status" -ne 0 ]; then
        ci_lines+=("FAILED $name after $(ci_minutes "$took") (exit $status)")
        ci_finish
        exit "$status"
    fi
    ci_lines+=("passed $name in $(ci_minutes "$took")")
    ci_passed_parts+=("$name")
    ci_say "passed $name in $(ci_minutes "$took")"
}

# ci_passed NAME: whether the part NAME has passed in this run.
ci_passed() {
    [[ " ${ci_passed_parts[*]} " == *" $1 "* ]]
}

ci_fill() {
    local name=$1
    shift
    local left=$((ci_budget_seconds - ($(ci_now) - ci_started)))
    if [ "$ci_budget_seconds" -eq 0 ]; then
        left=0
    elif [ "$left" -le 60 ]; then
        ci_lines+=("skipped $name: the budget is spent")
        ci_say "skipped $name: the budget is spent"
        return 0
    fi
    ci_say "$name: $* (for the $(ci_minutes "$left") left)"
    local started status=0
    started=$(ci_now)
    if [ "$left" -gt 0 ]; then
        timeout --kill-after=60 "$left" "$@" || status=$?
    else
        "$@" || status=$?
    fi
    local took=$(($(ci_now) - started))
    case "$status" in
    0) ci_lines+=("done $name in $(ci_minutes "$took")") ;;
    124 | 137) ci_lines+=("stopped $name after $(ci_minutes "$took"): the next run goes on from there") ;;
    *) ci_lines+=("did not finish $name (exit $status): the next run tries again") ;;
    esac
    ci_say "${ci_lines[-1]}"
}

ci_finish() {
    echo
    ci_say "the parts, in $(ci_minutes $(($(ci_now) - ci_started))) (budget $(ci_minutes \
        "$ci_budget_seconds"), $(nproc) cores):"
    printf '   %s\n' "${ci_lines[@]}"
}
