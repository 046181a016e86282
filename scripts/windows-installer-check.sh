#!/usr/bin/env bash
# The Windows installer's packaging and signing, checked on Linux without Qt:
# a small Windows program (tests/packaging/windows-installer), built with
# MinGW-w64, is packed by the launcher's own installer settings
# (cmake/WindowsInstaller.cmake) with NSIS:
#   - without a certificate: an installer, unsigned, and one line that says so;
#   - with a throwaway certificate authority and code-signing certificate made
#     here: osslsigncode accepts the installer and the program packed in it,
#     and refuses the installer changed by one byte (the uninstaller, signed
#     by NSIS inside the installer, is checked once installed, under Wine, by
#     scripts/windows-cross.sh);
#   - with a timestamping authority (a throwaway one on 127.0.0.1): the
#     signatures carry timestamps that osslsigncode accepts;
#   - with a wrong password: cpack fails rather than pack unsigned files.
# scripts/windows-cross.sh packs and signs the real launcher the same way and
# installs it under Wine.
#
#   scripts/windows-installer-check.sh   # folder: LAUNCHER_WINDOWS_INSTALLER_CHECK_DIR
#                                        # (build-windows-installer-check/)
set -euo pipefail
# shellcheck source=lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
# shellcheck source=lib/deps.sh
source "$LAUNCHER_REPO_ROOT/scripts/lib/deps.sh"
# shellcheck source=lib/windows.sh
source "$LAUNCHER_REPO_ROOT/scripts/lib/windows.sh"
# shellcheck source=lib/signing.sh
source "$LAUNCHER_REPO_ROOT/scripts/lib/signing.sh"

ensure_debian_packages "${LAUNCHER_DEBIAN_PACKAGES[@]}" "${LAUNCHER_WINDOWS_INSTALLER_PACKAGES[@]}"

build=$(realpath -m "${LAUNCHER_WINDOWS_INSTALLER_CHECK_DIR:-$LAUNCHER_REPO_ROOT/build-windows-installer-check}")
# The certificate and its password live outside the build folder, as a
# community's would.
secrets=$(mktemp -d)
add_cleanup rm -rf "$secrets"
rm -rf "$build"
mkdir -p "$build"

cmake -S "$LAUNCHER_REPO_ROOT/tests/packaging/windows-installer" -B "$build/program" \
    -DCMAKE_TOOLCHAIN_FILE="$LAUNCHER_REPO_ROOT/cmake/windows-check/toolchain.cmake" -DCMAKE_BUILD_TYPE=Release >"$build/configure.log"
cmake --build "$build/program" >"$build/build.log"
installer=$build/program/installer-check-1.0.3-win64.exe

# verify FILE: osslsigncode's verdict against the throwaway authority.
verify() { osslsigncode verify -CAfile "$secrets/ca.pem" -in "$1" >"$build/verify.log" 2>&1; }

say "packing without a certificate"
(cd "$build/program" && env -u LAUNCHER_SIGNING_PKCS12 cpack >"$build/unsigned.log" 2>&1) ||
    die "cpack failed without a certificate ($build/unsigned.log)"
[[ -f $installer ]] || die "no installer made ($build/unsigned.log)"
lines=$(grep -c 'nothing is signed' "$build/unsigned.log" || true)
[[ $lines == 1 ]] || die "expected one line saying nothing is signed, got $lines"
if osslsigncode verify -in "$installer" >/dev/null 2>&1; then
    die "the installer made without a certificate carries a signature"
fi

say "making a throwaway certificate authority and code-signing certificate"
make_throwaway_signer "$secrets"

say "packing with the certificate"
rm -f "$installer"
(cd "$build/program" && LAUNCHER_SIGNING_PKCS12=$secrets/signer.p12 \
    LAUNCHER_SIGNING_PASSWORD_FILE=$secrets/password cpack >"$build/signed.log" 2>&1) ||
    die "cpack failed with a certificate ($build/signed.log)"
if grep -rqF "$(cat "$secrets/password")" "$build"; then
    die "the certificate's password is in the build folder"
fi
# The program as it was packed: CPack's staging folder.
staged=$build/program/_CPack_Packages/win64/NSIS/installer-check-1.0.3-win64/bin/program.exe
for file in "$installer" "$staged"; do
    verify "$file" || die "osslsigncode refuses ${file#"$build"/} ($build/verify.log)"
    say "signature accepted: ${file##*/}"
done

# One byte changed in the middle of the installer's packed data.
changed=$build/changed.exe
cp "$installer" "$changed"
size=$(stat -c %s "$changed")
offset=$((size / 2))
byte=$(od -An -tu1 -j"$offset" -N1 "$changed" | tr -d ' ')
printf '%b' "\\$(printf '%03o' $(((byte + 1) % 256)))" |
    dd of="$changed" bs=1 seek="$offset" conv=notrunc status=none
if verify "$changed"; then
    die "osslsigncode accepts the installer changed by one byte"
fi
say "signature refused on the installer changed by one byte"

say "packing with the certificate and a timestamping authority on 127.0.0.1"
mkdir "$secrets/tsa"
coproc tsa { exec python3 "$LAUNCHER_REPO_ROOT/tests/packaging/timestamp_authority.py" "$secrets/tsa"; }
# shellcheck disable=SC2154 # tsa_PID is set by coproc
tsa_pid=$tsa_PID
add_cleanup stop_process "$tsa_pid"
tsa_port=""
read -r -t 30 _ tsa_port <&"${tsa[0]}" || true
[[ $tsa_port =~ ^[0-9]+$ ]] || die "the timestamping authority did not start"
rm -f "$installer"
# Straight to loopback, whatever proxy the machine names.
(cd "$build/program" && unset http_proxy HTTP_PROXY https_proxy HTTPS_PROXY all_proxy ALL_PROXY &&
    LAUNCHER_SIGNING_PKCS12=$secrets/signer.p12 \
    LAUNCHER_SIGNING_PASSWORD_FILE=$secrets/password \
    LAUNCHER_SIGNING_TIMESTAMP_URL=http://127.0.0.1:$tsa_port/ cpack >"$build/timestamped.log" 2>&1) ||
    die "cpack failed with a timestamping authority ($build/timestamped.log)"
for file in "$installer" "$staged"; do
    osslsigncode verify -CAfile "$secrets/ca.pem" -TSA-CAfile "$secrets/tsa/tsa.pem" \
        -in "$file" >"$build/verify.log" 2>&1 ||
        die "osslsigncode refuses the timestamped ${file##*/} ($build/verify.log)"
    grep -q '^Timestamp Server Signature verification: ok' "$build/verify.log" ||
        die "${file##*/} carries no valid timestamp ($build/verify.log)"
    say "signature and timestamp accepted: ${file##*/}"
done
# The program, the uninstaller and the installer each asked for one.
answered=$(wc -l <"$secrets/tsa/requests.log")
((answered >= 3)) || die "the timestamping authority answered $answered queries, not 3"

say "packing with a wrong password"
printf 'not the password\n' >"$secrets/wrong"
rm -f "$installer"
if (cd "$build/program" && LAUNCHER_SIGNING_PKCS12=$secrets/signer.p12 \
    LAUNCHER_SIGNING_PASSWORD_FILE=$secrets/wrong cpack >"$build/wrong.log" 2>&1); then
    die "cpack succeeded with a wrong password ($build/wrong.log)"
fi
[[ ! -f $installer ]] || die "an installer was made with a wrong password"
say "the installer is packed, signed and verified; a wrong password stops cpack"
