#!/usr/bin/env bash
# Builds the Debian package and proves it runs: sets up and builds the tree in
# build/ (as setup.sh does) configured for /usr, packs it with CPack, unpacks
# the .deb into a fresh root and runs the installed-program test on what it
# unpacked (under the test services, as scripts/test.sh runs tests). The .deb
# lands in build/ and its path is printed last. Its dependencies are Debian's
# package names (dpkg-shlibdeps for the linked libraries, the Qt Quick modules
# named in cmake/CorvanePackage.cmake).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$CORVANE_ROOT/scripts/setup.sh"
BUILD_DIR="${CORVANE_BUILD_DIR:-$CORVANE_ROOT/build}"
# The package installs under /usr; the D-Bus service file names that path.
cmake -S "$CORVANE_ROOT" -B "$BUILD_DIR" -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$BUILD_DIR" --parallel "${CORVANE_BUILD_JOBS:-$(nproc)}"

log "Packing"
rm -f "$BUILD_DIR"/corvane_*.deb
(cd "$BUILD_DIR" && cpack -G DEB >/dev/null)
deb="$(ls -1 "$BUILD_DIR"/corvane_*.deb | tail -n 1)"
dpkg-deb --field "$deb" Package Version Architecture Depends

log "Running the packed program"
root="$(mktemp -d /tmp/corvane-package.XXXXXX)"
dpkg-deb --extract "$deb" "$root"
source "$CORVANE_ROOT/scripts/test-services.sh"
trap 'stop_test_services; rm -rf "$root"' EXIT
start_test_services
(cd "$BUILD_DIR" && CORVANE_INSTALLED_ROOT="$root" ctest --output-on-failure --timeout 300 \
  -R '^InstalledProgram\.RunsFromItsRoot')

echo "$deb"
