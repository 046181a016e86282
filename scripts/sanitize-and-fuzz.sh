#!/usr/bin/env bash
# shellcheck source-path=SCRIPTDIR
# Looks for faults that named test cases miss, in the code that reads bytes
# from outside:
# 1. builds the whole tree in build-sanitize/ with clang under
#    AddressSanitizer and UndefinedBehaviorSanitizer and runs the tests
#    labelled "sanitized" (those that do not load Qt WebEngine);
# 2. builds the tests labelled "threads" (those with threads of the
#    project's own) in build-tsan/ under ThreadSanitizer and runs them;
# 3. builds the fuzz targets of fuzz/ in build-fuzz/ and runs each in turn on
#    its seed corpus and dictionary for a bounded time (30 s by default).
# Any finding fails the run; a fuzz finding prints its input (base64 and hex)
# and the commands that reproduce it. Installs its Debian packages first, as
# scripts/test.sh does.
#
# Usage: scripts/sanitize-and-fuzz.sh [--minutes N] [--tests-only | --fuzz-only]
#   --minutes N   fuzz each target for N minutes instead of 30 s
#
# Environment: LAUNCHER_SANITIZE_BUILD_DIR (default build-sanitize/),
# LAUNCHER_TSAN_BUILD_DIR (default build-tsan/),
# LAUNCHER_FUZZ_BUILD_DIR (default build-fuzz/; runs go to its runs/ folder),
# CTEST_PARALLEL_LEVEL (default 2), LAUNCHER_TEST_TIMEOUT (default 300).
set -euo pipefail

script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$script_dir/lib/common.sh"
source "$script_dir/lib/deps.sh"
source "$script_dir/lib/xvfb.sh"

sanitize_dir=${LAUNCHER_SANITIZE_BUILD_DIR:-$LAUNCHER_REPO_ROOT/build-sanitize}
tsan_dir=${LAUNCHER_TSAN_BUILD_DIR:-$LAUNCHER_REPO_ROOT/build-tsan}
fuzz_dir=${LAUNCHER_FUZZ_BUILD_DIR:-$LAUNCHER_REPO_ROOT/build-fuzz}
fuzz_sources=$LAUNCHER_REPO_ROOT/fuzz
suppressions=$LAUNCHER_REPO_ROOT/tests/sanitizers/lsan.supp

usage() {
    sed -n 's/^# \{0,1\}//; /^Usage:/,/^$/p' "${BASH_SOURCE[0]}" >&2
    exit 2
}

# configure_with_clang BUILD_DIR [CMAKE_ARGS...]
configure_with_clang() {
    local build_dir=$1
    shift
    cmake -S "$LAUNCHER_REPO_ROOT" -B "$build_dir" -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLAUNCHER_BUILD_BENCH=OFF "$@"
}

run_sanitized_tests() {
    # The whole tree, benchmarks included: so every source also compiles with
    # clang, which refuses some things that g++ lets through.
    configure_with_clang "$sanitize_dir" -DLAUNCHER_SANITIZE=address,undefined -DBUILD_TESTING=ON \
        -DLAUNCHER_BUILD_BENCH=ON
    cmake --build "$sanitize_dir" -j"$(nproc)"
    say "running the sanitized tests"
    ctest --test-dir "$sanitize_dir" -L sanitized --output-on-failure --no-tests=error \
        -j"${CTEST_PARALLEL_LEVEL:-2}" --timeout "${LAUNCHER_TEST_TIMEOUT:-300}"
}

run_thread_checked_tests() {
    # Only the tests' executables and what they link: the rest of the tree
    # has been compiled with clang just before.
    configure_with_clang "$tsan_dir" -DLAUNCHER_SANITIZE=thread -DBUILD_TESTING=ON
    cmake --build "$tsan_dir" -j"$(nproc)" --target thread_checked_tests
    say "running the tests with threads under ThreadSanitizer"
    ctest --test-dir "$tsan_dir" -L threads --output-on-failure --no-tests=error \
        -j"${CTEST_PARALLEL_LEVEL:-2}" --timeout "${LAUNCHER_TEST_TIMEOUT:-300}"
}

