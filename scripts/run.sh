#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# Builds and opens a demo launcher: installs the missing Debian packages,
# starts a local demo community site (HTTPS on 127.0.0.1 with a certificate
# made now, sample news and status page) and a demo game server answering
# server queries on loopback, builds build-demo/ against them and
# opens that launcher; the site stops when the launcher closes. Without a
# display it runs the launcher under Xvfb, saves a screenshot of its window
# and stops it.
#
# The demo launcher keeps its news cache in <demo build dir>/cache, not in
# the user's own cache folder.
#
# Environment: LAUNCHER_DEMO_BUILD_DIR (default build-demo/),
# LAUNCHER_SCREENSHOT (where the headless screenshot goes, default
# <demo build dir>/launcher.png).
set -euo pipefail

script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$script_dir/lib/common.sh"
source "$script_dir/lib/deps.sh"
source "$script_dir/lib/build.sh"
source "$script_dir/lib/xvfb.sh"
source "$script_dir/lib/demo.sh"

build_dir=${LAUNCHER_DEMO_BUILD_DIR:-$LAUNCHER_REPO_ROOT/build-demo}
readonly WINDOW_TIMEOUT_SECONDS=60

# wait_for_window PID: prints the id of the first visible window of the
# process; gives up when the process ends or after WINDOW_TIMEOUT_SECONDS.
wait_for_window() {
    local pid=$1 deadline=$((SECONDS + WINDOW_TIMEOUT_SECONDS)) window
    while ((SECONDS < deadline)) && kill -0 "$pid" 2>/dev/null; do
        window=$(timeout 1 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null |
            head -n 1) || true
        if [[ -n $window ]]; then
            printf '%s\n' "$window"
            return 0
        fi
    done
    return 1
}

# screenshot_window WINDOW FILE: saves the window once its content has
# settled (two identical captures in a row, bounded in count).
screenshot_window() {
    local window=$1 file=$2 previous current tries
    previous=$(mktemp --suffix=.png)
    current=$(mktemp --suffix=.png)
    add_cleanup "rm -f '$previous' '$current'"
    import -window "$window" "$previous"
    for ((tries = 0; tries < 20; tries++)); do
        sleep 0.5
        import -window "$window" "$current"
        if compare -metric AE "$previous" "$current" null: 2>/dev/null; then
            break
        fi
        cp "$current" "$previous"
    done
    cp "$current" "$file"
}

# open_headless EXECUTABLE: runs the launcher on a virtual display, saves a
# screenshot of its window, then stops it.
open_headless() {
    local executable=$1
    local screenshot=${LAUNCHER_SCREENSHOT:-$build_dir/launcher.png}
    start_xvfb
    "$executable" &
    local pid=$!
    add_cleanup "stop_process $pid"

    local window
    window=$(wait_for_window "$pid") || true
    if [[ -z $window ]]; then
        kill -0 "$pid" 2>/dev/null || die "the launcher ended before showing its window"
        die "no launcher window within ${WINDOW_TIMEOUT_SECONDS} s"
    fi
    screenshot_window "$window" "$screenshot"
    say "no display: ran the launcher under Xvfb; screenshot of its window: $screenshot"
    stop_process "$pid"
}

# open_launcher EXECUTABLE: opens the launcher on the user's display, or
# headless when there is none.
open_launcher() {
    local executable=$1
    [[ -x $executable ]] || die "$executable was not built"
    allow_webengine_as_root
    # The demo's news cache stays with the demo build, so the user's own
    # launcher still compares its next news with the real ones.
    export XDG_CACHE_HOME=$build_dir/cache
    if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
        "$executable"
    else
        open_headless "$executable"
    fi
}

main() {
    ensure_debian_packages
    build_demo_launcher "$build_dir"
    start_demo_site "$build_dir"
    start_demo_game_server "$build_dir"
    open_launcher "$build_dir/$DEMO_LAUNCHER_EXECUTABLE"
}

main "$@"
