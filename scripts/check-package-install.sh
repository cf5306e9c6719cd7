#!/usr/bin/env bash
# Proves that the package's Depends are complete: makes a fresh Debian 12
# root with debootstrap (from the machine's own Debian mirror), installs the
# .deb there with apt (which brings exactly what Depends names) and runs
# `corvane --version` and `corvane --help` inside it. Needs root.
#   scripts/check-package-install.sh [corvane_*.deb]   (default: the one check-package.sh made)
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
deb="${1:-$(ls -1 "$CORVANE_ROOT"/build/package-check/corvane_*.deb 2>/dev/null | tail -n 1)}"
if [ -z "$deb" ] || [ ! -f "$deb" ]; then
  echo "error: no package; run scripts/check-package.sh first or name a .deb" >&2
  exit 2
fi
command -v debootstrap >/dev/null || as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap
mirror="$(sed -n 's/^URIs: *\(http[^ ]*debian\)$/\1/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)"
mirror="${mirror:-http://deb.debian.org/debian}"
root="$(mktemp -d /tmp/corvane-root.XXXXXX)"
cleanup() {
  for mount in proc dev; do as_root umount -l "$root/$mount" 2>/dev/null || true; done
  as_root rm -rf "$root"
}
trap cleanup EXIT
log "A fresh Debian 12 root from $mirror"
as_root debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.log" 2>&1 || { tail -20 "$root.log" >&2; exit 1; }
rm -f "$root.log"
as_root mount -t proc proc "$root/proc"
as_root mount --bind /dev "$root/dev"
as_root cp "$deb" "$root/tmp/"
log "Installing $(basename "$deb") with what its Depends bring"
as_root chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "/tmp/$(basename "$deb")" >/dev/null
log "Running it there"
as_root chroot "$root" corvane --version
as_root chroot "$root" corvane --help | head -n 3
as_root chroot "$root" sh -c 'ldd /usr/bin/corvane | grep "not found"' && { echo "error: missing libraries" >&2; exit 1; }
log "The package installs and runs in a fresh root"