# report_finding NAME RUN_DIR: what was found, the input that found it and
# how to run that input again.
report_finding() {
    local name=$1 run_dir=$2 artifact
    grep -E -A30 'requirement broken|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error' \
        "$run_dir/log" | head -60 >&2 || tail -40 "$run_dir/log" >&2
    artifact=$(find "$run_dir/artifacts" -type f | head -n1)
    if [[ -z $artifact ]]; then
        say "fuzz_$name failed without saving an input; its log: $run_dir/log"
        return
    fi
    say "fuzz_$name: the input ($(stat -c %s "$artifact") bytes) is saved as $artifact"
    printf 'base64:\n' >&2
    base64 -w 76 "$artifact" >&2
    printf 'hex:\n' >&2
    od -An -tx1 -v "$artifact" | head -64 >&2
    cat >&2 <<EOF
To run it again, from the repository's root:
  cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DLAUNCHER_FUZZING=ON \\
      -DBUILD_TESTING=OFF -DLAUNCHER_BUILD_BENCH=OFF
  cmake --build build-fuzz --target fuzz_$name
  base64 -d > finding.bin <<'INPUT'
$(base64 -w 76 "$artifact")
INPUT
  LSAN_OPTIONS=suppressions=tests/sanitizers/lsan.supp build-fuzz/fuzz/fuzz_$name finding.bin
EOF
}

# fuzz_target NAME SECONDS: runs fuzz_NAME on its seeds for SECONDS seconds;
# new inputs go to a work corpus of its own, so that fuzz/corpus stays as
# committed.
fuzz_target() {
    local name=$1 seconds=$2
    local run_dir=$fuzz_dir/runs/$name
    local dictionary=$fuzz_sources/dict/$name.dict
    rm -rf "$run_dir/artifacts"
    mkdir -p "$run_dir/corpus" "$run_dir/artifacts"
    local options=(-max_total_time="$seconds" -timeout=60 -max_len=16384 -print_final_stats=1
        -artifact_prefix="$run_dir/artifacts/")
    [[ -f $dictionary ]] && options+=(-dict="$dictionary")
    local status=0
    LSAN_OPTIONS=suppressions=$suppressions \
        "$fuzz_dir/fuzz/fuzz_$name" "${options[@]}" \
        "$run_dir/corpus" "$fuzz_sources/corpus/$name" >"$run_dir/log" 2>&1 || status=$?
    local executions
    executions=$(awk '/stat::number_of_executed_units/ { print $2 }' "$run_dir/log")
    if ((status != 0)); then
        say "fuzz_$name: FINDING after ${executions:-?} executions"
        report_finding "$name" "$run_dir"
        return 1
    fi
    say "fuzz_$name: ${executions:-?} executions in $seconds s, nothing found"
}

run_fuzzers() {
    local seconds=$1
    configure_with_clang "$fuzz_dir" -DLAUNCHER_FUZZING=ON -DBUILD_TESTING=OFF
    cmake --build "$fuzz_dir" -j"$(nproc)" --target fuzzers
    local source name failed=()
    for source in "$fuzz_sources"/fuzz_*.cpp; do
        name=$(basename "$source" .cpp)
        name=${name#fuzz_}
        fuzz_target "$name" "$seconds" || failed+=("fuzz_$name")
    done
    if ((${#failed[@]} > 0)); then
        say "findings in: ${failed[*]}"
        return 1
    fi
}

main() {
    local seconds=30 tests=1 fuzz=1
    while (($# > 0)); do
        case $1 in
        --minutes)
            [[ ${2:-} =~ ^[0-9]+$ ]] || usage
            seconds=$(($2 * 60))
            shift 2
            ;;
        --tests-only) fuzz=0 && shift ;;
        --fuzz-only) tests=0 && shift ;;
        *) usage ;;
        esac
    done

    ensure_debian_packages
    ensure_debian_packages "${LAUNCHER_SANITIZER_PACKAGES[@]}"
    local status=0
    if ((tests)); then
        # A display for the tests that hand addresses to the desktop.
        start_xvfb
        run_sanitized_tests || status=1
        run_thread_checked_tests || status=1
    fi
    if ((fuzz)); then
        run_fuzzers "$seconds" || status=1
    fi
    exit "$status"
}

main "$@"
