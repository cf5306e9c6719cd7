#!/usr/bin/env bash
# Sourced by the scripts that run tests and benches: fetches the speech
# models and voices they use, once per machine, and exports where they are.
#
#   source scripts/test-models.sh && fetch_test_models
#
# The Whisper models come from the model hub by name (openai/whisper-tiny.en,
# openai/whisper-tiny and, for translation, openai/whisper-base, converted
# to whisper.cpp's file by scripts/test-models/convert_whisper.py); the
# piper voices from rhasspy/piper-voices. Everything lands in one cache
# folder that every checkout on the machine shares,
# ${XDG_CACHE_HOME:-~/.cache}/corvane-tests (or CORVANE_TEST_CACHE), with
# the Python packages they need in a virtual environment there, pinned in
# scripts/requirements-tests.txt. The hub's HF_HUB_* settings in the
# environment reach the downloads as they are.
#
# Exports, for the tests (tests/support/SpeechTestModel.h reads them):
#   CORVANE_TEST_MODELS   folder with ggml-tiny.en.bin, ggml-tiny.bin and ggml-base.bin
#   CORVANE_TEST_VOICES   folder with the piper voices (<name>.onnx, .onnx.json)
#   CORVANE_TEST_PYTHON   the environment's Python, which speaks with them
#   CORVANE_TEST_SPEECH   folder where spoken test audio is kept between runs

corvane_test_cache="${CORVANE_TEST_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/corvane-tests}"

# Debian's Python when there is one: another interpreter earlier on PATH (a
# pyenv build, say) may be of a version the pinned packages have no wheels for.
_corvane_base_python() {
  if [ -x /usr/bin/python3 ]; then echo /usr/bin/python3; else command -v python3; fi
}

_corvane_test_python() {
  local requirements="$CORVANE_ROOT/scripts/requirements-tests.txt"
  local key
  key="$(cat "$requirements" <("$(_corvane_base_python)" --version) | sha256sum | cut -c1-12)"
  local venv="$corvane_test_cache/python-$key"
  if [ ! -f "$venv/.complete" ]; then
    rm -rf "$venv"
    # Each step checked here: a caller's "set -e" does not reach into a
    # function run inside a condition.
    "$(_corvane_base_python)" -m venv "$venv" >&2 || return 1
    "$venv/bin/pip" install --quiet --disable-pip-version-check -r "$requirements" >&2 || return 1
    # Marks the environment whole: an install cut short is made again.
    touch "$venv/.complete" || return 1
  fi
  echo "$venv/bin/python"
}

fetch_test_models() {
  mkdir -p "$corvane_test_cache"
  local python assignments
  # Checkouts on one machine share the cache: one fetch at a time.
  exec {corvane_test_lock}>"$corvane_test_cache/.lock"
  flock "$corvane_test_lock"
  python="$(_corvane_test_python)" &&
    assignments="$("$python" "$CORVANE_ROOT/scripts/test-models/fetch.py" "$corvane_test_cache")"
  local status=$?
  flock -u "$corvane_test_lock"
  exec {corvane_test_lock}>&-
  if [ "$status" -ne 0 ]; then
    echo "error: the speech test models could not be fetched (see above); the tests that decode speech will fail" >&2
    return "$status"
  fi
  local line
  while IFS= read -r line; do
    export "${line?}"
  done <<<"$assignments"
  export CORVANE_TEST_PYTHON="$python"
  export CORVANE_TEST_SPEECH="$corvane_test_cache/speech"
  mkdir -p "$CORVANE_TEST_SPEECH"
}
