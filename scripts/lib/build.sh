# shellcheck shell=bash
# Configuring and building a build folder. Source it; do not run it.

# configure_and_build BUILD_DIR [CMAKE_ARGS...]: configures the project into
# BUILD_DIR with the given cache settings and builds it incrementally.
configure_and_build() {
    local build_dir=$1
    shift
    cmake -S "$LAUNCHER_REPO_ROOT" -B "$build_dir" "$@"
    cmake --build "$build_dir" -j"$(nproc)"
}
