#!/usr/bin/env bash
# Sets up, builds and starts Velmora against the local backend: the backend runs in the
# background with its demo data (kept between runs) and stops when the app exits.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${VELMORA_BUILD_DIR:-"$here/build"}
"$here/scripts/setup.sh"

data_home=${XDG_DATA_HOME:-"$HOME/.local/share"}
backend_dir="$data_home/velmora/devserver"
env_file="$data_home/velmora/local-backend.env"
log_file="$data_home/velmora/devserver.log"
mkdir -p "$data_home/velmora"
rm -f "$env_file"
# The backend's log holds the demo account's password.
(umask 077 && : >>"$log_file")
chmod 600 "$log_file"

"$build_dir/devserver/velmora-devserver" --seed --data-dir "$backend_dir" --env-file "$env_file" \
  ${VELMORA_BACKEND_PORT:+--port "$VELMORA_BACKEND_PORT"} </dev/null >"$log_file" 2>&1 &
backend_pid=$!
stop_backend() {
  if kill -0 "$backend_pid" 2>/dev/null; then
    kill -TERM "$backend_pid"
    wait "$backend_pid" 2>/dev/null || true
  fi
}
trap stop_backend EXIT INT TERM

for _ in $(seq 1 600); do
  [[ -s "$env_file" ]] && break
  if ! kill -0 "$backend_pid" 2>/dev/null; then
    echo "The local backend did not start; its log ($log_file):" >&2
    cat "$log_file" >&2
    exit 1
  fi
  sleep 0.1
done
if [[ ! -s "$env_file" ]]; then
  echo "The local backend did not start within 60 s; see $log_file" >&2
  exit 1
fi
grep -E '^(Demo account|Velmora local backend)' "$log_file" || true

export VELMORA_LOCAL_BACKEND_FILE="$env_file"
"$build_dir/src/app/velmora" "$@"
