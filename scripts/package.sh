#!/usr/bin/env bash
# Builds the Debian package and proves it runs: sets up and builds what the
# package holds in build/ (as setup.sh does) configured for /usr, packs it
# with CPack and checks it with lintian (scripts/check-package.sh), unpacks
# the .deb into a fresh root and runs the installed-program test on what it
# unpacked (under the test services, as scripts/test.sh runs tests). The .deb
# lands in build/package-check/ and its path is printed last. Its dependencies are Debian's
# package names (dpkg-shlibdeps for the linked libraries, the Qt Quick modules
# named in cmake/CorvanePackage.cmake).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# What the package holds, and the installed-program test; no other tests.
export CORVANE_BUILD_TARGETS="${CORVANE_BUILD_TARGETS:-corvane corvane-command-helper corvane-watch-helper corvane_icons corvane_man_page corvane_package_doc test_app}"
"$CORVANE_ROOT/scripts/setup.sh"
BUILD_DIR="${CORVANE_BUILD_DIR:-$CORVANE_ROOT/build}"
# The installed-program test below looks for the program under /usr.
cmake -S "$CORVANE_ROOT" -B "$BUILD_DIR" -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
targets=()
for target in $CORVANE_BUILD_TARGETS; do targets+=(--target "$target"); done
cmake --build "$BUILD_DIR" --parallel "${CORVANE_BUILD_JOBS:-$(nproc)}" "${targets[@]}"

log "Packing and checking with lintian"
deb="$("$CORVANE_ROOT/scripts/check-package.sh" "$BUILD_DIR" | tail -n 1)"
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
