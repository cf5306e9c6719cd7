#!/usr/bin/env bash
# Sets up, builds and starts Corvane.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
# The program, the helpers it starts and its icons; the tests are test.sh's.
CORVANE_BUILD_TARGETS="${CORVANE_BUILD_TARGETS:-corvane corvane-command-helper corvane-watch-helper corvane_icons}" \
  "$CORVANE_ROOT/scripts/setup.sh"
BUILD_DIR="${CORVANE_BUILD_DIR:-$CORVANE_ROOT/build}"
exec "$BUILD_DIR/src/Corvane/App/corvane" "$@"
