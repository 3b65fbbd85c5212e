# Sourced by the project's scripts: a 32-bit Wine prefix kept inside the build tree,
# with a persistent wineserver so that each test process starts quickly.
: "${BUILD_DIR:=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build}"
export WINEPREFIX="${WINEPREFIX:-$BUILD_DIR/wineprefix}"
export WINEARCH=win32
# The Wine server puts its socket under $TMPDIR: the build tree's own, so nothing lands in /tmp.
export TMPDIR="$BUILD_DIR/tmp"
mkdir -p "$TMPDIR"
export WINEDEBUG=-all
# A crashing test program ends at once instead of waiting in the debugger.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winedbg.exe=d"

# Wine takes its ANSI code page (936) from LC_ALL. Set to a locale that does not exist yet, LC_ALL
# would make every shell started meanwhile warn, so it is set only once the locale has been made.
# The shell that has just made it still holds the old locale archive and warns once more for
# itself; the programs it starts read the new archive.
zh_locale_exists() { locale -a 2>/dev/null | grep -qi '^zh_CN.utf8$'; }
use_zh_locale() { zh_locale_exists && { export LC_ALL=zh_CN.UTF-8; } 2>/dev/null; }
use_zh_locale || true

ensure_zh_locale() {
  if ! zh_locale_exists; then
    sed -i 's/^# *zh_CN.UTF-8 UTF-8/zh_CN.UTF-8 UTF-8/' /etc/locale.gen 2>/dev/null || true
    grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null || echo 'zh_CN.UTF-8 UTF-8' >> /etc/locale.gen
    locale-gen >/dev/null 2>&1
  fi
  use_zh_locale || { echo "the locale zh_CN.UTF-8 could not be made (locale-gen)" >&2; return 1; }
}

# D: as the tests see it: a test that needs a small disk mounts one there for its own time.
export TEST_DRIVE_D="$BUILD_DIR/drive_d"

# The small file systems that tests mount in the build tree (tests/support/small_file_system.h) and a
# test killed on its time-out left behind: one on D: would leave every later test a disk of a few
# MiB. Taken away when the prefixes start and when they stop.
unmount_small_file_systems() {
  local target
  awk '$1 == "small-test-fs" { print $2 }' /proc/mounts | while read -r target; do
    target=$(printf '%b' "$target")
    case "$target" in
      "$BUILD_DIR"/*) umount "$target" 2>/dev/null || umount -l "$target" ;;
    esac
  done
}

wine_start() {
  ensure_zh_locale
  mkdir -p "$WINEPREFIX"
  if [ ! -f "$WINEPREFIX/.ready-${WINE_PREFIX_FLAVOUR:-null}" ]; then
    wineboot -i >/dev/null 2>&1 </dev/null
    wineserver -w
    if [ "${WINE_PREFIX_FLAVOUR:-null}" = null ]; then
      wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1 </dev/null
    fi
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    touch "$WINEPREFIX/.ready-${WINE_PREFIX_FLAVOUR:-null}"
  fi
  # The downloader's fixed paths live on D:, which maps into the build tree.
  unmount_small_file_systems
  mkdir -p "$TEST_DRIVE_D" "$WINEPREFIX/dosdevices"
  ln -sfn "$TEST_DRIVE_D" "$WINEPREFIX/dosdevices/d:"
  # Wine's background services inherit our pipes unless the server is detached from them.
  setsid wineserver -p </dev/null >/dev/null 2>&1 &
  sleep 0.3
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}

wine_stop() {
  wineserver -k 2>/dev/null || true
  unmount_small_file_systems || true
}

# A second prefix with the ordinary graphics driver, for the tests on the test run's X display
# ($TEST_X_DISPLAY). Its own wineserver; D: maps to the same directory as in the null prefix.
use_x11_prefix() {
  export WINE_PREFIX_FLAVOUR=x11
  export WINEPREFIX="$BUILD_DIR/wineprefix-x11"
  export DISPLAY="${TEST_X_DISPLAY:?no test X display: run services_start first}"
}

wine_x11_start() { ( use_x11_prefix && wine_start ); }
wine_x11_stop() { ( export WINEPREFIX="$BUILD_DIR/wineprefix-x11"; wineserver -k 2>/dev/null || true ); }

# Runs a Windows program with its output going to $BUILD_DIR/test-logs/<log name>.log, copied to our
# output as it grows. Wine's background processes that the program starts (the desktop, for one)
# inherit its output and outlive it: they must hold that file, not the pipe that CTest reads until
# it closes.
wine_logged() {  # log name, program, arguments...
  local log="$BUILD_DIR/test-logs/$1.log"
  shift
  mkdir -p "$BUILD_DIR/test-logs"
  : > "$log"
  wine "$@" </dev/null >"$log" 2>&1 &
  local program=$!
  tail -s 0.1 --pid="$program" -f "$log"
  wait "$program"
}
