#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# Runs every test: installs the missing Debian packages, configures and
# builds build/, starts a virtual display for the tests that need one, runs
# CTest, stops the display. Exits with CTest's status.
#
# Environment: LAUNCHER_BUILD_DIR (default build/), CTEST_PARALLEL_LEVEL
# (default 2), LAUNCHER_TEST_TIMEOUT (seconds per test, default 300).
set -euo pipefail

script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$script_dir/lib/common.sh"
source "$script_dir/lib/deps.sh"
source "$script_dir/lib/build.sh"
source "$script_dir/lib/xvfb.sh"
source "$script_dir/lib/demo.sh"

build_dir=${LAUNCHER_BUILD_DIR:-$LAUNCHER_REPO_ROOT/build}
demo_dir=${LAUNCHER_DEMO_BUILD_DIR:-$LAUNCHER_REPO_ROOT/build-demo}

run_tests() {
    ctest --test-dir "$build_dir" --output-on-failure --no-tests=error \
        -j"${CTEST_PARALLEL_LEVEL:-2}" --timeout "${LAUNCHER_TEST_TIMEOUT:-300}"
}

main() {
    ensure_debian_packages
    # The end-to-end tests drive an installed launcher built against the
    # demo site; each test starts the site with the news it needs.
    build_demo_launcher "$demo_dir"
    configure_and_build "$build_dir" -DBUILD_TESTING=ON -DLAUNCHER_E2E_DEMO_DIR="$demo_dir"
    start_xvfb
    allow_webengine_as_root
    local status=0
    run_tests || status=$?
    exit "$status"
}

main "$@"
