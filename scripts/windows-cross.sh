#!/usr/bin/env bash
# A real Windows launcher, built and run here: cross-builds libcurl (with
# Schannel) and Qt's Core, Gui, Widgets and Network with the Windows platform
# plugin from Debian's own source packages with MinGW-w64, builds
# launcher.exe with its resources (icon, version block) against them, packs
# it with its DLLs into the installer a Windows player gets, signed, and
# under Wine on a virtual display installs it silently, runs the installed
# launcher against the demo site and uninstalls it (tests/e2e/wine_smoke.py).
#
# Signing uses the certificate cpack is given (LAUNCHER_SIGNING_PKCS12 and
# LAUNCHER_SIGNING_PASSWORD_FILE; LAUNCHER_SIGNING_AUTHORITY, the PEM file of
# its authority, to check the signatures), else a throwaway one made here.
#
#   scripts/windows-cross.sh            # everything, then the smoke test
#   scripts/windows-cross.sh deps       # only the cross-built libraries
#
# Run it before resolving any change under platform/ or to the build: the
# Windows check of every CI run (scripts/windows-check.sh) compiles, this
# links and runs.
#
# The libraries are kept in LAUNCHER_WINDOWS_CACHE (default build-windows/),
# one stamp file each, so a second run rebuilds only the launcher. Qt
# WebEngine has no MinGW build: this launcher has no web view module, so its
# status frame shows no status page. The long builds run under nice. The
# demo site uses the fixed ports 48443 and 48080.
set -euo pipefail
# shellcheck source=lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
# shellcheck source=lib/deps.sh
source "$LAUNCHER_REPO_ROOT/scripts/lib/deps.sh"
# shellcheck source=lib/windows.sh
source "$LAUNCHER_REPO_ROOT/scripts/lib/windows.sh"
# shellcheck source=lib/xvfb.sh
source "$LAUNCHER_REPO_ROOT/scripts/lib/xvfb.sh"
# shellcheck source=lib/demo.sh
source "$LAUNCHER_REPO_ROOT/scripts/lib/demo.sh"
# shellcheck source=lib/signing.sh
source "$LAUNCHER_REPO_ROOT/scripts/lib/signing.sh"

cache=$(realpath -m "${LAUNCHER_WINDOWS_CACHE:-$LAUNCHER_REPO_ROOT/build-windows}")
prefix=$cache/prefix
jobs=$(nproc)
mkdir -p "$cache"

# The project's own packages too: the host's Qt tools (moc, rcc, uic) build
# the cross-built Qt, and the installed Qt and libcurl name the source
# versions to fetch.
ensure_debian_packages "${LAUNCHER_DEBIAN_PACKAGES[@]}" "${LAUNCHER_WINDOWS_CROSS_PACKAGES[@]}"

# The version of a Debian source package that the installed binary package
# PACKAGE was built from: the Qt cross-built must match the host's Qt tools.
source_version() { dpkg-query -W -f='${source:Version}' "$1"; }

# apt-get with a state of its own under the cache: deb-src entries derived
# from the machine's own apt sources, its own lists, nothing of the system's
# apt configuration changed.
private_apt() {
    local apt=$cache/apt
    apt-get -o Dir::Etc::SourceList=/dev/null \
        -o Dir::Etc::SourceParts="$apt/sources.list.d" \
        -o Dir::State::Lists="$apt/lists" \
        -o Dir::Cache="$apt/cache" \
        -o Debug::NoLocking=1 "$@"
}

