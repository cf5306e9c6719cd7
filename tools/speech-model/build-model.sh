#!/usr/bin/env bash
# Rebuilds the trained speech test model from nothing:
#
#   tools/speech-model/build-model.sh [work folder]      (default: /var/tmp/corvane-speech-model)
#
# renders the speech, trains in the stages below (each resumes from its last
# checkpoint when started again), exports the model and packs it as
# tests/fixtures/speech-model's archive with its SHA-256 sums. Stages 1-6
# make the two-block model that reads one sentence at a time; stages 7-10
# grow its decoder and teach it whole windows of several sentences, and
# that is the model that is kept. CPU only,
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
# 4. Where each word of every clip is spoken, from the encoder's letter CTC.
[ -f "$work/data/train.words.json" ] || "$python" align.py --data "$work/data" --checkpoint "$work/run/guided/checkpoint.pt" \
  --threads "$threads"
# 5. One segment per word: each word follows the stamp of where it starts,
#    a quarter of the short windows padded to 30 s as the library feeds them.
"$python" train.py "${common[@]}" --out "$work/run/wordseg" --init "$work/run/guided/checkpoint.pt" --init-decoder \
  --units words --text-ctx 448 --word-segments --padded-short 0.25 --full-every 4 --full-batch 3 --steps 1500 \
  --stop-at 400 --lr 1e-3 --warmup 50 --frozen-encoder-steps 150 --encoder-lr-scale 0.3 --eval-every "$never"
# 6. The model that is kept: the encoder's position table at full strength in
#    its middle frequencies, so that a stamp can find its frames anywhere in
#    the 30 s, and the guided heads pulled harder.
"$python" train.py "${common[@]}" --out "$work/run/wordpos" --init "$work/run/wordseg/checkpoint.pt" --init-decoder \
  --units words --text-ctx 448 --word-segments --strong-position --guide-weight 2 --padded-short 0.25 \
  --full-every 4 --full-batch 3 --steps 1200 --stop-at 1200 --lr 1e-3 --warmup 30 \
  --encoder-lr-scale 0.5 --eval-every "$never"
"$python" export.py "$work/run/wordpos/checkpoint.pt" "$work/single.bin"

# 7. Two more decoder blocks that start as no-ops (four in all, the export's
#    silent third one among them), and the letter head the file does not
#    keep fitted again on the still encoder.
wide=(--data "$work/data" --threads "$threads" --seed 20261217 --width 160 --heads 5 --audio-layers 4 --text-layers 4)
[ -f "$work/run/warm/warm.pt" ] || "$python" warmstart.py "$work/single.bin" --data "$work/data" --out "$work/run/warm" \
  --text-layers 4 --steps 100 --batch 16 --threads "$threads"
# 8. Word times from the stamps the single-sentence model writes around each
#    word of the first 2000 clips (the refitted letter head is too poor to
#    align with); they replace stage 4's.
if [ ! -f "$work/run/warm/stamps.done" ]; then
  "$python" align.py --data "$work/data" --stamps "$work/single.bin" --limit 2000 --threads "$threads"
  touch "$work/run/warm/stamps.done"
fi
# 9. The larger decoder on whole windows, the encoder held still: 250 steps
#    with every second batch four whole 30-second windows, then every third,
#    on a shorter schedule, up to step 500.
windows=("${wide[@]}" --out "$work/run/windows" --init "$work/run/warm/warm.pt" --init-decoder --units words \
  --text-ctx 448 --word-segments --strong-position --guide-weight 2 --padded-short 0.25 --full-batch 4 --lr 5e-4 \
  --warmup 30 --frozen-encoder-steps "$never" --eval-every "$never" --save-every 25)
"$python" train.py "${windows[@]}" --full-every 2 --steps 1000 --stop-at 250
"$python" train.py "${windows[@]}" --full-every 3 --steps 620 --stop-at 500
# 10. The model that is kept: from step 500 the encoder moves too, at 0.3 of
#     the rate with its letter CTC at 0.3 (the refitted head is poor and its
#     loss on whole windows is large), and a stamp after a pause (where a
#     window's next sentence starts) weighs four times, to the end of the
#     schedule at step 1100.
mkdir -p "$work/run/moving"
[ -f "$work/run/moving/checkpoint.pt" ] || cp "$work/run/windows/checkpoint.pt" "$work/run/moving/checkpoint.pt"
"$python" train.py "${wide[@]}" --out "$work/run/moving" --init "$work/run/warm/warm.pt" --init-decoder --units words \
  --text-ctx 448 --word-segments --strong-position --guide-weight 2 --padded-short 0.25 --full-every 2 \
  --full-batch 4 --steps 1100 --lr 5e-4 --warmup 30 --frozen-encoder-steps 0 --encoder-lr-scale 0.3 \
  --ctc-weight 0.3 --pause-stamp-weight 4 --eval-every "$never" --save-every 25

"$python" export.py "$work/run/moving/checkpoint.pt" "$work/ggml-speech-test.en.bin"
fixture="$root/tests/fixtures/speech-model"
tar -C "$work" --owner=0 --group=0 --mtime=2026-12-17 -cf - ggml-speech-test.en.bin | xz -9e -T1 > "$fixture/ggml-speech-test.en.tar.xz"
(cd "$work" && sha256sum ggml-speech-test.en.bin) > "$fixture/SHA256SUMS"
(cd "$fixture" && sha256sum ggml-speech-test.en.tar.xz) >> "$fixture/SHA256SUMS"
cat "$fixture/SHA256SUMS"
