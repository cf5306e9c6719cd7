#!/usr/bin/env bash
# Runs a bench program under the test services (a private session bus,
# PulseAudio, Xvfb with a window manager), as the program tests run:
#
#   bench/support/with-test-services.sh build/bench/App/bench_app_start
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$ROOT/scripts/test-services.sh"
trap stop_test_services EXIT
start_test_services
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-xcb}"
"$@"
