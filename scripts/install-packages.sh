#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/packages.txt. Safe to run again:
# it only calls apt when something is missing.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

mapfile -t wanted < <(grep -v -E '^\s*(#|$)' "$CORVANE_ROOT/scripts/packages.txt")
missing=()
for pkg in "${wanted[@]}"; do
  # Node.js may come from elsewhere than Debian; any working npm will do.
  if { [ "$pkg" = nodejs ] || [ "$pkg" = npm ]; } && command -v npm >/dev/null 2>&1; then
    continue
  fi
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  log "Debian packages: all present"
  exit 0
fi

log "Installing Debian packages: ${missing[*]}"
as_root apt-get update -qq
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
