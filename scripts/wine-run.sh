#!/bin/bash
# CTest's emulator: runs one Windows program under the project's Wine prefix.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"
wine_logged "$(basename "$1" .exe)" "$@"
