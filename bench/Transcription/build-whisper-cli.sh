#!/usr/bin/env bash
# Builds whisper.cpp's own command-line transcriber from third_party/whisper.cpp
# exactly as that project builds by default (its Release flags, tuned for this
# CPU, its own thread pool), in a folder of its own: the yardstick that
# bench_transcription compares the on-device engine with.
#
#   bench/Transcription/build-whisper-cli.sh [build folder]   (default: build/whisper-cli-reference)
#
# Prints the path of the built program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="${1:-$root/build/whisper-cli-reference}"
if [ ! -f "$root/third_party/whisper.cpp/CMakeLists.txt" ]; then
  echo "whisper.cpp is missing: run scripts/fetch-third-party.sh first" >&2
  exit 1
fi
if [ ! -f "$out/build.ninja" ]; then
  cmake -S "$root/third_party/whisper.cpp" -B "$out" -G Ninja -DWHISPER_BUILD_TESTS=OFF -DWHISPER_BUILD_SERVER=OFF >&2
fi
cmake --build "$out" --target whisper-cli --parallel "${CORVANE_BENCH_JOBS:-8}" >&2
echo "$out/bin/whisper-cli"
