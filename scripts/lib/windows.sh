# shellcheck shell=bash
# The Debian packages of the Windows checks (scripts/windows-check.sh,
# scripts/windows-installer-check.sh and scripts/windows-cross.sh), beyond
# the test command's. Source it; do not run it.

# shellcheck disable=SC2034 # used by the scripts that source this file
LAUNCHER_WINDOWS_CHECK_PACKAGES=(
    # The MinGW-w64 compiler (posix threads, for std::thread) and the
    # Windows headers.
    g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
    # Reading CMake's compile commands.
    python3
)

# shellcheck disable=SC2034
LAUNCHER_WINDOWS_INSTALLER_PACKAGES=(
    "${LAUNCHER_WINDOWS_CHECK_PACKAGES[@]}"
    # The installer (makensis), its signature and a throwaway certificate.
    nsis osslsigncode openssl
)

# shellcheck disable=SC2034
LAUNCHER_WINDOWS_CROSS_PACKAGES=(
    "${LAUNCHER_WINDOWS_CHECK_PACKAGES[@]}"
    # Debian's sources of Qt and libcurl are fetched and built.
    dpkg-dev ninja-build perl
    # The installer, signed (scripts/windows-installer-check.sh).
    "${LAUNCHER_WINDOWS_INSTALLER_PACKAGES[@]}"
    # The Windows launcher runs under Wine on a virtual display.
    wine wine64 xvfb xauth xdotool x11-utils xclip imagemagick python3 openssl
)
