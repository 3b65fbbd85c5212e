#!/bin/bash
# Benchmark of the forwarder pool (not a test): one make and release of a forwarder with 0, 1, 16 and
# 64 retained forwarders of other live threads, in interleaved rounds (every case once a round, for the
# same time, the order turned by one each round). Prints each round, then medians, minimum, maximum and
# the ratios to the case with none (of the medians and within each round), and the load around the run.
# Usage: bash scripts/bench-forwarders.sh [rounds, at least 5; default 7]; about 2.5 s a round
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-7}
[ "$rounds" -ge 5 ] || { echo "at least 5 rounds" >&2; exit 2; }
export BUILD_DIR="${BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh" bench_forwarders >/dev/null
source "$root/scripts/wine-env.sh"
trap 'wine_stop' EXIT
wine_start
echo "$(date '+%Y-%m-%d %H:%M'), $(nproc) cores"
echo "load before: $(uptime)"
wine "$BUILD_DIR/bin/bench_forwarders.exe" "$rounds" </dev/null | tr -d '\r'
echo "load after: $(uptime)"
