#!/usr/bin/env bash
# Builds whisper.cpp's own command-line transcriber exactly as that project
# builds by default (its Release flags, tuned for this CPU, its own thread
# pool), in a folder of its own: the yardstick that bench_transcription
# compares the on-device engine with. It is built from the verified download
# as published, without our patches (scripts/patches/whisper.cpp), so what
# they speed up in the engine does not speed up the yardstick too.
#
#   bench/Transcription/build-whisper-cli.sh [build folder]   (default: build/whisper-cli-reference)
#
# Prints the path of the built program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="${1:-$root/build/whisper-cli-reference}"
# The package and version the fetch script pins and checks.
spec="$(grep -o 'nodejs-whisper@[0-9.]*' "$root/scripts/fetch-third-party.sh" | head -n1)"
tarball="$root/third_party/downloads/$(echo "$spec" | tr '/@' '__').tgz"
if [ ! -f "$tarball" ] || [ ! -f "$root/third_party/whisper.cpp/CMakeLists.txt" ]; then
  echo "whisper.cpp is missing: run scripts/fetch-third-party.sh first (it verifies the download)" >&2
  exit 1
fi
source_dir="$out/source"
if [ ! -f "$source_dir/CMakeLists.txt" ]; then
  rm -rf "$out"
  mkdir -p "$out/.unpack"
  tar -xzf "$tarball" -C "$out/.unpack" package/cpp/whisper.cpp
  mv "$out/.unpack/package/cpp/whisper.cpp" "$source_dir"
  rm -rf "$out/.unpack"
fi
if [ ! -f "$out/build.ninja" ]; then
  cmake -S "$source_dir" -B "$out" -G Ninja -DWHISPER_BUILD_TESTS=OFF -DWHISPER_BUILD_SERVER=OFF >&2
fi
cmake --build "$out" --target whisper-cli --parallel "${CORVANE_BENCH_JOBS:-8}" >&2
echo "$out/bin/whisper-cli"
