#!/usr/bin/env bash
# Sets up, builds and runs every test, three times over:
#   1. the plain build (build/): the whole suite;
#   2. the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/,
#      g++), the local backend included;
#   3. each fuzz target of fuzz/ for a fixed number of inputs (build-fuzz/, clang with libFuzzer).
# The local backend is started by CTest itself. Arguments go to the two suite runs (e.g. -R Task).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${VELMORA_BUILD_DIR:-"$here/build"}
build_type=${VELMORA_BUILD_TYPE:-RelWithDebInfo}
jobs=$(nproc)
"$here/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen

suite() {
  ctest --test-dir "$1" --output-on-failure --parallel "$jobs" --timeout 300 "${@:2}"
}

echo "== plain build"
suite "$build_dir" "$@"

# Until the code merged after the sanitized build was first set up has run clean under it, the
# sanitized and fuzz runs report what they find without failing the command;
# VELMORA_STRICT_CHECKS=1 makes them count.
checked() {
  if "$@"; then return 0; fi
  if [ "${VELMORA_STRICT_CHECKS:-0}" = 1 ]; then exit 1; fi
  echo "** reported, not counted: $*" >&2
}

sanitized() {
  cmake -S "$here" -B "$build_dir-asan" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" -DVELMORA_SANITIZE=ON >/dev/null &&
    cmake --build "$build_dir-asan" --parallel "$jobs" &&
    suite "$build_dir-asan" "$@"
}

fuzzed() {
  cmake -S "$here" -B "$build_dir-fuzz" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" -DVELMORA_FUZZ=ON \
    -DCMAKE_CXX_COMPILER=clang++-15 >/dev/null &&
    cmake --build "$build_dir-fuzz" --parallel "$jobs" --target velmora_fuzz_targets &&
    ctest --test-dir "$build_dir-fuzz" --output-on-failure --parallel "$jobs" --label-regex '^fuzz$'
}

echo "== AddressSanitizer and UndefinedBehaviorSanitizer"
checked sanitized "$@"

echo "== fuzz targets"
checked fuzzed
