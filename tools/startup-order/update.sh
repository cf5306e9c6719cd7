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

source "$ROOT/scripts/idle-program.sh"
idle_begin corvane-startup-order
cc -O2 -shared -fPIC -o "$WORK/pagetrace.so" "$ROOT/tools/startup-order/PageTrace.c" -ldl
idle_start corvane env LD_PRELOAD="$WORK/pagetrace.so" PAGETRACE_PROGRAM="$CORVANE" PAGETRACE_OUT="$WORK/pages" \
  "$CORVANE"
idle_wait corvane "$WAIT_SECONDS"
kill -USR2 "$PROGRAM_PID"
for _ in $(seq 1 50); do [ -s "$WORK/pages.$PROGRAM_PID" ] && break; sleep 0.1; done
sleep 0.5
python3 "$ROOT/tools/startup-order/order.py" "$CORVANE" "$WORK/pages.$PROGRAM_PID" >"$ORDER"
echo "$(wc -l <"$WORK/pages.$PROGRAM_PID") code pages ran; $(wc -l <"$ORDER") functions in $ORDER"
