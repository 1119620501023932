#!/usr/bin/env bash
# Installs what is missing, builds and stages the release, and starts the host
# with the plug-in on the demo show. Without a display it renders the main
# window to screenshot.png instead. Extra arguments go to the host.
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/install-deps.sh
cmake -G Ninja -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)"

stage=build/stage
host="$stage/bin64/skylance"
[ -x "$host" ] || host="$stage/bin32/skylance"
show="$stage/examples/demo.skyshow"
[ -f "$show" ] || show=""

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$host" "$@" $show
else
  QT_QPA_PLATFORM=offscreen "$host" --screenshot screenshot.png "$@" $show
  echo "No display: the host window was rendered to $(pwd)/screenshot.png"
fi
