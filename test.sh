#!/usr/bin/env bash
# Installs what is missing, builds a release and a sanitizer configuration,
# and runs every test in both. Fails when any build or test fails.
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/install-deps.sh
jobs=$(nproc)

build_and_test() {
  local dir=$1; shift
  cmake -G Ninja -S . -B "$dir" "$@"
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" --timeout 300)
}

echo "== release build =="
build_and_test build -DCMAKE_BUILD_TYPE=Release
echo "== sanitizer build (AddressSanitizer + UndefinedBehaviorSanitizer) =="
build_and_test build-asan -DCMAKE_BUILD_TYPE=Debug -DLUMIVEX_SANITIZE=ON -DLUMIVEX_BUILD_WINDOWS_LAUNCHER=OFF
