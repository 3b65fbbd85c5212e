#!/bin/bash
# Benchmark of the download engine (not a test). One 512 MiB file from one loopback nginx, fetched in
# interleaved repetitions (every tool once per round, the order turned by one each round) by:
#   engine          the download engine under Wine, its progress going to a real window thread
#   object_memory   the automation object alone: the engine's ranges on 16 threads, bodies in memory
#   object_file     the same, each body written to a file at its offset
#   winhttp         the WinHTTP C API with the same ranges and threads, into memory
#   aria2c          aria2c -x16 -s16 to a file
#   curl_file       curl, one connection, to a file
#   curl_null       curl, one connection, to /dev/null
# Before every run the outputs of the last one are removed, dirty pages are written out (sync) and the
# source file is read once, so every tool starts from the same page-cache state. The Wine tools time
# the download inside the process; aria2c and curl are timed around the command. Then the engine runs
# on a 64 MiB file for its memory. Prints medians, minimum and maximum, the engine's phases, the ratios
# and the engine's peak memory.
# Usage: bash scripts/bench-download.sh [rounds, at least 5; default 5]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-5}
[ "$rounds" -ge 5 ] || { echo "at least 5 rounds" >&2; exit 2; }
export BUILD_DIR="${BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh" bench_download >/dev/null
source "$root/scripts/wine-env.sh"
source "$root/scripts/test-services.sh"
out="$BUILD_DIR/bench-download"
results="$out/results.txt"
trap 'nginx_stop; wine_stop; rm -rf "$out"/*.bin "$TEST_WWW_DIR"/bench-*.bin "$BUILD_DIR/drive_d/bench.bin"' EXIT
wine_start
nginx_start
mkdir -p "$out"
: > "$results"

bench_exe="$BUILD_DIR/bin/bench_download.exe"
saved="$BUILD_DIR/drive_d/bench.bin"
now() { date +%s.%N; }

make_source() {  # name, MiB
  head -c "$(($2 * 1048576))" /dev/urandom > "$TEST_WWW_DIR/$1"
}

settle() {  # source file
  rm -f "$out"/*.bin "$saved"
  sync
  cat "$1" > /dev/null
}

# One run of one tool on the named source; appends its line to the results.
run_tool() {  # tool, source name, size, round
  local tool=$1 name=$2 size=$3 round=$4 url="http://127.0.0.1:$TEST_HTTP_PORT/$2" line t0 t1
  settle "$TEST_WWW_DIR/$name"
  case $tool in
    engine)
      line=$(wine "$bench_exe" engine "$url" 'D:\bench.bin' </dev/null | tr -d '\r')
      cmp -s "$saved" "$TEST_WWW_DIR/$name" || line="$line verified=no"
      ;;
    object_memory) line=$(wine "$bench_exe" object "$url" "$size" </dev/null | tr -d '\r') ;;
    object_file) line=$(wine "$bench_exe" object "$url" "$size" 'D:\bench.bin' </dev/null | tr -d '\r') ;;
    winhttp) line=$(wine "$bench_exe" winhttp "$url" "$size" </dev/null | tr -d '\r') ;;
    aria2c)
      t0=$(now)
      aria2c -q -x16 -s16 --allow-overwrite=true --auto-file-renaming=false -d "$out" -o aria.bin "$url"
      t1=$(now)
      line="aria2c seconds=$(awk "BEGIN { print $t1 - $t0 }")"
      ;;
    curl_file) line="curl_file seconds=$(curl -s -o "$out/curl.bin" -w '%{time_total}' "$url")" ;;
    curl_null) line="curl_null seconds=$(curl -s -o /dev/null -w '%{time_total}' "$url")" ;;
  esac
  echo "round=$round size=$size $line" | tee -a "$results"
}

tools=(engine object_memory object_file winhttp aria2c curl_file curl_null)
echo "load before: $(uptime)"
make_source bench-512m.bin 512
for ((round = 0; round < rounds; round++)); do
  for ((i = 0; i < ${#tools[@]}; i++)); do
    run_tool "${tools[(i + round) % ${#tools[@]}]}" bench-512m.bin $((512 * 1048576)) "$round"
  done
done
rm -f "$TEST_WWW_DIR/bench-512m.bin"
make_source bench-64m.bin 64
for ((round = 0; round < 3; round++)); do
  run_tool engine bench-64m.bin $((64 * 1048576)) "$round"
done
echo "load after: $(uptime)"

python3 - "$results" <<'PY'
import statistics, sys
runs = []
for line in open(sys.argv[1]):
    words = line.split()
    fields = dict(w.split("=", 1) for w in words if "=" in w)
    fields["tool"] = next(w for w in words if "=" not in w)
    runs.append(fields)

def values(tool, key, size=512 * 1048576):
    return [float(r[key]) for r in runs if r["tool"] == tool and int(r["size"]) == size and key in r]

bad = [r for r in runs if r.get("result", "done") != "done" or r.get("verified") == "no" or r.get("bad_ranges", "0") != "0"]
if bad:
    print("FAILED RUNS:", len(bad))
print("%-14s %8s %8s %8s  (seconds, 512 MiB, %d rounds)" % ("tool", "median", "min", "max", len(values("engine", "seconds"))))
medians = {}
for tool in ["engine", "object_memory", "object_file", "winhttp", "aria2c", "curl_file", "curl_null"]:
    v = values(tool, "seconds")
    medians[tool] = statistics.median(v)
    print("%-14s %8.3f %8.3f %8.3f" % (tool, medians[tool], min(v), max(v)))
print("engine phases (median, min, max):")
for phase in ["probe", "download", "assembly", "idle", "merge"]:
    v = values("engine", phase)
    print("  %-10s %7.3f %7.3f %7.3f s  (%.1f%% of the engine's median)"
          % (phase, statistics.median(v), min(v), max(v), 100 * statistics.median(v) / medians["engine"]))
v = values("engine", "worker_progress_seconds")
calls = values("engine", "worker_progress_calls")
print("  progress on workers: %.3f thread-s median (max %.3f) in %d calls" % (statistics.median(v), max(v), statistics.median(calls)))
def per_round(a, b):  # the ratio a / b within each round: both ran under the same load
    big = [r for r in runs if int(r["size"]) == 512 * 1048576]
    seconds = {(r["tool"], r["round"]): float(r["seconds"]) for r in big}
    return sorted(seconds[(a, n)] / seconds[(b, n)] for (t, n) in seconds if t == a and (b, n) in seconds)
for a, b in [("engine", "object_memory"), ("engine", "aria2c"), ("object_memory", "winhttp")]:
    r = per_round(a, b)
    print("%s / %s: %.2f of the medians; per round median %.2f, min %.2f, max %.2f"
          % (a, b, medians[a] / medians[b], statistics.median(r), r[0], r[-1]))
merge = sorted(float(r["merge"]) / float(r["seconds"]) for r in runs if r["tool"] == "engine" and int(r["size"]) == 512 * 1048576)
print("merge / engine per run: median %.1f%%, min %.1f%%, max %.1f%%" % (100 * statistics.median(merge), 100 * merge[0], 100 * merge[-1]))
for size in (512, 64):
    p = values("engine", "peak_private_mib", size * 1048576)
    w = values("engine", "peak_ws_mib", size * 1048576)
    print("engine memory at %3d MiB: peak private %.1f MiB (max %.1f), peak working set %.1f MiB (max %.1f)"
          % (size, statistics.median(p), max(p), statistics.median(w), max(w)))
PY
