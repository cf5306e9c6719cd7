#!/usr/bin/env bash
# Proves that the package's Depends are complete and that it leaves nothing
# behind: makes a fresh Debian 12 root with debootstrap (from the machine's
# own Debian mirror), installs the .deb there with apt (which brings exactly
# what Depends names), runs `corvane --version` and `--help` inside it,
# starts the program itself (the demo, on Qt's offscreen platform, for a
# while: a missing library or QML module ends it at once), then purges the
# package and checks that none of its files is left. Needs root.
#   scripts/check-package-install.sh [corvane_*.deb]   (default: the one check-package.sh made)
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
deb="${1:-$(ls -1 "$CORVANE_ROOT"/build/package-check/corvane_*.deb 2>/dev/null | tail -n 1)}"
if [ -z "$deb" ] || [ ! -f "$deb" ]; then
  echo "error: no package; run scripts/check-package.sh first or name a .deb" >&2
  exit 2
fi
deb="$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")"
command -v debootstrap >/dev/null || as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap
mirror="$(sed -n 's/^URIs: *\(http[^ ]*debian\)$/\1/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)"
mirror="${mirror:-http://deb.debian.org/debian}"
root="$(mktemp -d /tmp/corvane-root.XXXXXX)"
cleanup() {
  for mount in dev/pts proc dev; do as_root umount -l "$root/$mount" 2>/dev/null || true; done
  as_root rm -rf "$root" "$root.log"
}
trap cleanup EXIT
in_root() { as_root chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

log "A fresh Debian 12 root from $mirror"
as_root debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.log" 2>&1 || { tail -20 "$root.log" >&2; exit 1; }
as_root mount -t proc proc "$root/proc"
as_root mount --bind /dev "$root/dev"
# apt's terminal log wants a pseudo-terminal: a devpts of the root's own.
as_root mount -t devpts devpts "$root/dev/pts" 2>/dev/null || true
as_root cp "$deb" "$root/tmp/"
package="/tmp/$(basename "$deb")"

log "Installing $(basename "$deb") with what its Depends bring"
if ! in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$package" >"$root.log" 2>&1; then
  tail -30 "$root.log" >&2
  exit 1
fi
in_root dpkg-query -W -f='${Package} ${Version} ${Installed-Size} KiB installed\n' corvane

log "Running it there"
in_root corvane --version
in_root corvane --help | head -n 3
if in_root sh -c 'ldd /usr/bin/corvane /usr/libexec/corvane/* | grep "not found"'; then
  echo "error: missing libraries" >&2
  exit 1
fi
# The window itself, on no display: started, it stays up until told to end
# (timeout's 124); a library, plugin or QML module missing ends it at once.
status=0
in_root env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/tmp timeout 30 corvane --demo >"$root.log" 2>&1 || status=$?
# Nor may it miss what the package carries for it (its build information).
if [ "$status" -ne 124 ] \
  || grep -Eq "cannot show its window|is not installed|Could not load the Qt platform plugin|identity injection is misconfigured" \
    "$root.log"; then
  echo "error: the program did not stay up (status $status):" >&2
  tail -30 "$root.log" >&2
  exit 1
fi
grep -m1 "Application icon from /usr/share/icons" "$root.log" || { echo "error: the installed icon was not found" >&2; exit 1; }
echo "corvane --demo ran 30 s and was ended by timeout"

log "Purging it"
in_root dpkg-query -L corvane >"$root.files"
in_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq corvane >/dev/null
if in_root dpkg-query -W -f='${db:Status-Status}' corvane 2>/dev/null | grep -qx installed; then
  echo "error: corvane is still installed" >&2
  exit 1
fi
left=0
while IFS= read -r file; do
  # Folders that other packages share (/usr, /usr/share/icons, ...) stay.
  if [ -e "$root$file" ] && [ ! -d "$root$file" ]; then
    echo "left behind: $file" >&2
    left=1
  fi
done <"$root.files"
rm -f "$root.files"
[ "$left" -eq 0 ] || exit 1
log "The package installs, runs and is removed without a trace in a fresh root"
