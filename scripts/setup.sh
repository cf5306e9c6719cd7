#!/usr/bin/env bash
# Sets up a Debian 12 machine for building Corvane: packages, third-party
# sources, then a configured and built tree in build/.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$CORVANE_ROOT/scripts/install-packages.sh"
"$CORVANE_ROOT/scripts/fetch-third-party.sh"

BUILD_DIR="${CORVANE_BUILD_DIR:-$CORVANE_ROOT/build}"
export CCACHE_BASEDIR="$CORVANE_ROOT"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-10G}"
# Share cache hits between checkouts in other folders (worktrees, CI clones).
export CCACHE_NOHASHDIR=1
# CORVANE_DEBUG_INFO (full, lines or none) and CORVANE_SANITIZERS (e.g.
# address,undefined: a checking build, in a folder of its own through
# CORVANE_BUILD_DIR) are read when the build folder is first configured; the
# folder keeps them (change them with cmake -D...).
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  log "Configuring $BUILD_DIR"
  cmake -S "$CORVANE_ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${CORVANE_BUILD_TYPE:-RelWithDebInfo}" \
    -DCORVANE_DEBUG_INFO="${CORVANE_DEBUG_INFO:-full}" -DCORVANE_SANITIZERS="${CORVANE_SANITIZERS:-}"
fi
# CORVANE_BUILD_TARGETS (space-separated) builds only those, and what they need.
targets=()
for target in ${CORVANE_BUILD_TARGETS:-}; do
  targets+=(--target "$target")
done
log "Building${CORVANE_BUILD_TARGETS:+ $CORVANE_BUILD_TARGETS}"
cmake --build "$BUILD_DIR" --parallel "${CORVANE_BUILD_JOBS:-$(nproc)}" "${targets[@]}"
