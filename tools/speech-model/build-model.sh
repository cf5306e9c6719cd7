#!/usr/bin/env bash
# Rebuilds the trained speech test model from nothing:
#
#   tools/speech-model/build-model.sh [work folder]      (default: /var/tmp/corvane-speech-model)
#
# renders the speech, trains (resuming from the last checkpoint when started
# again), exports the model and packs it as tests/fixtures/speech-model's
# archive with its SHA-256 sums. CPU only, deterministic seeds; about 90
# minutes on four free cores. Not part of the build or of CI.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
work="${1:-/var/tmp/corvane-speech-model}"
threads="${CORVANE_TRAIN_THREADS:-4}"
# Debian's Python carries Debian's torch; another python3 earlier on PATH may not.
python=/usr/bin/python3
mkdir -p "$work/data" "$work/run"
"$here/setup.sh"
cd "$here"
if [ ! -f "$work/data/heldout.json" ]; then
  "$python" -c "import render; render.main('$work/data', 4000, 120, 3)"
fi
# Big tensors are reused rather than returned to the system after every step
# (page faults otherwise cost as much as the arithmetic), and BLAS gets the
# training's threads.
export GLIBC_TUNABLES=glibc.malloc.mmap_threshold=2147483647:glibc.malloc.trim_threshold=4294967295:glibc.malloc.top_pad=1073741824
export OPENBLAS_NUM_THREADS="$threads"
"$python" train.py --data "$work/data" --out "$work/run" --threads "$threads" \
  --batch 12 --steps 2500 --lr 1e-3 --ctc-weight 1.0 --width 160 --heads 5 --audio-layers 4 --text-layers 2 --seed 20261217
"$python" export.py "$work/run/checkpoint.pt" "$work/ggml-speech-test.en.bin"
fixture="$root/tests/fixtures/speech-model"
tar -C "$work" --owner=0 --group=0 --mtime=2026-12-17 -cf - ggml-speech-test.en.bin | xz -9e -T1 > "$fixture/ggml-speech-test.en.tar.xz"
(cd "$work" && sha256sum ggml-speech-test.en.bin) > "$fixture/SHA256SUMS"
(cd "$fixture" && sha256sum ggml-speech-test.en.tar.xz) >> "$fixture/SHA256SUMS"
cat "$fixture/SHA256SUMS"
