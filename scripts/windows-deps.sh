# SPDX-License-Identifier: MIT
# The libraries that the Windows build needs, cross-built from Debian's own
# sources with Debian's MinGW-w64 GCC and kept outside the clone. Sourced by
# scripts/test-windows and scripts/build-windows, after scripts/deps.sh.
#
# Each library is installed once into
#   ${XDG_CACHE_HOME:-$HOME/.cache}/kervistest/windows/<name>-<version>-<key hash>/
# where the key is the source package and its version, the configure flags and
# the compiler's version (the key's text is kept beside the install as
# kervistest-key.txt). An install whose key matches is used as it is; when any
# part changes, the library is built again into a new folder and the old one is
# removed. A lock per library keeps two runs from building it at once.

windows_triple=x86_64-w64-mingw32
windows_cc=${windows_triple}-gcc-posix
windows_cxx=${windows_triple}-g++-posix
windows_toolchain_file="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/cmake/mingw-w64.cmake"
# The toolchain file as the cache keys name it: its SHA-256 without its licence
# line, which names no build setting.
windows_toolchain_digest() {
    grep -v '^# SPDX-License-Identifier:' "$windows_toolchain_file" | sha256sum | cut -c 1-64
}
kervistest_cache="${XDG_CACHE_HOME:-$HOME/.cache}/kervistest"
windows_deps_cache="$kervistest_cache/windows"

# What the cross builds themselves need from Debian.
windows_build_packages=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
    dpkg-dev autoconf automake libtool googletest
)

# The compiler, as the cache keys name it: the driver's own words and the
# versions of Debian's packages behind it.
windows_compiler_id() {
    printf '%s\n' "$("$windows_cxx" --version | head -n 1)"
    dpkg-query -W -f='${Package}=${Version}\n' gcc-mingw-w64-x86-64-posix \
        g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
}

# apt-get and apt-cache with a deb-src list, package lists and caches of their
# own, so that reading the source lists never replaces the system's binary
# lists (after which `apt-get install` would find nothing).
source_apt_dir="$kervistest_cache/apt-sources"
source_apt_options() {
    printf '%s\n' \
        -o "Dir::Etc::SourceList=$source_apt_dir/sources.list" \
        -o "Dir::Etc::SourceParts=$source_apt_dir/sources.list.d" \
        -o "Dir::State::Lists=$source_apt_dir/lists" \
        -o "Dir::Cache::pkgcache=$source_apt_dir/pkgcache.bin" \
        -o "Dir::Cache::srcpkgcache=$source_apt_dir/srcpkgcache.bin" \
        -o "APT::Sandbox::User=root"
}

# The system's Debian archives, the security archive last: a source that is in
# both is fetched from the main one, which keeps every file it names.
debian_archives() {
    apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' \
        'Created-By: Packages' 'Origin: Debian' | sort -u |
        awk '{ print ($2 ~ /-security$/ ? 1 : 0), $0 }' | sort -s -n -k 1,1 | cut -d ' ' -f 2-
}

# The deb-src entries: Debian's own archives among the system's sources.
write_source_list() {
    local entries
    entries="$(debian_archives)"
    if [ -z "$entries" ]; then
        # The system's lists are not there yet, so nothing names its archives.
        apt-get update -qq
        entries="$(debian_archives)"
    fi
    [ -n "$entries" ] || {
        echo "No Debian archive among the system's apt sources" >&2
        return 1
    }
    mkdir -p "$source_apt_dir/sources.list.d" "$source_apt_dir/lists/partial"
    printf '%s\n' "$entries" | while read -r uri release component; do
        echo "deb-src $uri $release $component"
    done >"$source_apt_dir/sources.list.new"
    mv "$source_apt_dir/sources.list.new" "$source_apt_dir/sources.list"
}

update_source_lists() {
    write_source_list || return 1
    local options
    mapfile -t options < <(source_apt_options)
    apt-get "${options[@]}" update -qq
}

# The newest version of a source package, from the source lists (read once,
# then kept in the cache).
debian_source_version() {
    local package=$1 options version
    if [ ! -f "$source_apt_dir/sources.list" ] ||
        ! compgen -G "$source_apt_dir/lists/*Sources*" >/dev/null; then
        update_source_lists >&2 || return 1
    fi
    mapfile -t options < <(source_apt_options)
    version="$(apt-cache "${options[@]}" showsrc --only-source "$package" 2>/dev/null |
        awk '/^Version:/ { print $2 }' | sort -V | tail -n 1)"
    if [ -z "$version" ]; then
        update_source_lists >&2 || return 1
        version="$(apt-cache "${options[@]}" showsrc --only-source "$package" |
            awk '/^Version:/ { print $2 }' | sort -V | tail -n 1)"
    fi
    [ -n "$version" ] || {
        echo "No source package $package" >&2
        return 1
    }
    echo "$version"
}

