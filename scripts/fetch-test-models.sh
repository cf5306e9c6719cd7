#!/usr/bin/env bash
# Fetches the speech models and voices the tests and benches use (see
# scripts/test-models.sh) and prints the variables that tell them where:
#
#   eval "$(scripts/fetch-test-models.sh)"    # then run a test or bench by hand
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$CORVANE_ROOT/scripts/test-models.sh"
fetch_test_models
for name in CORVANE_TEST_MODELS CORVANE_TEST_VOICES CORVANE_TEST_PYTHON CORVANE_TEST_SPEECH; do
  printf 'export %s=%q\n' "$name" "${!name}"
done
