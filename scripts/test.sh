#!/usr/bin/env bash
# Sets up, builds and runs every Corvane test. Extra arguments go to ctest
# (for example: scripts/test.sh -L Persistence).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
# A build folder configured here gets line tables only: backtraces keep their
# files and lines, and the test programs link in a fraction of the time.
export CORVANE_DEBUG_INFO="${CORVANE_DEBUG_INFO:-lines}"
# Each step's wall and processor time (user + system, children included), so
# that a log from a machine with few cores shows where its time went.
TIMEFORMAT='==> %R s wall, %U s user, %S s system'
log "Set-up and build"
time "$CORVANE_ROOT/scripts/setup.sh"
BUILD_DIR="${CORVANE_BUILD_DIR:-$CORVANE_ROOT/build}"
# The speech models and voices the tests decode and speak with, fetched by
# name once per machine; the variables that say where reach every test. A
# failed fetch leaves them unset: the tests that need them then fail and say
# so, the others still run.
source "$CORVANE_ROOT/scripts/test-models.sh"
fetch_test_models || true

# A checking build's tests run with the sanitizers' options.
source "$CORVANE_ROOT/scripts/sanitizers.sh"
use_sanitizer_options "$BUILD_DIR"

source "$CORVANE_ROOT/scripts/test-services.sh"
# Every process the run starts inherits this mark, so that what it left
# behind can be found once it is over.
mark_test_run
trap 'stop_test_services; [ -z "${RUN_TMPDIR:-}" ] || rm -rf "$RUN_TMPDIR"' EXIT
start_test_services
share_renderer_shader_cache
# After the services, so that only what the tests make lands in it.
make_run_temporary_folder

cd "$BUILD_DIR"
# The tests that drive a desktop of their own take one of these slots each
# (cmake/CorvaneTargets.cmake): one per core, and at least four. Much of a
# desktop test is waiting (speech played in real time, a window to appear):
# on two cores, four at once ran all of them without a failed try in about
# half the time of two at once, each one only an eighth slower.
cores="$(nproc)"
desktops="${CORVANE_TEST_DESKTOPS:-$((cores < 4 ? 4 : cores))}"
# Twice as many tests as cores: many of them wait on audio played in real
# time or on another process rather than compute, and the suite is meant to
# pass under that load. And two more than there are desktops, so that other
# tests run beside the desktop tests (the long readings first): on two cores
# four desktop tests alone left the processors idle a sixth of the time.
jobs="${CORVANE_TEST_JOBS:-$((2 * cores > desktops + 2 ? 2 * cores : desktops + 2))}"
resources="$TEST_SERVICES_DIR/resources.json"
printf '{"version":{"major":1,"minor":0},"local":[{"desktops":[{"id":"0","slots":%d}]}]}\n' "$desktops" >"$resources"
# A test that fails is run once more: the tests that drive the real program
# under the suite's load still fail at random now and then (each run prints
# its failures, so a test that needed the second try shows in the log).
tries="${CORVANE_TEST_TRIES:-2}"
status=0
log "Tests"
time ctest --output-on-failure --timeout 300 -j "$jobs" --resource-spec-file "$resources" \
  --repeat "until-pass:$tries" "$@" || status=$?

stop_test_services
trap - EXIT
# A test owns everything it starts (its desktop, the program under test and
# its helpers), however it ended: a process of the run still there now is a
# fault, and fails the run. So is a file it left in the run's temporary folder.
check_nothing_left_behind || status=1
check_no_temporary_files_left || status=1
exit "$status"
