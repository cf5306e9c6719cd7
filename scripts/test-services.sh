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

  # A display for tests that open windows.
  if [ -z "${DISPLAY:-}" ]; then
    local n=99
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$n"
    for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    # A window manager, so the display keeps a client list, an active window
    # and window titles the way a desktop session does.
    if command -v openbox >/dev/null 2>&1; then
      openbox --sm-disable >/dev/null 2>&1 &
      WM_PID=$!
      for _ in $(seq 1 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.1
      done
    fi
  fi
}

stop_test_services() {
  pulseaudio --kill >/dev/null 2>&1 || true
  [ -n "${WM_PID:-}" ] && kill "$WM_PID" >/dev/null 2>&1 || true
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" >/dev/null 2>&1 || true
  [ -n "${KEYRING_PID:-}" ] && kill "$KEYRING_PID" >/dev/null 2>&1 || true
  [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" >/dev/null 2>&1 || true
  [ -n "${TEST_SERVICES_DIR:-}" ] && rm -rf "$TEST_SERVICES_DIR"
  return 0
}
