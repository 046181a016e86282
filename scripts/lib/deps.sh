# shellcheck shell=bash
# The Debian 12 packages needed to build, run and test the launcher, and
# their installation. Source it; do not run it.

LAUNCHER_DEBIAN_PACKAGES=(
    # Build.
    cmake g++ make pkg-config dpkg-dev
    qt6-base-dev qt6-base-dev-tools qt6-webengine-dev libqt6webenginecore6-bin qt6-l10n-tools
    libgl-dev libcurl4-openssl-dev libssl-dev libcpp-httplib-dev
    # Tests and the run command: local HTTPS sites, a virtual display and
    # tools to drive and photograph windows.
    openssl python3 ca-certificates xvfb xauth xdotool x11-utils xdg-utils imagemagick
    fonts-dejavu-core
    # Checks of the desktop entry, the Windows resources and the artwork.
    desktop-file-utils binutils-mingw-w64-x86-64 file
)

# Prints the packages of the list that are not installed, one a line.
missing_debian_packages() {
    local installed
    installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' \
        "${LAUNCHER_DEBIAN_PACKAGES[@]}" 2>/dev/null |
        awk '$2 == "installed" { print $1 }')
    local package
    for package in "${LAUNCHER_DEBIAN_PACKAGES[@]}"; do
        grep -qxF -- "$package" <<<"$installed" || printf '%s\n' "$package"
    done
}

# Installs what is missing when run as root; otherwise prints the command
# to run and stops.
ensure_debian_packages() {
    command -v dpkg-query >/dev/null ||
        die "this needs Debian 12 (or a derivative): dpkg-query was not found"
    local missing
    mapfile -t missing < <(missing_debian_packages)
    ((${#missing[@]} == 0)) && return 0

    if [[ $(id -u) -ne 0 ]]; then
        say "some Debian packages are missing; install them with:"
        printf '  sudo apt-get update && sudo apt-get install -y --no-install-recommends %s\n' \
            "${missing[*]}" >&2
        exit 1
    fi
    say "installing ${missing[*]}"
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}
