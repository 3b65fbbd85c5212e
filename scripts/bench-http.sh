#!/bin/bash
# Benchmark of the downloader's HTTP module: a 256 MiB file from the loopback nginx, fetched in ranged
# requests of 1048577 bytes through HttpRequest under Wine and, in the same run, whole with curl.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export BUILD_DIR="${BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$BUILD_DIR" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-mingw.cmake" \
      -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target bench_http >/dev/null
source "$root/scripts/wine-env.sh"
source "$root/scripts/test-services.sh"
trap 'services_stop; wine_stop; rm -f "$TEST_WWW_DIR/bench-256m.bin"' EXIT
wine_start
services_start

size=$((256 * 1048576))
head -c "$size" /dev/urandom > "$TEST_WWW_DIR/bench-256m.bin"
url="http://127.0.0.1:$TEST_HTTP_PORT/bench-256m.bin"

module_line=$(wine "$BUILD_DIR/bin/bench_http.exe" "$url" "$size" </dev/null | tr -d '\r')
echo "$module_line"
curl_seconds=$(curl -s -o /dev/null -w '%{time_total}' "$url")
module_seconds=$(echo "$module_line" | sed -E 's/.* ([0-9.]+) s,.*/\1/')
python3 - "$size" "$module_seconds" "$curl_seconds" <<'PY'
import sys
size, module, curl = int(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3])
mib = size / 1048576
print("curl (one request): %d bytes, %.3f s, %.1f MiB/s" % (size, curl, mib / curl))
print("ratio: HttpRequest takes %.2f times as long as curl (%.1f%% of curl's throughput)"
      % (module / curl, 100 * curl / module))
PY
