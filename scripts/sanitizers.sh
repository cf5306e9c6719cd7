#!/usr/bin/env bash
# Sourced by the scripts that run tests: when the build folder is a checking
# build (configured with -DCORVANE_SANITIZERS=address,undefined), exports the
# sanitizers' run-time options for everything the tests start.
#
#   source scripts/sanitizers.sh && use_sanitizer_options "$BUILD_DIR"
#
# A run stops at the first fault it finds, with its stack: a fault report is
# a failed test (the program tests look for one in the program's output),
# never a line lost among others. Leaks are not looked for: most of what is
# left at exit belongs to Qt, its plugins and the desktop libraries under them
# (fonts, D-Bus, GL), which are not built with the instrumentation, and their
# stacks cannot be told apart from ours reliably. Set ASAN_OPTIONS yourself
# (detect_leaks=1) to look. Options already in the environment are kept.

use_sanitizer_options() {
  local cache="${1:?build folder}/CMakeCache.txt"
  local sanitizers
  sanitizers="$(sed -n 's/^CORVANE_SANITIZERS:STRING=//p' "$cache" 2>/dev/null || true)"
  [ -n "$sanitizers" ] || return 0
  export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=0:print_summary=1}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1:report_error_type=1}"
}
