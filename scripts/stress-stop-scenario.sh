#!/bin/bash
# Stress run of the HTTP module's stop scenario (not a test): the child process in which threads stop
# requests while the bodies still trickle in and end keeping the objects
# (HttpRequestStopScenario.DISABLED_RefusedHeadsWhileBodiesTrickle) runs RUNS times, PARALLEL at a
# time, beside BUSY shell loops that keep the processors loaded. Prints how many runs ended and lists
# each one that did not end with status 0; its output stays in build/stress-stop/<run>.log.
# Usage: bash scripts/stress-stop-scenario.sh [runs, default 1000] [parallel, default 8] [busy loops, default 16]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-1000}
parallel=${2:-8}
busy=${3:-16}
export BUILD_DIR="${BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh" blocks_http_request_test >/dev/null
source "$root/scripts/wine-env.sh"
source "$root/scripts/test-services.sh"
out="$BUILD_DIR/stress-stop"
loops=()
stop_all() {
  for pid in "${loops[@]}"; do kill "$pid" 2>/dev/null || true; done
  fault_stop
  wine_stop
}
trap stop_all EXIT
wine_start
fault_start
rm -rf "$out"
mkdir -p "$out"
for _ in $(seq "$busy"); do
  timeout 7200 sh -c 'while :; do :; done' &
  loops+=($!)
done

export exe="$BUILD_DIR/bin/blocks_http_request_test.exe" out
run_one() {
  timeout 120 wine "$exe" --gtest_filter=HttpRequestStopScenario.DISABLED_RefusedHeadsWhileBodiesTrickle \
    --gtest_also_run_disabled_tests >"$out/$1.log" 2>&1 && status=0 || status=$?
  echo "$1 $status" >>"$out/status"
}
export -f run_one
start=$(date +%s)
seq "$runs" | xargs -P "$parallel" -I{} bash -c 'run_one {}'
echo "$(wc -l <"$out/status") runs, $parallel at a time beside $busy busy loops, in $(($(date +%s) - start)) s;" \
     "load average at the end $(cut -d' ' -f1-3 /proc/loadavg)"
failed=$(awk '$2 != 0 { print "run " $1 ": status " $2 }' "$out/status")
echo "failed runs: $(printf '%s' "$failed" | grep -c . || true)"
[ -z "$failed" ] || { echo "$failed"; exit 1; }
