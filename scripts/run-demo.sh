#!/usr/bin/env bash
# Builds dremlin and starts it on the demo installation of examples/, copied to demo-run/.
# Usage: scripts/run-demo.sh [VArm|VGene|VMetal|VRipa|VPrefa|VTreil|VTosk|VAbout]
# The installation files are refreshed on every run; the user folder (var.ini and the LSP
# files the pages write) is kept between runs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"

# Configured once; after that ninja runs CMake again itself when a CMakeLists.txt changes.
if [ ! -f "$top/build/build.ninja" ]; then
  cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
ninja -C "$top/build" -j"$(nproc)" dremlin

"$top/scripts/make-demo-install.sh" "$top/demo-run"
cd "$top/demo-run"
WINDIR="$top/demo-run/Windows" exec "$top/build/src/dremlin" "$@"
