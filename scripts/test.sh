#!/bin/bash
# Installs what is missing, builds everything and runs every test under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export BUILD_DIR="${BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh"
source "$root/scripts/wine-env.sh"
source "$root/scripts/test-services.sh"
trap 'wine_x11_stop; services_stop; wine_stop' EXIT
wine_start
services_start
wine_x11_start
services_report
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)"
