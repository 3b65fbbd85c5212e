#!/bin/bash
# CTest's emulator for the tests on real windows: runs one Windows program in the prefix with the
# ordinary graphics driver on the test run's X display. Tests click with real input there, and
# ask for a picture of the screen by leaving <name>.request in $TEST_SCREENSHOT_DIR: this script
# saves <name>.png beside it and removes the request.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"
use_x11_prefix || exit 1
export TEST_REAL_INPUT=1
export TEST_SCREENSHOT_DIR="$BUILD_DIR/screenshots"
mkdir -p "$TEST_SCREENSHOT_DIR"

take_requested_screenshots() {
  while kill -0 "$1" 2>/dev/null; do
    for request in "$TEST_SCREENSHOT_DIR"/*.request; do
      [ -e "$request" ] || continue
      import -window root "${request%.request}.png"
      rm -f "$request"
    done
    sleep 0.1
  done
}
take_requested_screenshots $$ </dev/null >/dev/null 2>&1 &
watcher=$!
wine_logged "$(basename "$1" .exe)-x11" "$@"
status=$?
kill "$watcher" 2>/dev/null
exit $status
