# SPDX-License-Identifier: MIT
# Installs the Debian packages the build, the tests and the tools need, when
# any is missing. Sourced by the scripts next to it.
kervistest_packages=(
    build-essential cmake ninja-build pkg-config python3
    qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libgl1-mesa-dev
    libgtest-dev libgmock-dev libbenchmark-dev libsodium-dev libmpfr-dev nlohmann-json3-dev
    xvfb xauth x11-utils imagemagick fonts-liberation fonts-dejavu-core
)

install_missing_packages() {
    local missing=()
    for package in "${kervistest_packages[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
}

# Installs what is missing of PACKAGE... without starting a service any of
# them brings (Debian's nginx starts its own on port 80 when installed): the
# packages' scripts are told that no service may start, unless the system
# already says what may.
install_missing_packages_without_services() {
    local policy=/usr/sbin/policy-rc.d sudo="" status=0
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    if [ -e "$policy" ]; then
        install_missing_packages "$@"
        return
    fi
    printf '#!/bin/sh\n# Left by kervistest while it installs packages.\nexit 101\n' |
        $sudo tee "$policy" >/dev/null && $sudo chmod 755 "$policy" || return 1
    install_missing_packages "$@" || status=$?
    $sudo rm -f "$policy"
    return "$status"
}

# Starts a virtual X display (Xvfb, SIZE such as 1024x768) on a number that no
# other display holds, and exports DISPLAY once it takes connections. Its
# process id is left in virtual_display_pid for the caller's exit trap; Xvfb's
# own messages are appended to the file LOG, or go to the caller's standard
# error when LOG is /dev/stderr. Fails when no display would start.
start_virtual_display() {
    local size="$1" log="${2:-/dev/null}" number
    virtual_display_pid=""
    for _ in $(seq 1 20); do
        number=$((100 + RANDOM % 800))
        [ -e "/tmp/.X$number-lock" ] && continue
        if [ "$log" = /dev/stderr ]; then
            # The caller's own standard error, shared: opening /dev/stderr
            # again would empty a file it is redirected to and write over it.
            Xvfb ":$number" -screen 0 "${size}x24" -nolisten tcp >&2 &
        else
            Xvfb ":$number" -screen 0 "${size}x24" -nolisten tcp >>"$log" 2>&1 &
        fi
        virtual_display_pid=$!
        for _ in $(seq 1 40); do
            kill -0 "$virtual_display_pid" 2>/dev/null || break
            if [ -S "/tmp/.X11-unix/X$number" ]; then
                export DISPLAY=":$number"
                return 0
            fi
            sleep 0.25
        done
        kill "$virtual_display_pid" 2>/dev/null || true
        virtual_display_pid=""
    done
    return 1
}

# Installs the npm packages pinned in package-lock.json into node_modules,
# unless the packages there are already those (npm ci starts from nothing
# each time). puppeteer-core drives Debian's browsers and downloads none.
install_pinned_npm_packages() {
    local root lock_hash
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    lock_hash="$(sha256sum "$root/package-lock.json" | cut -d' ' -f1)"
    [ "$(cat "$root/node_modules/.kervistest-lock" 2>/dev/null)" = "$lock_hash" ] && return 0
    (cd "$root" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund)
    echo "$lock_hash" >"$root/node_modules/.kervistest-lock"
}

# The Debian package of the tree at $1, built in the folder $2 with the release
# preset's options, warnings as errors as in every build of CI, and packed
# anew; prints the package's path. CPack takes the modes of the package's
# members from the umask, which the caller sets.
build_debian_package() {
    local tree=$1 build=$2
    (cd "$tree" && cmake --preset release -B "$build" -DKERVISTEST_WERROR=ON >/dev/null) >&2
    cmake --build "$build" >&2
    rm -f "$build"/kervistest_*.deb
    (cd "$build" && cpack -G DEB >/dev/null) >&2
    ls "$build"/kervistest_*.deb
}
