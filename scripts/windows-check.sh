#!/usr/bin/env bash
# The Windows build, checked on Linux: configures the project for 64-bit
# Windows with MinGW-w64 (CMake's WIN32 branches in force, the web view
# module left out: Qt WebEngine has no MinGW build), runs moc and uic, and
# compiles every C++ source of the project for Windows as a syntax and type
# check (-fsyntax-only) against the machine's own Qt 6 and libcurl headers,
# with warnings as errors for the project's own code.
#
# The Windows SDK's min and max macros are emulated, so that code MSVC would
# reject after windows.h or curl.h without NOMINMAX fails here too:
# - cmake/windows-check/sdk/minwindef.h adds them to MinGW's, which defines
#   them for C only; they appear where the SDK's would, after any header that
#   includes windows.h, unless NOMINMAX was defined first;
# - cmake/windows-check/sdk/bits/os_defines.h keeps libstdc++ from defining
#   NOMINMAX for everything, as it does on MinGW (Microsoft's library does
#   not);
# - cmake/windows-check/sdk/QtGui/qwindowdefs_win.h stands in for the Qt
#   GUI header of Windows' handle types, which Debian's Qt for Linux no
#   longer ships from Qt 6.8 on;
# - the whole standard library is read first (-include bits/stdc++.h), as
#   Microsoft's, written against these macros, would survive them: only the
#   project's code and the headers it includes after windows.h meet them.
# Qt's Windows build defines UNICODE; so does this check.
#
# It cannot see linking, the resource script (.rc), anything at run time, or
# the web view module: scripts/windows-cross.sh builds and runs a real
# Windows launcher.
#
#   scripts/windows-check.sh     # folder: LAUNCHER_WINDOWS_CHECK_DIR (build-windows-check/)
set -euo pipefail
# shellcheck source=lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
# shellcheck source=lib/deps.sh
source "$LAUNCHER_REPO_ROOT/scripts/lib/deps.sh"
# shellcheck source=lib/windows.sh
source "$LAUNCHER_REPO_ROOT/scripts/lib/windows.sh"

ensure_debian_packages "${LAUNCHER_DEBIAN_PACKAGES[@]}" "${LAUNCHER_WINDOWS_CHECK_PACKAGES[@]}"

root=$LAUNCHER_REPO_ROOT
check=$root/cmake/windows-check
build=$(realpath -m "${LAUNCHER_WINDOWS_CHECK_DIR:-$root/build-windows-check}")
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)

# One spelling of the platform test: the compiler's own macros (_WIN32,
# __linux__, __APPLE__), which need no header before them, never Qt's Q_OS_*
# (a test placed before the first Qt include silently takes the wrong branch).
# Every folder of C++ sources is scanned, the fuzz targets too, whether or not
# this build compiles them; a folder gone from the list fails the check
# rather than passing unscanned.
scanned_folders=(launcher web cache serverquery proxyquery statuspublisher platform resources fuzz tests bench cmake)
for folder in "${scanned_folders[@]}"; do
    [[ -d $root/$folder ]] || die "no folder $folder to scan for Q_OS_*"
done
if grep -rnE --include='*.cpp' --include='*.h' --include='*.h.in' '\bQ_OS_[A-Z]+' \
    "${scanned_folders[@]/#/$root/}"; then
    die "test the platform with _WIN32, __linux__ or __APPLE__, not Qt's Q_OS_* (above)"
fi

mkdir -p "$build"
say "configuring $build for Windows"
cmake -S "$root" -B "$build" \
    -DCMAKE_TOOLCHAIN_FILE="$check/toolchain.cmake" \
    -DCMAKE_PROJECT_INCLUDE="$check/ImportLibraries.cmake" \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLAUNCHER_WEB_ENGINE=OFF -DBUILD_TESTING=ON -DLAUNCHER_BUILD_BENCH=ON \
    -DQT_HOST_PATH=/usr \
    -DQt6_DIR="/usr/lib/$multiarch/cmake/Qt6" \
    -DCMAKE_PREFIX_PATH="/usr/lib/$multiarch/cmake" \
    -DLIB_EAY="/usr/lib/$multiarch/libcrypto.so" \
    -DSSL_EAY="/usr/lib/$multiarch/libssl.so" \
    >"$build/configure.log" 2>&1 || {
    cat "$build/configure.log" >&2
    die "configuring for Windows failed"
}

