#!/usr/bin/env bash
# Sets up, builds and starts Corvane.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
"$CORVANE_ROOT/scripts/setup.sh"
BUILD_DIR="${CORVANE_BUILD_DIR:-$CORVANE_ROOT/build}"
exec "$BUILD_DIR/src/Corvane/App/corvane" "$@"
