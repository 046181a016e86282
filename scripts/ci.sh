#!/usr/bin/env bash
# What continuous integration runs on every change, inside a fresh Debian 13
# root (see .ci/run): the README's test command, then the checks that go
# beyond the test suite, each a script of its own that can be run by hand.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

scripts/test.sh
# The tests under AddressSanitizer and UndefinedBehaviorSanitizer, and 30 s of
# fuzzing for each parser of outside bytes.
scripts/sanitize-and-fuzz.sh
# Every source compiled for Windows as a syntax and type check, with the
# SDK's min/max macros.
scripts/windows-check.sh
# The Windows installer packed and signed with a throwaway certificate, on a
# small program (no Qt needed).
scripts/windows-installer-check.sh
