#!/usr/bin/env bash
# The main job: installs what is missing, builds and stages the release, and
# shows the plug-in at work on the demo show.
#   With a display: opens the demo show in the editor through the launcher.
#   Without one: plays the demo show in windowless mode, writes its camera
#   track as CSV and screenshots of the editor at three moments of the
#   flight, and says where they are.
# Extra arguments go to the host, e.g. ./run.sh --lang 1033
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/install-deps.sh
cmake -G Ninja -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target skylance lumivex skylancestart

stage="$(pwd)/build/stage"
host="$stage/bin64/skylance"
[ -x "$host" ] || host="$stage/bin32/skylance"
show="$stage/examples/demo.skyshow"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "Opening the demo show: $show"
  exec "$stage/skylancestart" "$@" "$show"
fi

out="$(pwd)/out"
mkdir -p "$out"
echo "No display: playing the demo show without windows."
"$host" --no-window --play 0:33000:40 --camera-track "$out/demo-track.csv" "$@" "$show"
# The editor at three moments of the flight: the time line is played up to
# each moment, so the 3D preview shows the camera the scenario has set.
shots=()
for moment in 2000 12500 29000; do
  png="$out/demo-at-${moment}ms.png"
  "$host" --play "0:$moment:40" --screenshot "$png" --size 1400x860 "$@" "$show"
  shots+=("$png")
done
echo
echo "Camera track (CSV, one line per camera move): $out/demo-track.csv"
echo "Screenshots of the editor during the flight:"
printf '  %s\n' "${shots[@]}"
