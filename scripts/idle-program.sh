# Sourced by the scripts that start a program the way a person leaves
# `corvane`: under the test services (a private bus, PulseAudio, Xvfb), with
# fresh XDG folders of a profile past onboarding with an empty library (the
# main window on Home), left alone for a while.
#
#   source scripts/idle-program.sh
#   idle_begin <name>                  # WORK, the services, the clean-up
#   idle_start <label> <command...>    # PROGRAM_PID; its profile in WORK/<label>
#   idle_wait <label> <seconds>        # fails the script when it ended early
#   idle_stop                          # ends the program
source "$(dirname "${BASH_SOURCE[0]}")/test-services.sh"

PROGRAM_PID=

# The helpers the app started (login agents that outlive it) run with a data
# folder of the run; they end with it.
idle_end_helpers() {
  local environ pid
  for environ in /proc/[0-9]*/environ; do
    pid="${environ#/proc/}"; pid="${pid%/environ}"
    { tr '\0' '\n' <"$environ"; } 2>/dev/null | grep -q "^XDG_DATA_HOME=$WORK/" && kill "$pid" 2>/dev/null
  done
  return 0
}

idle_cleanup() {
  [ -n "$PROGRAM_PID" ] && kill "$PROGRAM_PID" 2>/dev/null && wait "$PROGRAM_PID" 2>/dev/null || true
  idle_end_helpers
  stop_test_services
  rm -rf "$WORK"
}

idle_begin() {
  WORK="$(mktemp -d "/tmp/$1.XXXXXX")"
  trap idle_cleanup EXIT
  start_test_services
}

idle_start() {
  local label="$1"; shift
  local home="$WORK/$label"
  mkdir -p "$home"/{data,config/Corvane,cache,state}
  printf '{\n  "hasCompletedOnboarding": true,\n  "modelPicker.sheetDismissed": true\n}\n' \
    >"$home/config/Corvane/defaults.json"
  XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
    XDG_STATE_HOME="$home/state" QT_QPA_PLATFORM=xcb "$@" >"$home/log" 2>&1 &
  PROGRAM_PID=$!
}

idle_wait() {
  sleep "$2"
  if ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
    echo "$1 exited early; its output:" >&2
    cat "$WORK/$1/log" >&2
    exit 1
  fi
}

idle_stop() {
  kill "$PROGRAM_PID"
  wait "$PROGRAM_PID" 2>/dev/null || true
  PROGRAM_PID=
}
