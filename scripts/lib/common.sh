# shellcheck shell=bash
# Shared by the scripts in scripts/: the repository's root, messages, and a
# list of clean-up steps run once when the script exits, however it exits.
# Source it; do not run it.

# shellcheck disable=SC2034 # used by the scripts that source this file
LAUNCHER_REPO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

say() { printf '%s: %s\n' "${0##*/}" "$*" >&2; }
die() {
    say "$*"
    exit 1
}

# Clean-up steps, run in reverse order of registration (the last thing
# started is stopped first).
_cleanup_steps=()
add_cleanup() { _cleanup_steps+=("$*"); }
_run_cleanup() {
    local i
    for ((i = ${#_cleanup_steps[@]} - 1; i >= 0; i--)); do
        eval "${_cleanup_steps[i]}" || true
    done
    _cleanup_steps=()
}
trap _run_cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# stop_process PID: asks a process to end, waits for it (bounded), then
# forces it.
stop_process() {
    local pid=$1 tries
    kill -0 "$pid" 2>/dev/null || return 0
    kill -TERM "$pid" 2>/dev/null || true
    for ((tries = 0; tries < 50; tries++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

# Qt WebEngine's sandbox refuses to start as root; the launcher itself never
# turns it off, only these scripts do, and only for root.
allow_webengine_as_root() {
    if [[ $(id -u) -eq 0 ]]; then
        export QTWEBENGINE_DISABLE_SANDBOX=1
    fi
}
