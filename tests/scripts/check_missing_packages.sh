#!/usr/bin/env bash
# The package check of scripts/lib/deps.sh: a package that dpkg has never
# heard of is reported missing (dpkg-query fails on it, which must not hide
# the answer), and installed ones are not, whatever their place in the list.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$repo/scripts/lib/common.sh"
source "$repo/scripts/lib/deps.sh"

unknown=launcher-test-no-such-package
expect() {
    local expected=$1 actual
    shift
    actual=$(missing_debian_packages "$@" | paste -sd ' ')
    if [[ $actual != "$expected" ]]; then
        printf 'FAIL: missing_debian_packages %s\n  expected: "%s"\n  got:      "%s"\n' \
            "$*" "$expected" "$actual" >&2
        exit 1
    fi
    printf 'PASS: missing_debian_packages %s -> "%s"\n' "$*" "$actual"
}

# dpkg and bash are installed on every Debian system.
expect "" dpkg bash
expect "$unknown" "$unknown"
expect "$unknown" dpkg "$unknown" bash
expect "$unknown" "$unknown" dpkg
expect "$unknown" "dpkg:$(dpkg --print-architecture)" "$unknown"
