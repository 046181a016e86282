#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# Usage: scripts/fresh-machine.sh [--suite trixie|bookworm] [COMMAND...]
#
# Runs a command (default: the test command, scripts/test.sh) in a clean
# clone of the committed HEAD, inside a minimal Debian root made afresh with
# mmdebstrap (variant apt, plus ca-certificates and git): no compiler, no Qt,
# no python3, no fonts. That is what a new user's machine looks like, so an
# install step, package or font that the scripts forget fails here, even
# where it passes on a machine that has been used before. The root is
# Debian 13 (trixie) by default, Debian 12 (bookworm) with --suite bookworm
# (13 and 12 are taken too).
#
# Needs root (to make the root and chroot into it) and a Debian mirror in
# this machine's apt sources (it stops, saying so, when they name none);
# installs mmdebstrap when it is missing.
# Uncommitted changes are not included. Exits with the command's status.
#
# Environment: LAUNCHER_FRESH_ROOT_PARENT (where the root is made, default
# /var/tmp), CTEST_PARALLEL_LEVEL and LAUNCHER_TEST_TIMEOUT (passed through).
set -euo pipefail

script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$script_dir/lib/common.sh"

# debian_mirror SUITE: the Debian mirror that this machine's apt sources
# use: the first URI of a deb822 stanza (sources.list.d/*.sources) or of a
# one-line "deb" entry (sources.list, sources.list.d/*.list) that names
# SUITE, else the first that names another of Debian's releases (a mirror of
# the archive holds them all; the security and updates suites are not
# mirrors of it). Prints nothing when there is none.
debian_mirror() {
    local suite=$1
    local files=() file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
        /etc/apt/sources.list.d/*.sources; do
        [[ -r $file ]] && files+=("$file")
    done
    ((${#files[@]} > 0)) || return 0
    awk -v suite="$suite" '
        function names_release(list, n, words, i) {
            n = split(list, words, " ")
            for (i = 1; i <= n; i++)
                if (words[i] ~ /^(buster|bullseye|bookworm|trixie|forky|oldstable|stable|testing)$/)
                    return 1
            return 0
        }
        function take(candidate, list) {
            if ((" " list " ") ~ (" " suite " ") && exact == "") exact = candidate
            if (names_release(list) && other == "") other = candidate
        }
        function stanza_end() {
            if (types ~ /(^| )deb( |$)/ && uri != "") take(uri, suites)
            types = ""; suites = ""; uri = ""
        }
        FNR == 1 { stanza_end() }
        /^[ \t]*#/ { next }
        FILENAME ~ /\.sources$/ {
            if ($0 ~ /^[ \t]*$/) { stanza_end(); next }
            if ($1 == "Types:") { $1 = ""; types = substr($0, 2) }
            if ($1 == "Suites:") { $1 = ""; suites = substr($0, 2) }
            if ($1 == "URIs:") uri = $2
            next
        }
        $1 == "deb" {
            i = 2
            if ($i ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
            take($i, $(i + 1))
        }
        END {
            stanza_end()
            if (exact != "") print exact; else if (other != "") print other
        }
    ' "${files[@]}"
}

ensure_mmdebstrap() {
    command -v mmdebstrap >/dev/null && return 0
    say "installing mmdebstrap"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends mmdebstrap
}

# run_in_root ROOT COMMAND: runs COMMAND in the project's clone inside ROOT,
# with this machine's /proc, /dev and /sys, a fresh /tmp and a reset
# environment. The mounts live in a private mount namespace, so they vanish
# with it.
run_in_root() {
    local root=$1 command=$2
    # shellcheck disable=SC2016 # expanded by the inner shell
    unshare --mount --propagation private bash -c '
        set -e
        root=$1 command=$2
        mount -t proc proc "$root/proc"
        mount --rbind /dev "$root/dev"
        mount --rbind /sys "$root/sys"
        mount -t tmpfs tmpfs "$root/tmp"
        exec chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
            PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
            ${CI:+CI=$CI} \
            ${CTEST_PARALLEL_LEVEL:+CTEST_PARALLEL_LEVEL=$CTEST_PARALLEL_LEVEL} \
            ${LAUNCHER_TEST_TIMEOUT:+LAUNCHER_TEST_TIMEOUT=$LAUNCHER_TEST_TIMEOUT} \
            bash -c "cd /root/project && $command"
    ' fresh-machine "$root" "$command"
}

main() {
    [[ $(id -u) -eq 0 ]] || die "this needs root: it makes a Debian root and runs in it"
    local suite=trixie
    if [[ ${1:-} == --suite ]]; then
        case ${2:-} in
        trixie | 13) suite=trixie ;;
        bookworm | 12) suite=bookworm ;;
        *) die "--suite takes trixie (Debian 13) or bookworm (Debian 12)" ;;
        esac
        shift 2
    fi
    local release=13
    [[ $suite == bookworm ]] && release=12
    (($# > 0)) || set -- scripts/test.sh
    local repo
    repo=$(git -C "$LAUNCHER_REPO_ROOT" rev-parse --show-toplevel)
    if [[ -n $(git -C "$repo" status --porcelain --untracked-files=no) ]]; then
        say "note: uncommitted changes are not included"
    fi
    ensure_mmdebstrap

    local root
    root=$(mktemp -d "${LAUNCHER_FRESH_ROOT_PARENT:-/var/tmp}/launcher-fresh.XXXXXX")
    add_cleanup "rm -rf --one-file-system '$root'"
    local mirror
    mirror=$(debian_mirror "$suite")
    [[ -n $mirror ]] || die "this machine's apt sources name no Debian mirror" \
        "(a \"deb\" entry in /etc/apt/sources.list or a stanza in" \
        "/etc/apt/sources.list.d/*.sources); add one, then try again"
    say "making a minimal Debian $release ($suite) root in $root from $mirror"
    mmdebstrap --quiet --variant=apt --include=ca-certificates,git \
        "$suite" "$root" "$mirror"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    git clone --quiet --no-hardlinks "$repo" "$root/root/project"
    say "cloned $(git -C "$repo" rev-parse --short HEAD); running: $*"

    local status=0
    run_in_root "$root" "$(printf '%q ' "$@")" || status=$?
    say "'$*' exited with $status in the fresh Debian $release root"
    exit "$status"
}

main "$@"