prepare_private_apt() {
    local apt=$cache/apt
    [[ -f $apt/updated ]] && return 0
    rm -rf "$apt"
    mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
    local file
    # deb822 files: every stanza of type deb also as deb-src.
    for file in /etc/apt/sources.list.d/*.sources; do
        [[ -f $file ]] || continue
        sed -E 's/^Types:.*/Types: deb-src/' "$file" >"$apt/sources.list.d/${file##*/}"
    done
    # One-line files: every deb line also as deb-src.
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [[ -f $file ]] || continue
        sed -nE 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file" >"$apt/sources.list.d/${file##*/}.list"
    done
    private_apt update -qq
    touch "$apt/updated"
}

# fetch_source PACKAGE VERSION: unpacks Debian's source of PACKAGE at VERSION
# under the cache and prints its folder.
fetch_source() {
    local package=$1 version=$2 folder=$cache/src/$1
    if [[ ! -f $folder.stamp ]]; then
        prepare_private_apt
        rm -rf "$folder" "$cache/src/dl-$package"
        mkdir -p "$cache/src/dl-$package"
        (cd "$cache/src/dl-$package" && private_apt source -qq "$package=$version" >&2)
        mv "$(find "$cache/src/dl-$package" -mindepth 1 -maxdepth 1 -type d | head -n1)" "$folder"
        rm -rf "$cache/src/dl-$package"
        touch "$folder.stamp"
    fi
    printf '%s\n' "$folder"
}

write_toolchain() {
    mkdir -p "$prefix"
    cat >"$cache/toolchain.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "$prefix" "$cache/qt")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
}

# libcurl with Schannel (Windows' own TLS and certificate store) and nothing
# else from outside. Incremental: a build cut short goes on where it stopped.
build_curl() {
    [[ -f $cache/curl.stamp ]] && return 0
    local src
    src=$(fetch_source curl "$(source_version libcurl4-openssl-dev)")
    say "building libcurl for Windows (log: $cache/curl.log)"
    nice -n 19 cmake -S "$src" -B "$cache/build-curl" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$cache/toolchain.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DBUILD_SHARED_LIBS=ON -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF \
        -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_USE_LIBSSH2=OFF \
        -DCURL_USE_LIBPSL=OFF -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF \
        -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF -DUSE_WIN32_IDN=OFF -DENABLE_UNICODE=OFF \
        -DCURL_DISABLE_LDAP=ON -DCURL_USE_GSSAPI=OFF >"$cache/curl.log"
    nice -n 19 cmake --build "$cache/build-curl" -j"$jobs" >>"$cache/curl.log"
    cmake --install "$cache/build-curl" >>"$cache/curl.log"
    touch "$cache/curl.stamp"
}

# Qt's Core, Gui, Widgets and Network, the Windows platform plugin and the
# JPEG plugin (the banner), with the host's Qt tools (moc, rcc, uic) of the
# same version. Built where it is configured (Qt's non-prefix build: the
# build folder is the installed Qt), and only the targets the launcher needs.
# Incremental, as libcurl.
qt_dir=$cache/qt
# What the launcher links and loads: the libraries, the entry point that a
# Windows GUI program's WinMain comes from, and the plugins.
qt_targets=(Core Gui Widgets Network EntryPointImplementation QWindowsIntegrationPlugin QJpegPlugin)
build_qt() {
    # The stamp names the targets built, so that a target added here is
    # built on the next run.
    [[ -f $cache/qt.stamp && $(<"$cache/qt.stamp") == "${qt_targets[*]}" ]] && return 0
    if [[ ! -f $qt_dir/build.ninja ]]; then
        local src
        src=$(fetch_source qt6-base "$(source_version qt6-base-dev)")
        say "configuring Qt for Windows (log: $cache/qt.log)"
        nice -n 19 cmake -S "$src" -B "$qt_dir" -G Ninja \
            -DCMAKE_TOOLCHAIN_FILE="$cache/toolchain.cmake" \
            -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$qt_dir" \
            -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake" \
            -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DBUILD_WITH_PCH=OFF \
            -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF \
            -DFEATURE_dbus=OFF -DFEATURE_testlib=OFF -DFEATURE_xml=OFF \
            -DFEATURE_tabletevent=OFF -DFEATURE_openssl=OFF -DFEATURE_schannel=ON \
            -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
            -DFEATURE_system_freetype=OFF -DFEATURE_system_jpeg=OFF \
            -DFEATURE_system_doubleconversion=OFF -DFEATURE_icu=OFF \
            >"$cache/qt.log"
    fi
    say "building Qt for Windows (the longest step: half an hour or more on 2 idle cores; log: $cache/qt.log)"
    nice -n 19 cmake --build "$qt_dir" -j"$jobs" --target "${qt_targets[@]}" >>"$cache/qt.log"
    printf '%s' "${qt_targets[*]}" >"$cache/qt.stamp"
}

# launcher.exe against the demo site, trusting its certificate authority,
# with its resources (icon, version block), without the web view module.
# The Windows executable keeps its name, launcher.exe. The site is named
# localhost: libcurl 7.88 with Schannel checks a certificate's DNS names
# only, not its IP addresses.
demo=$cache/demo
build_launcher() {
    python3 "$LAUNCHER_REPO_ROOT/scripts/demo-site/demo_site.py" --state-dir "$demo/site" \
        --certificates-only
    say "building launcher.exe"
    cmake -S "$LAUNCHER_REPO_ROOT" -B "$cache/build-launcher" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$cache/toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DQT_HOST_PATH=/usr -DQt6_DIR="$qt_dir/lib/cmake/Qt6" -DCURL_ROOT="$prefix" \
        -DLAUNCHER_WEB_ENGINE=OFF -DBUILD_TESTING=OFF -DLAUNCHER_BUILD_BENCH=OFF \
        -DLAUNCHER_COMMUNITY_HOST=localhost:48443 \
        -DLAUNCHER_PROBE_URL=http://127.0.0.1:48080/ \
        -DLAUNCHER_GAME_SERVER="$DEMO_GAME_SERVER" -DLAUNCHER_GAME_QUERY_PORT="$DEMO_GAME_QUERY_PORT" \
        -DLAUNCHER_CA_FILE="$demo/site/ca.pem" >"$cache/launcher.log"
    cmake --build "$cache/build-launcher" -j"$jobs" --target launcher >>"$cache/launcher.log"
}

# The installer a Windows player gets: `cpack` packs what `cmake --install`
# lays out (launcher.exe, libcurl's and Qt's DLLs, Qt's plugins, MinGW's run
# time: cmake/PackagingWindows.cmake) with NSIS, signed. With no
# certificate in LAUNCHER_SIGNING_PKCS12, a throwaway one is made, so that
# every run signs; its authority goes to the smoke test, which checks the
# signatures of the installed files.
signer=$cache/throwaway-signer
package_launcher() {
    if [[ -z ${LAUNCHER_SIGNING_PKCS12:-} ]]; then
        rm -rf "$signer"
        mkdir -m 700 "$signer"
        make_throwaway_signer "$signer"
        export LAUNCHER_SIGNING_PKCS12=$signer/signer.p12 LAUNCHER_SIGNING_PASSWORD_FILE=$signer/password
        signing_authority=$signer/ca.pem
    else
        signing_authority=${LAUNCHER_SIGNING_AUTHORITY:-}
    fi
    say "packing the installer (log: $cache/package.log)"
    rm -f "$cache"/build-launcher/*.exe
    (cd "$cache/build-launcher" && cpack) >"$cache/package.log" 2>&1 ||
        die "cpack failed ($cache/package.log)"
    installer=$(find "$cache/build-launcher" -maxdepth 1 -name '*.exe' -print -quit)
    [[ -n $installer ]] || die "cpack made no installer ($cache/package.log)"
    say "installer: $installer"
}

write_toolchain
build_curl
build_qt
[[ ${1:-} == deps ]] && exit 0
build_launcher
package_launcher

# The smoke test on a virtual display. The demo site listens on fixed ports.
start_xvfb
say "running the smoke test under Wine"
cd "$LAUNCHER_REPO_ROOT/tests/e2e"
python3 wine_smoke.py "$demo" "$installer" ${signing_authority:+"$signing_authority"}
