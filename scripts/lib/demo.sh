# shellcheck shell=bash
# The demo community site on loopback and the launcher built against it.
# Source it after common.sh and build.sh; do not run it.

readonly DEMO_HTTPS_PORT=48443
readonly DEMO_HTTP_PORT=48080
# The demo game server: joined at 127.0.0.1:27015 (where nothing plays),
# asked for its state over UDP on another port, as some games do.
readonly DEMO_GAME_SERVER=127.0.0.1:27015
readonly DEMO_GAME_QUERY_PORT=48027
DEMO_SITE_SCRIPT=$LAUNCHER_REPO_ROOT/scripts/demo-site/demo_site.py
DEMO_GAME_SERVER_SCRIPT=$LAUNCHER_REPO_ROOT/scripts/demo-site/demo_game_server.py
# The demo launcher, once installed, relative to its build folder. On Linux
# the executable bears the package's name (cmake/Branding.cmake).
# shellcheck disable=SC2034 # used by the scripts that source this file
DEMO_LAUNCHER_EXECUTABLE=install/games/tolvern-launcher

# build_demo_launcher DEMO_BUILD_DIR: builds and installs, into
# DEMO_BUILD_DIR/install, a launcher whose community site is the demo site
# and which trusts the demo site's certificate authority. The authority is
# made anew each time the site starts; its path stays DEMO_BUILD_DIR/site/ca.pem.
build_demo_launcher() {
    local demo_dir=$1
    python3 "$DEMO_SITE_SCRIPT" --state-dir "$demo_dir/site" --certificates-only
    configure_and_build "$demo_dir" \
        -DLAUNCHER_COMMUNITY_HOST="127.0.0.1:$DEMO_HTTPS_PORT" \
        -DLAUNCHER_PROBE_URL="http://127.0.0.1:$DEMO_HTTP_PORT/" \
        -DLAUNCHER_GAME_SERVER="$DEMO_GAME_SERVER" \
        -DLAUNCHER_GAME_QUERY_PORT="$DEMO_GAME_QUERY_PORT" \
        -DLAUNCHER_CA_FILE="$demo_dir/site/ca.pem" \
        -DBUILD_TESTING=OFF -DLAUNCHER_BUILD_BENCH=ON
    cmake --install "$demo_dir" --prefix "$demo_dir/install" >/dev/null
}

# start_demo_site DEMO_BUILD_DIR: serves the sample news and status page
# until the script exits.
start_demo_site() {
    local demo_dir=$1
    python3 "$DEMO_SITE_SCRIPT" --state-dir "$demo_dir/site" \
        --https-port "$DEMO_HTTPS_PORT" --http-port "$DEMO_HTTP_PORT" &
    local pid=$!
    add_cleanup "stop_process $pid"
    local tries
    for ((tries = 0; tries < 100; tries++)); do
        if (echo >"/dev/tcp/127.0.0.1/$DEMO_HTTPS_PORT") 2>/dev/null &&
            (echo >"/dev/tcp/127.0.0.1/$DEMO_HTTP_PORT") 2>/dev/null; then
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    die "the demo site did not start (ports $DEMO_HTTPS_PORT and $DEMO_HTTP_PORT must be free)"
}

# start_demo_game_server DEMO_BUILD_DIR: answers server queries on the
# demo's query port until the script exits.
start_demo_game_server() {
    local ready=$1/site/game-server.ready
    rm -f "$ready"
    python3 "$DEMO_GAME_SERVER_SCRIPT" --port "$DEMO_GAME_QUERY_PORT" \
        --game-port "${DEMO_GAME_SERVER##*:}" --ready-file "$ready" >/dev/null &
    local pid=$!
    add_cleanup "stop_process $pid"
    local tries
    for ((tries = 0; tries < 100; tries++)); do
        [[ -e $ready ]] && return 0
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    die "the demo game server did not start (UDP port $DEMO_GAME_QUERY_PORT must be free)"
}
