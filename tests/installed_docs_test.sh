#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The documents of the build folder $1 installed into a folder of their own,
# as a package installs them in /usr/share/doc/kervistest: every relative link
# of their pages leads to a file there (scripts/check-doc-links).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:?usage: installed_docs_test.sh BUILD_FOLDER}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/usr" --component documentation >/dev/null
"$root/scripts/check-doc-links" "$work/usr/share/doc/kervistest"
