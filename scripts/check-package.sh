#!/usr/bin/env bash
# Packs the Debian package from a built tree, for /usr whatever the tree was
# configured with, and checks it as a distribution would: lintian without
# errors (its warnings are printed). Usage: scripts/check-package.sh [build folder]
# Prints the package's path last; the package stays in <build>/package-check.
set -euo pipefail
BUILD_DIR="$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/../build}" && pwd)"
out="$BUILD_DIR/package-check"
rm -rf "$out"
mkdir -p "$out"
(cd "$BUILD_DIR" && cpack -G DEB -B "$out" -D CPACK_INSTALL_PREFIX=/usr -D CPACK_PACKAGING_INSTALL_PREFIX=/usr \
  >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log" >&2; exit 1; }
rm -rf "$out/_CPack_Packages"
deb="$(ls -1 "$out"/corvane_*.deb | tail -n 1)"
dpkg-deb --field "$deb" Package Version Architecture Installed-Size
# lintian leaves scratch files in TMPDIR: a folder of its own, removed after.
scratch="$(mktemp -d "$out/lintian-tmp.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
# lintian runs as root here only in a build machine's sandbox; it warns then.
TMPDIR="$scratch" lintian --fail-on error --allow-root --tag-display-limit 0 --display-level ">=warning" "$deb"
echo "$deb"
