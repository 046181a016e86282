# shellcheck shell=bash
# A virtual X display for headless machines. Source it; do not run it.

# start_xvfb: starts Xvfb on a free display, waits (bounded) until it
# accepts connections, exports DISPLAY and registers its stop.
start_xvfb() {
    local ready_file log_file
    ready_file=$(mktemp)
    log_file=$(mktemp)
    add_cleanup "rm -f '$ready_file' '$log_file'"

    # -displayfd: Xvfb picks a free display itself and writes its number
    # once it accepts connections. The screen holds the window at twice the
    # density (1436x760) too.
    Xvfb -displayfd 3 -screen 0 1920x1200x24 -noreset -nolisten tcp \
        3>"$ready_file" >"$log_file" 2>&1 &
    local pid=$!
    add_cleanup "stop_process $pid"

    local display='' tries
    for ((tries = 0; tries < 100; tries++)); do
        display=$(tr -dc '0-9' <"$ready_file")
        [[ -n $display ]] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if [[ -z $display ]] || ! xdpyinfo -display ":$display" >/dev/null 2>&1; then
        cat "$log_file" >&2
        die "Xvfb did not start"
    fi
    export DISPLAY=":$display"
    say "Xvfb running on display $DISPLAY"
}
