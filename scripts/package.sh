#!/usr/bin/env bash
# Builds the Debian package: sets up and builds the tree in build/ (as
# setup.sh does), installs it under /usr and packs it with CPack. The .deb
# lands in build/ and its path is printed last. Its dependencies are Debian's
# package names (dpkg-shlibdeps for the linked libraries, the Qt Quick modules
# named in cmake/CorvanePackage.cmake).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$CORVANE_ROOT/scripts/setup.sh"
BUILD_DIR="${CORVANE_BUILD_DIR:-$CORVANE_ROOT/build}"
# The package installs under /usr; the D-Bus service file names that path.
cmake -S "$CORVANE_ROOT" -B "$BUILD_DIR" -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$BUILD_DIR" --parallel "${CORVANE_BUILD_JOBS:-$(nproc)}" --target corvane corvane-command-helper \
  corvane-watch-helper corvane_icons
log "Packing"
(cd "$BUILD_DIR" && cpack -G DEB)
ls -1 "$BUILD_DIR"/corvane_*.deb | tail -n 1
