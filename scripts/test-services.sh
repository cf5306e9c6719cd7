#!/usr/bin/env bash
# Starts the services the tests talk to, each private to this run: a
# PulseAudio daemon with a null sink, a D-Bus session bus with an unlocked
# Secret Service, and an X server. Source it; call stop_test_services at exit.

start_test_services() {
  TEST_SERVICES_DIR="$(mktemp -d /tmp/corvane-test-services.XXXXXX)"
  export XDG_RUNTIME_DIR="$TEST_SERVICES_DIR/runtime"
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"

  # D-Bus session bus.
  eval "$(dbus-launch --sh-syntax)"
  export DBUS_SESSION_BUS_ADDRESS DBUS_SESSION_BUS_PID

  # Secret Service (gnome-keyring's secrets component), unlocked with a throwaway password.
  # Its keyrings live in the run's own folder, never in the user's.
  mkdir -p "$TEST_SERVICES_DIR/keyring"
  echo -n corvane-test | XDG_DATA_HOME="$TEST_SERVICES_DIR/keyring" \
    gnome-keyring-daemon --unlock --foreground --components=secrets >/dev/null 2>&1 &
  KEYRING_PID=$!
  for _ in $(seq 1 50); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
      string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true" && break
    sleep 0.1
  done

  # PulseAudio with a null sink so there is always a default sink and monitor.
  pulseaudio --daemonize=yes --exit-idle-time=-1 -n \
    --load=module-native-protocol-unix \
    --load="module-null-sink sink_name=out" \
    --load=module-always-sink >/dev/null 2>&1 || true
  for _ in $(seq 1 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  if ! pactl info >/dev/null 2>&1; then
    echo "warning: PulseAudio did not start; audio tests will fail" >&2
  fi

  # Displays for tests that open windows: DISPLAY, and a second one for the
  # tests that show windows of their own (screenshots in the test process).
  # Tests that drive the desktop the way a person does (focus, clicks, the
  # active window) start a desktop of their own instead
  # (tests/support/PrivateDesktop.h).
  if [ -z "${DISPLAY:-}" ]; then
    start_test_display
    export DISPLAY="$TEST_DISPLAY"
    DESKTOP_XVFB_PID=$TEST_XVFB_PID DESKTOP_WM_PID=$TEST_WM_PID
    start_test_display
    export CORVANE_WINDOWS_DISPLAY="$TEST_DISPLAY"
    WINDOWS_XVFB_PID=$TEST_XVFB_PID WINDOWS_WM_PID=$TEST_WM_PID
  fi
}

# Starts an X server on the first free display number, with a window manager
# so the display keeps a client list, an active window and window titles the
# way a desktop session does. Sets TEST_DISPLAY, TEST_XVFB_PID and TEST_WM_PID.
start_test_display() {
  # Xvfb picks a free display number itself and writes it once it accepts
  # connections, so runs started side by side never race for a number.
  local number_file
  number_file="$(mktemp "$TEST_SERVICES_DIR/display.XXXXXX")"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  TEST_XVFB_PID=$!
  TEST_WM_PID=
  for _ in $(seq 1 100); do [ -s "$number_file" ] && break; sleep 0.1; done
  TEST_DISPLAY=":$(head -n 1 "$number_file")"
  if command -v openbox >/dev/null 2>&1; then
    # Without its Super key bindings: tests hold chords with Super and let
    # their modifiers go one at a time, and a moment with Super alone down
    # while a held letter repeats is the window manager's own chord (Super+D
    # shows the desktop, hiding every window). The same as PrivateDesktop.
    local config="$TEST_SERVICES_DIR/openbox-rc.xml"
    local configured=()
    if [ -r /etc/xdg/openbox/rc.xml ] \
      && perl -0pe 's/<keybind key="[^"]*W-[^"]*">.*?<\/keybind>//gs' /etc/xdg/openbox/rc.xml >"$config"; then
      configured=(--config-file "$config")
    fi
    DISPLAY="$TEST_DISPLAY" openbox --sm-disable "${configured[@]}" >/dev/null 2>&1 &
    TEST_WM_PID=$!
    for _ in $(seq 1 50); do
      DISPLAY="$TEST_DISPLAY" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
      sleep 0.1
    done
  fi
}

stop_test_services() {
  pulseaudio --kill >/dev/null 2>&1 || true
  local pid
  # What the bus started on demand (a keyring, the accessibility bus) goes
  # with it.
  if [ -n "${DBUS_SESSION_BUS_PID:-}" ]; then
    for pid in $(ps -o pid= --ppid "$DBUS_SESSION_BUS_PID" 2>/dev/null); do
      kill "$pid" >/dev/null 2>&1 || true
    done
  fi
  for pid in "${DESKTOP_WM_PID:-}" "${WINDOWS_WM_PID:-}" "${DESKTOP_XVFB_PID:-}" "${WINDOWS_XVFB_PID:-}"; do
    [ -n "$pid" ] && kill "$pid" >/dev/null 2>&1 || true
  done
  [ -n "${KEYRING_PID:-}" ] && kill "$KEYRING_PID" >/dev/null 2>&1 || true
  [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" >/dev/null 2>&1 || true
  [ -n "${TEST_SERVICES_DIR:-}" ] && rm -rf "$TEST_SERVICES_DIR"
  DESKTOP_WM_PID= WINDOWS_WM_PID= DESKTOP_XVFB_PID= WINDOWS_XVFB_PID= KEYRING_PID= DBUS_SESSION_BUS_PID=
  TEST_SERVICES_DIR=
  return 0
}

# Lets every program of the run share the software renderer's compiled
# shaders. Each program test starts the app with folders of its own, so Mesa's
# shader cache (in XDG_CACHE_HOME) would start empty every time and llvmpipe
# would compile the same shaders with LLVM at every start: about a third of
# a start's processor time. The cache is keyed by the shader and the driver,
# so what is drawn is the same; it lives in the run's services folder and
# goes with it. Not for the benches, which measure a start as a user's first.
share_renderer_shader_cache() {
  export MESA_SHADER_CACHE_DIR="$TEST_SERVICES_DIR/mesa-shader-cache"
  mkdir -p "$MESA_SHADER_CACHE_DIR"
}

# Marks the environment of everything this run starts from now on
# (CORVANE_TEST_RUN), the way a test program marks what it starts.
mark_test_run() {
  TEST_RUN_MARK="$$-$(od -An -N8 -tx8 /dev/urandom | tr -d ' ')"
  export CORVANE_TEST_RUN="$TEST_RUN_MARK"
}

# The processes that carry this run's mark: those it started and those they
# started in turn, wherever they moved in the process tree.
processes_of_test_run() {
  # The search itself must not carry the mark.
  (
    unset CORVANE_TEST_RUN
    grep -lzxF "CORVANE_TEST_RUN=$TEST_RUN_MARK" /proc/[0-9]*/environ 2>/dev/null |
      sed -n 's|^/proc/\([0-9]*\)/environ$|\1|p' || true
  )
}

# Lists the processes the run left behind and ends them; fails when there
# was one. A test killed at its time-out has its processes ended by its
# guardian right after, so they get some seconds to go.
check_nothing_left_behind() {
  local left pid
  for _ in $(seq 1 100); do
    left="$(processes_of_test_run)"
    [ -z "$left" ] && return 0
    sleep 0.1
  done
  echo "error: the test run left these processes behind:" >&2
  ps -o pid=,ppid=,etime=,args= -p "$(echo $left | tr ' ' ',')" >&2 || true
  for pid in $left; do kill -KILL "$pid" >/dev/null 2>&1 || true; done
  return 1
}

# Gives what the run starts from now on a temporary folder of its own
# (TMPDIR). Each test program makes its own folder in it and removes it
# however it ends (tests/support/TestTempRoot.h), so the folder is empty once
# the run is over.
make_run_temporary_folder() {
  RUN_TMPDIR="$(mktemp -d /tmp/corvane-test-run.XXXXXX)"
  export TMPDIR="$RUN_TMPDIR"
}

# Lists what the run left in its temporary folder, removes the folder, and
# fails when something was there. The folder of a test killed at its
# time-out goes once the processes that inherited it have (its guardian
# waits some seconds for them).
check_no_temporary_files_left() {
  [ -n "${RUN_TMPDIR:-}" ] || return 0
  local left= status=0
  for _ in $(seq 1 150); do
    left="$(find "$RUN_TMPDIR" -mindepth 1 -maxdepth 1 2>/dev/null)"
    [ -z "$left" ] && break
    sleep 0.1
  done
  if [ -n "$left" ]; then
    echo "error: the test run left these temporary files behind (in $RUN_TMPDIR):" >&2
    find "$RUN_TMPDIR" -mindepth 1 -maxdepth 3 -printf '  %P\n' 2>/dev/null | head -n 40 >&2 || true
    status=1
  fi
  rm -rf "$RUN_TMPDIR"
  RUN_TMPDIR=
  return "$status"
}
