#!/usr/bin/env bash
# Idle memory of `corvane` against the floor (the smallest Qt Quick window,
# bench_idle_floor), measured the same way: each started under the test
# services (a private bus, PulseAudio, Xvfb) with fresh XDG folders of a
# profile past onboarding with an empty library (the main window on Home, as
# a person leaves the program), left alone for a while, then read from
# /proc/PID/smaps_rollup. One run of each: bench_idle_memory takes turns over
# several and prints median, min–max and n; this lists where the memory is.
#
#   bench/App/idle-memory.sh [build dir] [seconds to wait, default 20]
#
# Set IDLE_MEMORY_MAPPINGS=1 to also list the largest mappings of each
# program (resident kB by file; [anon] is every anonymous mapping).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD_DIR="$(cd "${1:-$ROOT/build}" && pwd)"
WAIT_SECONDS="${2:-20}"
CORVANE="$BUILD_DIR/src/Corvane/App/corvane"
FLOOR="$BUILD_DIR/bench/App/bench_idle_floor"
for program in "$CORVANE" "$FLOOR"; do
  [ -x "$program" ] || { echo "missing $program (build it; the floor needs -DCORVANE_BUILD_BENCH=ON)" >&2; exit 1; }
done

source "$ROOT/scripts/idle-program.sh"
idle_begin corvane-idle-memory

# Prints "Rss Pss Anonymous FileBacked" in kB from smaps_rollup.
rollup() {
  awk '/^Rss:/ {rss=$2} /^Pss:/ {pss=$2} /^Anonymous:/ {anon=$2}
       END {printf "%d %d %d %d\n", rss, pss, anon, rss - anon}' "/proc/$1/smaps_rollup"
}

# Resident kB per mapped file (anonymous mappings, heap and stacks as [anon]).
mappings() {
  awk '/^[0-9a-f]+-[0-9a-f]+ / {name = (NF >= 6) ? $6 : "[anon]"; if (name ~ /^\[(heap|stack)/) name = "[anon]"}
       /^Rss:/ {rss[name] += $2}
       END {for (n in rss) if (rss[n] >= 1024) printf "%8d  %s\n", rss[n], n}' "/proc/$1/smaps" | sort -rn | head -25
}

# measure <label> <program> [arguments...]
measure() {
  local label="$1"; shift
  idle_start "$label" "$@"
  idle_wait "$label" "$WAIT_SECONDS"
  read -r rss pss anon file < <(rollup "$PROGRAM_PID")
  threads=$(awk '/^Threads:/ {print $2}' "/proc/$PROGRAM_PID/status")
  printf "%-8s Rss %4d MB  Pss %4d MB  anon %4d MB  file-backed %4d MB  threads %d\n" "$label" \
    $((rss / 1024)) $((pss / 1024)) $((anon / 1024)) $((file / 1024)) "$threads"
  echo "$label $rss $pss $anon $file" >>"$WORK/results"
  if [ "${IDLE_MEMORY_MAPPINGS:-0}" = 1 ]; then
    mappings "$PROGRAM_PID" | sed "s/^/  /"
  fi
  idle_stop
}

measure floor "$FLOOR"
measure corvane "$CORVANE"
awk '{rss[$1]=$2} END {printf "corvane / floor: %.2fx Rss\n", rss["corvane"] / rss["floor"]}' "$WORK/results"
