#!/bin/bash
# The demo: serves a local release site on loopback, builds downloader with its settings pointing at
# it, runs it in a real window (under Xvfb when there is no display), clicks the download button,
# checks the downloaded archive against the served one and saves a screenshot of the finished window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
export BUILD_DIR="${DEMO_DIR:-$root/build/demo}"
export WINE_PREFIX_FLAVOUR=x11  # a prefix of its own with the ordinary graphics driver
mkdir -p "$BUILD_DIR"
source "$root/scripts/wine-env.sh"
source "$root/scripts/test-services.sh"

cleanup() {
  [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null || true
  nginx_stop
  wine_stop
  x_display_stop
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  x_display_start
  export DISPLAY="$TEST_X_DISPLAY"
fi

# The release site: an update page whose title is the version, and the archive under the prefix.
nginx_start
: > "$NGINX_DIR/logs/access.log"  # the steps below watch it for this run's requests
version=3.2.1
site="http://127.0.0.1:$TEST_HTTP_PORT"
mkdir -p "$TEST_WWW_DIR/Orvane安全/Dev" "$TEST_WWW_DIR/orvane/releases/download/v$version"
printf '<html><head><title>%s</title></head><body><h1>Orvane安全 %s</h1></body></html>\n' "$version" "$version" \
  > "$TEST_WWW_DIR/Orvane安全/Dev/Update.html"
served="$TEST_WWW_DIR/orvane/releases/download/v$version/orvane.security.zip"
head -c $((64 * 1048576 + 12345)) /dev/urandom > "$served"

echo "== building downloader for $site"
cmake -S "$root" -B "$BUILD_DIR" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-mingw.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DUpdatePageUrl="$site/Orvane安全/Dev/Update.html" \
      -DReleaseUrlPrefix="$site/orvane/releases/download/v" >"$BUILD_DIR/build.log" 2>&1 &&
  cmake --build "$BUILD_DIR" -j"$(nproc)" --target downloader velmora node >>"$BUILD_DIR/build.log" 2>&1 ||
  { tail -30 "$BUILD_DIR/build.log"; exit 1; }

wine_start
drive_d="$BUILD_DIR/drive_d"
archive="$drive_d/Orvane安全.zip"
rm -rf "$archive" "$drive_d/01-Download"

echo "== running downloader"
cd "$BUILD_DIR/bin"
wine downloader.exe </dev/null >/dev/null 2>&1 &
app_pid=$!

wait_for() {  # seconds, condition...
  local limit=$1; shift
  for _ in $(seq $((limit * 10))); do "$@" && return 0; sleep 0.1; done
  return 1
}
window_id() { xdotool search --name "Orvane安全下载器" 2>/dev/null | head -1; }
page_loaded() { grep -q "Update.html" "$NGINX_DIR/logs/access.log" 2>/dev/null; }
download_started() { grep -q "orvane.security.zip" "$NGINX_DIR/logs/access.log" 2>/dev/null; }
download_done() {
  [ -f "$archive" ] && [ "$(stat -c %s "$archive")" = "$(stat -c %s "$served")" ] &&
    [ ! -d "$drive_d/01-Download/pxDownload" ]
}
answer_boxes() {  # presses the default button of any message box the program shows
  for box in $(xdotool search --name '^(警告|错误|信息|温馨提示)$' 2>/dev/null); do
    xdotool key --window "$box" Return >/dev/null 2>&1 || true
  done
}

wait_for 30 window_id >/dev/null || { echo "no window"; exit 1; }
wid=$(window_id)
wait_for 30 page_loaded || { echo "the update page was not loaded"; exit 1; }
echo "== update page loaded; clicking the download button"
# The button lies at 197,162 (80 x 32) in the client area, below the caption bar.
click_button() {
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  local frame=$(( (WIDTH - 885) / 2 + 3 ))
  xdotool mousemove --window "$wid" $((237 + frame)) $((178 + HEIGHT - 349 + 25)) click 1 2>/dev/null
}
for _ in $(seq 20); do
  answer_boxes
  click_button
  wait_for 1 download_started && break
done
download_started || { echo "the download did not start"; exit 1; }
echo "== downloading"
for _ in $(seq 600); do answer_boxes; download_done && break; sleep 0.1; done
download_done || { echo "the download did not finish"; exit 1; }
sleep 1
cmp "$archive" "$served" && echo "== archive matches the served file ($(stat -c %s "$archive") bytes)"
import -window "$wid" "$BUILD_DIR/finished.png"
echo "== screenshot: $BUILD_DIR/finished.png"
xdotool key --window "$wid" alt+F4 2>/dev/null || true
if wait_for 10 bash -c "! kill -0 $app_pid 2>/dev/null"; then
  wait "$app_pid" && echo "== window closed, downloader ended with exit code 0"
  app_pid=""
fi
