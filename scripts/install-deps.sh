#!/bin/bash
# Installs the Debian packages the build, the tests and the demo need. Safe to run again.
set -euo pipefail
need=(g++-mingw-w64-i686-posix cmake make googletest wine wine32:i386 wine64 nginx-light
      xvfb xdotool imagemagick fonts-wqy-microhei aria2 curl python3 binutils-mingw-w64-i686
      locales)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
export DEBIAN_FRONTEND=noninteractive
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
