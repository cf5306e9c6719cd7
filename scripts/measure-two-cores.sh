#!/usr/bin/env bash
# Runs the README's test command (scripts/test.sh, what .ci/run runs) as CI
# would on a two-core machine: in a fresh clone of this checkout's HEAD, with
# no build folder and no compiler cache, confined to two cores (nproc says
# 2). Prints the set-up and build time, the tests' time and the whole
# command's, each with its processor time, and how many tests failed a try.
#
#   scripts/measure-two-cores.sh [FOLDER [CTEST ARGUMENTS...]]
#
# FOLDER (default: a new temporary folder) receives the clone and the log,
# and is kept. Settings:
#   CORVANE_MEASURE_CORES        the cores to run on (default 0,1)
#   CORVANE_MEASURE_THIRD_PARTY  "fetch" (default: the clone's own set-up
#                                fetches it, as CI does) or "link" (a link to
#                                this checkout's third_party/)
# Other CORVANE_* settings (CORVANE_TEST_JOBS, ...) reach the run; extra
# arguments go to ctest, as with scripts/test.sh.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

cores="${CORVANE_MEASURE_CORES:-0,1}"
third_party="${CORVANE_MEASURE_THIRD_PARTY:-fetch}"
folder="${1:-$(mktemp -d "${TMPDIR:-/tmp}/corvane-measure.XXXXXX")}"
shift $(($# > 0 ? 1 : 0))
mkdir -p "$folder"
folder="$(cd "$folder" && pwd)"
clone="$folder/corvane"
run_log="$folder/run.log"
if [ -e "$clone" ]; then
  echo "error: $clone exists; give a new folder" >&2
  exit 1
fi

commit="$(git -C "$CORVANE_ROOT" rev-parse HEAD)"
if [ -n "$(git -C "$CORVANE_ROOT" status --porcelain --untracked-files=no)" ]; then
  log "Note: uncommitted changes are not measured (the clone is of $commit)"
fi
git clone --quiet --no-hardlinks "$CORVANE_ROOT" "$clone"
git -C "$clone" checkout --quiet --detach "$commit"
case "$third_party" in
  fetch) ;;
  link) ln -s "$CORVANE_ROOT/third_party" "$clone/third_party" ;;
  *) echo "error: CORVANE_MEASURE_THIRD_PARTY must be fetch or link, not '$third_party'" >&2; exit 1 ;;
esac

log "Measuring $commit on cores $cores in $clone (third_party: $third_party); log: $run_log"
status=0
(
  cd "$clone"
  export CCACHE_DISABLE=1
  unset CORVANE_BUILD_DIR
  exec taskset -c "$cores" /usr/bin/time -f '==> %e s wall, %U s user, %S s system' ./scripts/test.sh "$@"
) >"$run_log" 2>&1 || status=$?

# scripts/test.sh logs each step's times after its heading; /usr/bin/time
# logs the whole command's last.
step_times() {
  awk -v heading="==> $1" '$0 == heading { found = 1; next }
    found && /^==> [0-9.]+ s wall/ { sub(/^==> /, ""); print; exit }' "$run_log"
}
# A try that failed shows as a failed test in CTest's progress lines, even
# when its second try passed.
failed_tries="$(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*\*\*\*(Failed|Timeout|Exception)' "$run_log" || true)"
echo "Commit:          $commit"
echo "Cores:           $cores ($(taskset -c "$cores" nproc) for the run)"
echo "Set-up, build:   $(step_times 'Set-up and build')"
echo "Tests:           $(step_times 'Tests')"
echo "Whole command:   $(grep -E '^==> [0-9.]+ s wall' "$run_log" | tail -1 | sed 's/^==> //')"
echo "CTest:           $(grep -E 'tests passed, [0-9]+ tests failed' "$run_log" | tail -1)"
echo "Failed tries:    $failed_tries"
echo "Exit status:     $status (log: $run_log)"
exit "$status"