# moc and uic, as the build runs them, but without building first what each
# target links (which the _autogen targets would).
mapfile -t autogen < <(find "$build" -name AutogenInfo.json)
say "running moc and uic (${#autogen[@]} targets)"
printf '%s\0' "${autogen[@]}" |
    xargs -0 -I{} -P"$(nproc)" cmake -E cmake_autogen {} RelWithDebInfo >"$build/autogen.log" 2>&1 || {
    cat "$build/autogen.log" >&2
    die "moc or uic failed"
}

# Debian's general include folders hold the C library's headers, which must
# never stand in for Windows' (libstdc++ even looks for some by
# __has_include): the compile commands get, in their place, a folder of the
# third-party headers the project uses from there (libcurl, OpenSSL,
# cpp-httplib with zlib and Brotli), searched after MinGW's own.
third_party=$build/third-party-include
rm -rf "$third_party"
mkdir -p "$third_party/openssl"
ln -s "/usr/include/$multiarch/curl" "$third_party/curl"
ln -s /usr/include/httplib.h /usr/include/zlib.h /usr/include/zconf.h /usr/include/brotli \
    "$third_party/"
ln -s /usr/include/openssl/* "/usr/include/$multiarch/openssl/"* "$third_party/openssl/"

# The compile commands, made syntax checks: the project's own sources only
# (not moc's, uic's or rcc's output), the SDK's macros first on the include
# path.
python3 - "$build" "$root" "$check/sdk" "$multiarch" "$third_party" >"$build/checks.txt" <<'EOF'
import json, os, shlex, sys
build, root, sdk, multiarch, third_party = sys.argv[1:]
general = {"/usr/include", "/usr/include/" + multiarch}

def expanded(words, directory):
    """The words, with response files (@FILE) read in."""
    for word in words:
        if word.startswith("@"):
            with open(os.path.join(directory, word[1:])) as response:
                yield from expanded(shlex.split(response.read()), directory)
        else:
            yield word

for entry in json.load(open(build + "/compile_commands.json")):
    source, directory = entry["file"], entry["directory"]
    if not source.startswith(root + "/") or source.startswith(build + "/"):
        continue
    words = shlex.split(entry["command"])
    out = [words[0], "-isystem", sdk, "-idirafter", third_party, "-include", "bits/stdc++.h",
           "-DUNICODE", "-D_UNICODE", "-fsyntax-only", "-Werror"]
    rest = expanded(words[1:], directory)
    for word in rest:
        if word in ("-o", "-MF", "-MT"):
            next(rest)
        elif word in ("-c", "-MD", "-fPIC", source):
            pass
        elif word in ("-isystem", "-I"):
            folder = next(rest)
            if os.path.normpath(folder) not in general:
                out += [word, folder]
        else:
            out.append(word)
    out.append(source)
    print(directory + "\t" + shlex.join(out))
EOF
count=$(wc -l <"$build/checks.txt")
((count > 0)) || die "no source to check in $build/compile_commands.json"
say "compiling $count sources for Windows (syntax and types, warnings as errors)"

# One line per source: "ok FILE" or "FAILED FILE" followed by the compiler's
# messages.
: >"$build/failures.txt"
check_one() {
    local directory=${1%%$'\t'*} command=${1#*$'\t'} output
    if output=$(cd "$directory" && eval "$command" 2>&1); then
        printf 'ok     %s\n' "${command##* }"
    else
        printf 'FAILED %s\n%s\n' "${command##* }" "$output" | tee -a "$LAUNCHER_WINDOWS_CHECK_FAILURES" >&2
    fi
}
export -f check_one
export LAUNCHER_WINDOWS_CHECK_FAILURES=$build/failures.txt
tr '\n' '\0' <"$build/checks.txt" | xargs -0 -n1 -P"$(nproc)" bash -c 'check_one "$1"' _ >"$build/check.log"

failed=$(grep -c '^FAILED ' "$build/failures.txt" || true)
if ((failed > 0)); then
    die "$failed of $count sources do not compile for Windows (above; all in $build/failures.txt)"
fi
say "all $count sources compile for Windows"
