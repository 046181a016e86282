# shellcheck shell=bash
# The Debian packages needed to build, run and test the launcher on the
# supported systems, Debian 13 (trixie) and Debian 12 (bookworm), and their
# installation. Source it; do not run it.

# debian_release: the major version of the supported Debian release this
# machine runs (13 or 12), read from /etc/os-release; a derivative counts as
# the Debian release its DEBIAN_CODENAME or VERSION_CODENAME names. Prints
# nothing on any other system.
debian_release() {
    [[ -r /etc/os-release ]] || return 0
    local fields
    # shellcheck disable=SC1091 # the machine's own file, read in a subshell
    fields=$(. /etc/os-release && printf '%s %s %s' "${ID:-none}" \
        "${DEBIAN_CODENAME:-${VERSION_CODENAME:-none}}" "${VERSION_ID:-none}")
    local id codename version_id
    read -r id codename version_id <<<"$fields"
    case $codename in
    trixie) echo 13 ;;
    bookworm) echo 12 ;;
    *) [[ $id == debian && $version_id =~ ^1[23]$ ]] && echo "$version_id" ;;
    esac
    return 0
}

# The release this machine runs; empty on an unsupported system, where
# ensure_debian_packages stops with a message naming the supported ones.
LAUNCHER_DEBIAN_RELEASE=$(debian_release)

LAUNCHER_DEBIAN_PACKAGES=(
    # Build.
    cmake g++ make pkg-config dpkg-dev
    qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-webengine-dev libqt6webenginecore6-bin
    qt6-l10n-tools
    libgl-dev libcurl4-openssl-dev libssl-dev libcpp-httplib-dev libproxy-dev
    # The window's font: Liberation Sans stands in for "MS Sans Serif" with
    # Arial's metrics, so the layout is the same on every machine.
    fonts-liberation2
    # Tests and the run command: local HTTPS sites, a virtual display and
    # tools to drive, read (the clipboard) and photograph windows.
    openssl python3 ca-certificates xvfb xauth xdotool x11-utils xdg-utils imagemagick xclip
    fonts-dejavu-core
    # Mesa's software OpenGL: the web view's GPU path under the virtual display.
    libgl1-mesa-dri libglx-mesa0
    # A screen reader's view of the window in the end-to-end tests: a D-Bus
    # session, the AT-SPI bus and its Python bindings. The notification
    # tests start dbus-daemon too, for a session bus of their own.
    dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0
    # Checks of the desktop entry, the AppStream metadata, the Debian
    # package, the Windows resources and the artwork; the package's debug
    # symbols are split off with binutils.
    desktop-file-utils appstream lintian binutils binutils-mingw-w64-x86-64 file
    # scripts/make-artwork.sh renders the icons from SVG.
    librsvg2-bin
    # The check that the cache write reaches the disk before its rename.
    strace
    # The status view's test with the wall clock set back during a load.
    libfaketime
    # systemd-analyze checks the status publisher's unit (statuspublisher/).
    systemd
    # The startup benchmark's yardstick with added latency (bench/).
    curl
)

# What scripts/sanitize-and-fuzz.sh needs besides: Debian's clang with
# libFuzzer and the sanitizers' run-time libraries of its version, and
# llvm-symbolizer for readable stacks.
# shellcheck disable=SC2034 # used by the scripts that source this file
LAUNCHER_SANITIZER_PACKAGES=(clang llvm)

# What differs between the releases: libproxy runs a proxy auto-configuration
# script (the end-to-end case of a script that never ends) through a plug-in
# on Debian 12 and by itself (duktape) on Debian 13; clang's run-time
# libraries bear its version.
case $LAUNCHER_DEBIAN_RELEASE in
12)
    LAUNCHER_DEBIAN_PACKAGES+=(libproxy1-plugin-webkit)
    LAUNCHER_SANITIZER_PACKAGES+=(libclang-rt-14-dev)
    ;;
13)
    LAUNCHER_DEBIAN_PACKAGES+=(libproxy1v5)
    LAUNCHER_SANITIZER_PACKAGES+=(libclang-rt-19-dev)
    ;;
esac

# missing_debian_packages PACKAGE...: prints the packages that are not
# installed, one a line. A package that dpkg has
# never heard of, or knows but has not installed (removed, half-installed,
# only configured files left), counts as missing.
missing_debian_packages() {
    local packages=("$@")
    # dpkg-query exits 1 when any name is unknown to it, yet still prints the
    # ones it knows; the status is not what tells us anything.
    local installed
    installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null |
        awk '$2 == "installed" { print $1 }') || true
    local package
    for package in "${packages[@]}"; do
        grep -qxF -- "${package%%:*}" <<<"$installed" || printf '%s\n' "$package"
    done
}

# ensure_debian_packages [PACKAGE...]: installs what is missing of the given
# packages (by default the list above) when run as root; otherwise prints
# the command to run and stops.
ensure_debian_packages() {
    if [[ -z $LAUNCHER_DEBIAN_RELEASE ]]; then
        local system
        # shellcheck disable=SC1091
        system=$( (. /etc/os-release && echo "${PRETTY_NAME:-}") 2>/dev/null) || true
        die "${system:-this system} is not supported: these scripts install the" \
            "packages of Debian 13 (trixie) or Debian 12 (bookworm), or of a system" \
            "derived from one of them"
    fi
    (($# > 0)) || set -- "${LAUNCHER_DEBIAN_PACKAGES[@]}"
    local missing
    mapfile -t missing < <(missing_debian_packages "$@")
    ((${#missing[@]} == 0)) && return 0

    if [[ $(id -u) -ne 0 ]]; then
        say "some Debian packages are missing; install them with:"
        printf '  sudo apt-get update && sudo apt-get install -y --no-install-recommends %s\n' \
            "${missing[*]}" >&2
        die "stopped: install the packages above, then run this again"
    fi
    say "installing ${missing[*]}"
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}
