# shellcheck shell=bash
# The demo community site on loopback and the launcher built against it.
# Source it after common.sh and build.sh; do not run it.

readonly DEMO_HTTPS_PORT=48443
readonly DEMO_HTTP_PORT=48080
DEMO_SITE_SCRIPT=$LAUNCHER_REPO_ROOT/scripts/demo-site/demo_site.py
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
