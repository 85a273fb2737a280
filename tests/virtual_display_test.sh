#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# start_virtual_display of scripts/deps.sh, its output redirected as
# `scripts/run > log 2>&1` redirects it: what was written before the display
# started, Xvfb's own words and what comes after all stay in the log, in that
# order. Xvfb here is the real one behind a wrapper that says something on
# both of its streams.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(mktemp -d)"
trap 'kill ${virtual_display_pid:-} 2>/dev/null; rm -rf "$work"' EXIT
failures=0

real_xvfb="$(command -v Xvfb)" || { echo "Xvfb is not installed"; exit 1; }
mkdir "$work/bin"
cat >"$work/bin/Xvfb" <<WRAPPER
#!/bin/sh
echo "Xvfb on standard output"
echo "Xvfb on standard error" >&2
exec "$real_xvfb" "\$@"
WRAPPER
chmod +x "$work/bin/Xvfb"
PATH="$work/bin:$PATH"
source "$root/scripts/deps.sh"

# expect NAME FILE LINE...: FILE starts with the first LINE and holds them all
# whole, in this order; Xvfb may say more of its own between them.
expect() {
    local name=$1 file=$2
    shift 2
    local found
    found="$(grep -Fx -f <(printf '%s\n' "$@") "$file")"
    if [ "$(head -n 1 "$file")" != "$1" ] || [ "$found" != "$(printf '%s\n' "$@")" ]; then
        echo "FAIL $name: the log holds:"
        cat "$file"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

# The caller's standard error, redirected to a file along with its output.
log="$work/run.log"
{
    echo "before the display"
    start_virtual_display 640x480 /dev/stderr || echo "no display started"
    echo "after the display"
    kill "$virtual_display_pid"
    wait "$virtual_display_pid" 2>/dev/null
} >"$log" 2>&1
expect "standard error redirected to a file" "$log" "before the display" \
    "Xvfb on standard output" "Xvfb on standard error" "after the display"

# A log file of its own keeps what it held.
log="$work/xvfb.log"
echo "an earlier line" >"$log"
start_virtual_display 640x480 "$log" >/dev/null 2>&1 || echo "no display started" >>"$log"
kill "$virtual_display_pid"
wait "$virtual_display_pid" 2>/dev/null
expect "a log file" "$log" "an earlier line" "Xvfb on standard output" "Xvfb on standard error"

exit $((failures > 0))
