# SPDX-License-Identifier: MIT
# Installs the Debian packages the build, the tests and the tools need, when
# any is missing. Sourced by the scripts next to it.
kervistest_packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libgl1-mesa-dev
    libgtest-dev libgmock-dev libbenchmark-dev libsodium-dev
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
