#!/usr/bin/env bash
# Regenerates src/Corvane/App/corvane-startup.order, the order the linker
# packs `corvane`'s code in: the functions that run from launch until the
# main window sits idle on Home (a profile past onboarding with an empty
# library, the way bench_idle_memory leaves it) come first. Run it on a
# build after start-up code changed much; a stale list still links, it only
# packs less well.
#
#   tools/startup-order/update.sh [build dir] [seconds to wait, default 12]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD_DIR="$(cd "${1:-$ROOT/build}" && pwd)"
WAIT_SECONDS="${2:-12}"
CORVANE="$BUILD_DIR/src/Corvane/App/corvane"
ORDER="$ROOT/src/Corvane/App/corvane-startup.order"
[ -x "$CORVANE" ] || { echo "missing $CORVANE (build it first)" >&2; exit 1; }

source "$ROOT/scripts/test-services.sh"
WORK="$(mktemp -d /tmp/corvane-startup-order.XXXXXX)"
PROGRAM_PID=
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

cc -O2 -shared -fPIC -o "$WORK/pagetrace.so" "$ROOT/tools/startup-order/PageTrace.c" -ldl
start_test_services
home="$WORK/profile"
mkdir -p "$home"/{data,config/Corvane,cache,state}
printf '{\n  "hasCompletedOnboarding": true,\n  "modelPicker.sheetDismissed": true\n}\n' \
  >"$home/config/Corvane/defaults.json"
XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
  XDG_STATE_HOME="$home/state" QT_QPA_PLATFORM=xcb \
  LD_PRELOAD="$WORK/pagetrace.so" PAGETRACE_PROGRAM="$CORVANE" PAGETRACE_OUT="$WORK/pages" \
  "$CORVANE" >"$home/log" 2>&1 &
PROGRAM_PID=$!
sleep "$WAIT_SECONDS"
if ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
  echo "corvane exited early; its output:" >&2
  cat "$home/log" >&2
  exit 1
fi
kill -USR2 "$PROGRAM_PID"
for _ in $(seq 1 50); do [ -s "$WORK/pages.$PROGRAM_PID" ] && break; sleep 0.1; done
sleep 0.5
python3 "$ROOT/tools/startup-order/order.py" "$CORVANE" "$WORK/pages.$PROGRAM_PID" >"$ORDER"
echo "$(wc -l <"$WORK/pages.$PROGRAM_PID") code pages ran; $(wc -l <"$ORDER") functions in $ORDER"