# Downloads and unpacks one version of a source package into a folder, and
# prints the path of the unpacked tree.
fetch_debian_source() {
    local package=$1 version=$2 into=$3 options
    mapfile -t options < <(source_apt_options)
    mkdir -p "$into" || return 1
    if ! (cd "$into" && apt-get "${options[@]}" source -qq "$package=$version" >&2); then
        # Lists that have gone stale name files the archive no longer has.
        update_source_lists >&2 &&
            (cd "$into" && apt-get "${options[@]}" source -qq "$package=$version" >&2) ||
            return 1
    fi
    find "$into" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

windows_key_hash() {
    printf '%s' "$1" | sha256sum | cut -c 1-16
}

# windows_cache_prefix NAME VERSION KEY: where the install of NAME for KEY is
# kept.
windows_cache_prefix() {
    echo "$windows_deps_cache/$1-$2-$(windows_key_hash "$3")"
}

# windows_is_cached NAME VERSION KEY: whether a complete install of NAME for
# KEY is kept, without building anything.
windows_is_cached() {
    local prefix
    prefix="$(windows_cache_prefix "$1" "$2" "$3")"
    [ -f "$prefix/kervistest-key.txt" ] && [ "$(cat "$prefix/kervistest-key.txt")" = "$3" ]
}

# windows_cached_install NAME VERSION KEY BUILDER
# Prints the install prefix of NAME for KEY, after running `BUILDER PREFIX WORK`
# when no complete install with that key is there. BUILDER installs into PREFIX
# and may use the folder WORK, removed afterwards. WORK is empty, or holds what
# an interrupted build of the same key left there, which BUILDER may go on
# from (Qt's does).
windows_cached_install() {
    local name=$1 version=$2 key=$3 builder=$4
    local hash prefix work lock started
    hash="$(windows_key_hash "$key")"
    prefix="$(windows_cache_prefix "$name" "$version" "$key")"
    work="$windows_deps_cache/work/$name-$hash"
    mkdir -p "$windows_deps_cache" || return 1
    exec {lock}>"$windows_deps_cache/$name.lock"
    flock "$lock" || return 1
    if windows_is_cached "$name" "$version" "$key"; then
        echo "Using $name from $prefix" >&2
    else
        echo "Building $name $version into $prefix" >&2
        started=$SECONDS
        rm -rf "$prefix"
        if [ -f "$work/kervistest-key.txt" ] && [ "$(cat "$work/kervistest-key.txt")" = "$key" ]; then
            echo "Going on from the interrupted build in $work" >&2
        else
            rm -rf "$work"
            mkdir -p "$work"
            printf '%s' "$key" >"$work/kervistest-key.txt"
        fi
        # What a build of an older key left is of no use any more.
        local stale
        for stale in "$windows_deps_cache/work/$name"-*; do
            [ "$stale" = "$work" ] || [ ! -d "$stale" ] || rm -rf "$stale"
        done
        if ! "$builder" "$prefix" "$work" >&2; then
            exec {lock}>&-
            echo "Building $name failed; its build folder is $work" >&2
            return 1
        fi
        # Written last: only a finished install has its key.
        printf '%s' "$key" >"$prefix/kervistest-key.txt"
        rm -rf "$work"
        local old
        for old in "$windows_deps_cache/$name"-*; do
            [ "$old" = "$prefix" ] || [ ! -d "$old" ] || rm -rf "$old"
        done
        echo "Built $name in $((SECONDS - started)) s" >&2
    fi
    exec {lock}>&-
    echo "$prefix"
}

# libsodium, static: the curator check's hashing.
libsodium_configure_flags=(
    --host=$windows_triple --disable-shared --enable-static --disable-dependency-tracking
    CC=$windows_cc
)

build_windows_libsodium() {
    local prefix=$1 work=$2 source
    rm -rf "$work/source"
    source="$(fetch_debian_source libsodium "$libsodium_version" "$work/source")" &&
        [ -n "$source" ] || return 1
    # The Debian source has no configure script; -s leaves the config.guess
    # and config.sub of the source as they are.
    (cd "$source" &&
        ./autogen.sh -s &&
        ./configure --prefix="$prefix" "${libsodium_configure_flags[@]}" &&
        make -j "$(nproc)" &&
        make install)
}

windows_libsodium() {
    libsodium_version="$(debian_source_version libsodium)" || return 1
    local key
    key="source: libsodium $libsodium_version
configure: ${libsodium_configure_flags[*]}
compiler: $(windows_compiler_id)"
    windows_cached_install libsodium "$libsodium_version" "$key" build_windows_libsodium
}

# GoogleTest, from the sources of Debian's googletest package.
googletest_cmake_flags=(
    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
)

build_windows_googletest() {
    local prefix=$1 work=$2
    cmake -S /usr/src/googletest -B "$work/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$windows_toolchain_file" -DCMAKE_INSTALL_PREFIX="$prefix" \
        "${googletest_cmake_flags[@]}" &&
        cmake --build "$work/build" &&
        cmake --install "$work/build"
}

windows_googletest() {
    local version key
    version="$(dpkg-query -W -f='${Version}' googletest)"
    key="source: googletest $version
configure: ${googletest_cmake_flags[*]}
toolchain: $(windows_toolchain_digest)
compiler: $(windows_compiler_id)"
    windows_cached_install googletest "$version" "$key" build_windows_googletest
}

# Qt 6 Base, trimmed to what the program uses (Core, Gui, Widgets, the windows
# platform plugin and the windowsvista style) and linked shared, so that a user
# can replace Qt's DLLs. moc, rcc and uic come from the installed Linux Qt of
# the same version.
windows_qt_host_cmake_dir="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)/cmake"
qt_configure_flags=(
    -release -shared -nomake tests -nomake examples -qt-host-path /usr
    -no-opengl -no-vulkan -no-dbus -no-icu -no-openssl -no-zstd -no-glib
    -qt-zlib -qt-pcre -qt-libpng -qt-harfbuzz -no-freetype -no-libjpeg
    -no-feature-network -no-feature-sql -no-feature-xml -no-feature-testlib
    -no-feature-concurrent -no-feature-printsupport
    # Debian's source leaves out the wintab sources that tablet events need.
    -no-feature-tabletevent
    # qwindows.dll does not link with DirectWrite 3; GDI is the default font
    # engine of Qt 6.4 anyway.
    -no-feature-direct2d -no-feature-directwrite3
)

# The longest build by far, so it goes on from where an interrupted one of
# the same key stopped (CI gives it the time it has left; see scripts/ci-parts.sh):
# the unpacked source once it is whole, the configured build once its
# build.ninja is written, and Ninja's own record of what is built.
build_windows_qt() {
    local prefix=$1 work=$2 source
    if [ ! -f "$work/source.done" ]; then
        rm -rf "$work/source" "$work/build"
        source="$(fetch_debian_source qt6-base "$qt_version" "$work/source")" &&
            [ -n "$source" ] || return 1
        touch "$work/source.done"
    else
        source="$(find "$work/source" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
    fi
    mkdir -p "$work/build" &&
        (cd "$work/build" &&
            { [ -f build.ninja ] ||
                "$source/configure" -prefix "$prefix" "${qt_configure_flags[@]}" -- -G Ninja \
                    -DCMAKE_TOOLCHAIN_FILE="$windows_toolchain_file" \
                    -DQT_HOST_PATH_CMAKE_DIR="$windows_qt_host_cmake_dir"; } &&
            # One job a core: Ninja's default of two more only makes the
            # machine's other work wait.
            cmake --build . --parallel "$(nproc)" &&
            cmake --install .)
}

# Qt's cache key: its source, its configuration, the toolchain, the host Qt
# and the compiler.
windows_qt_key() {
    qt_version="$(debian_source_version qt6-base)" || return 1
    echo "source: qt6-base $qt_version
configure: ${qt_configure_flags[*]} -G Ninja -DQT_HOST_PATH_CMAKE_DIR=$windows_qt_host_cmake_dir
toolchain: $(windows_toolchain_digest)
host Qt: $(dpkg-query -W -f='${Package}=${Version}\n' "qt6-base-dev:$(dpkg --print-architecture)" qt6-base-dev-tools)
compiler: $(windows_compiler_id)"
}

windows_qt() {
    local key
    key="$(windows_qt_key)" || return 1
    qt_version="$(debian_source_version qt6-base)" || return 1
    windows_cached_install qt6-base "$qt_version" "$key" build_windows_qt
}

# Whether Qt for Windows is kept for today's key, so that nothing would build
# it.
windows_qt_is_cached() {
    local key
    key="$(windows_qt_key)" || return 1
    windows_is_cached qt6-base "$(debian_source_version qt6-base)" "$key"
}
