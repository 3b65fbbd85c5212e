# Sourced by test.sh: the loopback services the tests talk to. Nothing listens after the run.
# nginx serves $TEST_WWW_DIR on 127.0.0.1:$TEST_HTTP_PORT; tests and fixture steps put files there.
: "${BUILD_DIR:?}"
export TEST_WWW_DIR="$BUILD_DIR/www"
NGINX_DIR="$BUILD_DIR/nginx"

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}

# Waits up to 5 s for a listener on 127.0.0.1:$1; else names the service ($2) and where its log is ($3).
await_port() {
  for _ in $(seq 50); do
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0
    sleep 0.1
  done
  echo "$2 is not listening on 127.0.0.1:$1: see $3" >&2
  return 1
}

# The downloader's release site. Its update page comes slowly (about 2 s for its ~320 bytes with
# headers), so that the window's state before the page has loaded can be seen. Its archives come at
# 1 MiB/s a connection: at full speed the 16 parts keep the Wine server so busy that a test's reads
# of the window wait out the whole download and never see the bar between 0 and 100.
downloader_site() {
  cat <<SITE
  server {
    listen 127.0.0.1:$1;
    root "$TEST_WWW_DIR";
    location ~ /Update\\.html\$ { limit_rate 128; }
    location /orvane/releases/download/ { limit_rate 1m; }
  }
SITE
}

nginx_start() {
  mkdir -p "$TEST_WWW_DIR" "$NGINX_DIR/logs" "$NGINX_DIR/tmp"
  export TEST_HTTP_PORT=$(free_port)
  # Started by root, the workers stay root: they read the build tree wherever it lies and whatever its
  # mode. Started by anyone else, they keep that user anyway.
  local user=""
  [ "$(id -u)" = 0 ] && user="user root root;"
  cat > "$NGINX_DIR/nginx.conf" <<CONF
$user
worker_processes 4;
pid "$NGINX_DIR/nginx.pid";
error_log "$NGINX_DIR/logs/error.log" warn;
events { worker_connections 1024; }
http {
  access_log "$NGINX_DIR/logs/access.log";
  log_format ranges '\$uri \$http_range \$status \$body_bytes_sent';
  access_log "$NGINX_DIR/logs/ranges.log" ranges;
  client_body_temp_path "$NGINX_DIR/tmp/body";
  proxy_temp_path "$NGINX_DIR/tmp/proxy";
  fastcgi_temp_path "$NGINX_DIR/tmp/fastcgi";
  uwsgi_temp_path "$NGINX_DIR/tmp/uwsgi";
  scgi_temp_path "$NGINX_DIR/tmp/scgi";
  types { text/html html; application/zip zip; application/octet-stream bin; }
  default_type application/octet-stream;
  charset utf-8;
  sendfile on;
  server {
    listen 127.0.0.1:$TEST_HTTP_PORT;
    root "$TEST_WWW_DIR";
  }
$( [ -f "$BUILD_DIR/downloader_test_port" ] && downloader_site "$(cat "$BUILD_DIR/downloader_test_port")" )
}
CONF
  nginx -e "$NGINX_DIR/logs/error.log" -c "$NGINX_DIR/nginx.conf" -p "$NGINX_DIR" 2>>"$NGINX_DIR/logs/start.log" ||
    { echo "nginx did not start: see $NGINX_DIR/logs/start.log" >&2; return 1; }
  await_port "$TEST_HTTP_PORT" nginx "$NGINX_DIR/logs/error.log"
  export TEST_NGINX_ACCESS_LOG="$NGINX_DIR/logs/access.log"
  # The downloader built for the tests has its release site on this fixed port of the build.
  if [ -f "$BUILD_DIR/downloader_test_port" ]; then
    export DOWNLOADER_TEST_PORT=$(cat "$BUILD_DIR/downloader_test_port")
  fi
  # One line per request: path, Range header, status, body bytes.
  export TEST_NGINX_RANGE_LOG="$NGINX_DIR/logs/ranges.log"
}

nginx_stop() {
  [ -f "$NGINX_DIR/nginx.pid" ] && kill "$(cat "$NGINX_DIR/nginx.pid")" 2>/dev/null || true
  rm -f "$NGINX_DIR/nginx.pid"
}

# The fault server: synthetic content or the files of $TEST_WWW_DIR, answered with the faults its URL
# path names (listed at the top of tests/support/fault_server.py).
fault_start() {
  local dir="$BUILD_DIR/fault-server"
  mkdir -p "$dir"
  export TEST_FAULT_PORT=$(free_port)
  export TEST_FAULT_LOG="$dir/requests.log"
  : > "$TEST_FAULT_LOG"
  setsid python3 "$(dirname "${BASH_SOURCE[0]}")/../tests/support/fault_server.py" --port "$TEST_FAULT_PORT" \
    --root "$TEST_WWW_DIR" --log "$TEST_FAULT_LOG" </dev/null >>"$dir/server.log" 2>&1 &
  echo $! > "$dir/server.pid"
  await_port "$TEST_FAULT_PORT" "the fault server" "$dir/server.log"
}

fault_stop() {
  local dir="$BUILD_DIR/fault-server"
  [ -f "$dir/server.pid" ] && kill "$(cat "$dir/server.pid")" 2>/dev/null || true
  rm -f "$dir/server.pid"
}

# A virtual X display for the tests on real windows: $TEST_X_DISPLAY. Xvfb picks a free display
# number itself, so runs of other build trees beside this one do not collide. It listens only on
# the abstract local socket and keeps no lock file, so it writes nothing under /tmp.
x_display_start() {
  local dir="$BUILD_DIR/xvfb"
  mkdir -p "$dir"
  : > "$dir/display"
  # setsid forks when the shell runs jobs in groups of their own, so the server writes its own pid.
  setsid sh -c 'echo $$ > "$1"; exec Xvfb -displayfd 3 -nolock -nolisten unix -nolisten tcp -screen 0 1280x800x24' \
    sh "$dir/server.pid" 3>"$dir/display" </dev/null >>"$dir/server.log" 2>&1 &
  for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
  [ -s "$dir/display" ] || { echo "Xvfb gave no display: see $dir/server.log" >&2; return 1; }
  export TEST_X_DISPLAY=":$(head -1 "$dir/display")"
}

x_display_stop() {
  local dir="$BUILD_DIR/xvfb"
  [ -f "$dir/server.pid" ] && kill "$(cat "$dir/server.pid")" 2>/dev/null || true
  rm -f "$dir/server.pid"
}

services_start() { nginx_start && fault_start && x_display_start; }
services_stop() { x_display_stop; fault_stop; nginx_stop; }

# What services_start started, and where to read what went wrong.
services_report() {
  cat <<REPORT
== loopback services, stopped at the end of the run
nginx         http://127.0.0.1:$TEST_HTTP_PORT/ and the release site http://127.0.0.1:${DOWNLOADER_TEST_PORT:-?}/
              serving $TEST_WWW_DIR; logs in $NGINX_DIR/logs/
fault server  http://127.0.0.1:$TEST_FAULT_PORT/; requests in $TEST_FAULT_LOG,
              its own output in $BUILD_DIR/fault-server/server.log
X display     $TEST_X_DISPLAY (Xvfb); log in $BUILD_DIR/xvfb/server.log
Wine prefixes $WINEPREFIX and $BUILD_DIR/wineprefix-x11
Test output   $BUILD_DIR/test-logs/<program>.log
REPORT
}
