#!/usr/bin/env bash
# Sets up, builds and runs every Corvane test. Extra arguments go to ctest
# (for example: scripts/test.sh -L Persistence).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
# A build folder configured here gets line tables only: backtraces keep their
# files and lines, and the test programs link in a fraction of the time.
export CORVANE_DEBUG_INFO="${CORVANE_DEBUG_INFO:-lines}"
"$CORVANE_ROOT/scripts/setup.sh"
BUILD_DIR="${CORVANE_BUILD_DIR:-$CORVANE_ROOT/build}"

source "$CORVANE_ROOT/scripts/test-services.sh"
trap stop_test_services EXIT
start_test_services

cd "$BUILD_DIR"
# Twice as many tests as cores: many of them wait on audio played in real
# time or on another process rather than compute, and the suite is meant to
# pass under that load.
jobs="${CORVANE_TEST_JOBS:-$((2 * $(nproc)))}"
ctest --output-on-failure --timeout 300 -j "$jobs" "$@"
