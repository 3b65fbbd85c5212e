#!/bin/bash
# Benchmark of the download engine: one 512 MiB file from the loopback nginx, downloaded in one run
# by the engine under Wine, by aria2c with 16 connections, by curl with one, and read into memory by
# a plain 16-thread reader over the WinHTTP API. Prints the times, the ratios and the engine's peak memory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export BUILD_DIR="${BUILD_DIR:-$root/build}"
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$BUILD_DIR" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-mingw.cmake" \
      -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target bench_download >/dev/null
source "$root/scripts/wine-env.sh"
source "$root/scripts/test-services.sh"
out="$BUILD_DIR/bench-download"
trap 'services_stop; wine_stop; rm -rf "$out" "$TEST_WWW_DIR/bench-512m.bin"' EXIT
wine_start
services_start

size=$((512 * 1048576))
mkdir -p "$out"
head -c "$size" /dev/urandom > "$TEST_WWW_DIR/bench-512m.bin"
url="http://127.0.0.1:$TEST_HTTP_PORT/bench-512m.bin"
now() { date +%s.%N; }

engine_line=$(wine "$BUILD_DIR/bin/bench_download.exe" engine "$url" 'D:\bench-512m.bin' </dev/null | tr -d '\r')
echo "$engine_line"
cmp "$BUILD_DIR/drive_d/bench-512m.bin" "$TEST_WWW_DIR/bench-512m.bin" && echo "engine: archive matches"
rm -f "$BUILD_DIR/drive_d/bench-512m.bin"
winhttp_line=$(wine "$BUILD_DIR/bin/bench_download.exe" winhttp "$url" "$size" </dev/null | tr -d '\r')
echo "$winhttp_line"
t0=$(now); aria2c -q -x16 -s16 -k1M --allow-overwrite=true -d "$out" -o aria.bin "$url"; t1=$(now)
curl_seconds=$(curl -s -o "$out/curl.bin" -w '%{time_total}' "$url")
python3 - "$engine_line" "$winhttp_line" "$t0" "$t1" "$curl_seconds" <<'PY'
import re, sys
engine = float(re.search(r"engine: ([0-9.]+) s", sys.argv[1]).group(1))
winhttp = float(re.search(r"threads: ([0-9.]+) s", sys.argv[2]).group(1))
aria = float(sys.argv[4]) - float(sys.argv[3])
curl = float(sys.argv[5])
print("aria2c -x16 -s16: %.3f s" % aria)
print("curl, one connection: %.3f s" % curl)
print("engine / aria2c %.2f, engine / winhttp 16 threads %.2f, engine / curl %.2f"
      % (engine / aria, engine / winhttp, engine / curl))
PY
