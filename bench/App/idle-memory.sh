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

source "$ROOT/scripts/test-services.sh"
WORK="$(mktemp -d /tmp/corvane-idle-memory.XXXXXX)"
PROGRAM_PID=
# The helpers the app started (login agents that outlive it) run with the
# measured data folder; they end with the run.
end_helpers() {
  local environ pid
  for environ in /proc/[0-9]*/environ; do
    pid="${environ#/proc/}"; pid="${pid%/environ}"
    { tr '\0' '\n' <"$environ"; } 2>/dev/null | grep -q "^XDG_DATA_HOME=$WORK/" && kill "$pid" 2>/dev/null
  done
  return 0
}
cleanup() {
  [ -n "$PROGRAM_PID" ] && kill "$PROGRAM_PID" 2>/dev/null && wait "$PROGRAM_PID" 2>/dev/null || true
  end_helpers
  stop_test_services
  rm -rf "$WORK"
}
trap cleanup EXIT
start_test_services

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
  local home="$WORK/$label"
  mkdir -p "$home"/{data,config/Corvane,cache,state}
  printf '{\n  "hasCompletedOnboarding": true,\n  "modelPicker.sheetDismissed": true\n}\n' \
    >"$home/config/Corvane/defaults.json"
  XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
    XDG_STATE_HOME="$home/state" QT_QPA_PLATFORM=xcb "$@" >"$home/log" 2>&1 &
  PROGRAM_PID=$!
  sleep "$WAIT_SECONDS"
  if ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
    echo "$label exited early; its output:" >&2
    cat "$home/log" >&2
    exit 1
  fi
  read -r rss pss anon file < <(rollup "$PROGRAM_PID")
  threads=$(awk '/^Threads:/ {print $2}' "/proc/$PROGRAM_PID/status")
  printf "%-8s Rss %4d MB  Pss %4d MB  anon %4d MB  file-backed %4d MB  threads %d\n" "$label" \
    $((rss / 1024)) $((pss / 1024)) $((anon / 1024)) $((file / 1024)) "$threads"
  echo "$label $rss $pss $anon $file" >>"$WORK/results"
  if [ "${IDLE_MEMORY_MAPPINGS:-0}" = 1 ]; then
    mappings "$PROGRAM_PID" | sed "s/^/  /"
  fi
  kill "$PROGRAM_PID"
  wait "$PROGRAM_PID" 2>/dev/null || true
  PROGRAM_PID=
}

measure floor "$FLOOR"
measure corvane "$CORVANE"
awk '{rss[$1]=$2} END {printf "corvane / floor: %.2fx Rss\n", rss["corvane"] / rss["floor"]}' "$WORK/results"
