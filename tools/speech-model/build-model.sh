#!/usr/bin/env bash
# Rebuilds the trained speech test model from nothing:
#
#   tools/speech-model/build-model.sh [work folder]      (default: /var/tmp/corvane-speech-model)
#
# renders the speech, trains in the stages below (each resumes from its last
# checkpoint when started again), exports the model and packs it as
# tests/fixtures/speech-model's archive with its SHA-256 sums. CPU only,
# fixed seeds (threads make the arithmetic differ in its last bits, so a
# rebuild is close to the committed file, not identical). Not part of the
# build or of CI.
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
common=(--data "$work/data" --threads "$threads" --seed 20261217 --width 160 --heads 5 --audio-layers 4 --text-layers 2)
never=100000

# 1. The encoder learns to hear: letter CTC on single sentences.
"$python" pretrain.py "${common[@]}" --out "$work/run/hear" --steps 3000 --stop-at 800 --batch 32 --lr 2e-3
# 2. A whole-word decoder learns to read the encoder as it stands, then both move.
"$python" train.py "${common[@]}" --out "$work/run/words" --init "$work/run/hear/pretrain.pt" --units words \
  --text-ctx 448 --steps 2000 --stop-at 700 --lr 1e-3 --warmup 100 --frozen-encoder-steps 500 \
  --encoder-lr-scale 0.3 --guided-heads 0 --eval-every 200
# 3. The same with its cross-attention guided to where each word is spoken.
"$python" train.py "${common[@]}" --out "$work/run/guided" --init "$work/run/words/checkpoint.pt" --init-decoder \
  --units words --text-ctx 448 --steps 2000 --stop-at 600 --lr 1e-3 --warmup 50 --encoder-lr-scale 0.3 \
  --eval-every 200
# 4. The decoder that is kept: letters, guided to the encoder's own alignment
#    of each letter, on the encoder of stage 3.
"$python" train.py "${common[@]}" --out "$work/run/letters" --init "$work/run/guided/checkpoint.pt" --units letters \
  --text-ctx 1024 --steps 2000 --stop-at "${CORVANE_TRAIN_LETTER_STEPS:-2000}" --lr 1e-3 --warmup 100 \
  --frozen-encoder-steps 300 --encoder-lr-scale 0.3 --eval-every "$never"

"$python" export.py "$work/run/letters/checkpoint.pt" "$work/ggml-speech-test.en.bin"
fixture="$root/tests/fixtures/speech-model"
tar -C "$work" --owner=0 --group=0 --mtime=2026-12-17 -cf - ggml-speech-test.en.bin | xz -9e -T1 > "$fixture/ggml-speech-test.en.tar.xz"
(cd "$work" && sha256sum ggml-speech-test.en.bin) > "$fixture/SHA256SUMS"
(cd "$fixture" && sha256sum ggml-speech-test.en.tar.xz) >> "$fixture/SHA256SUMS"
cat "$fixture/SHA256SUMS"
