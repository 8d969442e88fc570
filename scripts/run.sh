#!/usr/bin/env bash
# Sets up, builds and starts Velmora against the local backend.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${VELMORA_BUILD_DIR:-"$here/build"}
"$here/scripts/setup.sh"
exec "$build_dir/src/app/velmora" "$@"
