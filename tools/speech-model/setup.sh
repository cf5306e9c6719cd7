#!/usr/bin/env bash
# What the training tool needs, from Debian's packages: PyTorch and numpy for
# Debian's own Python, OpenBLAS (the BLAS alternative switches to it by
# itself; the reference BLAS makes a step about seven times slower),
# espeak-ng and sox for the speech, xz for the fixture.
set -euo pipefail
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends python3-torch python3-numpy libopenblas0-pthread \
  espeak-ng sox xz-utils >/dev/null
