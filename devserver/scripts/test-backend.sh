#!/usr/bin/env bash
# Starts or stops the one local backend a test run shares.
#   test-backend.sh start <velmora-devserver> <folder>
#   test-backend.sh stop  <velmora-devserver> <folder>
# The backend's address and keys go to <folder>/backend.env, its output to <folder>/server.log.
set -euo pipefail
action=$1 server=$2 dir=$3
pid_file="$dir/server.pid"
env_file="$dir/backend.env"

stop() {
  if [[ -f "$pid_file" ]]; then
    pid=$(cat "$pid_file")
    if kill -0 "$pid" 2>/dev/null; then
      kill -TERM "$pid"
      for _ in $(seq 1 300); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
      if kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid"
        # The killed server's cluster stops by itself; make sure it has before the next start.
        pg_ctl=/usr/lib/postgresql/15/bin/pg_ctl
        as_pg=()
        [[ $(id -u) -eq 0 ]] && as_pg=(runuser -u postgres --)
        # "pg" may link to the cluster's own folder outside the private data folder.
        pg_dir=$(readlink -f "$dir/data/pg" || true)
        [[ -n "$pg_dir" && -d "$pg_dir" ]] && "${as_pg[@]}" "$pg_ctl" -D "$pg_dir" -m immediate stop >/dev/null 2>&1 || true
      fi
    fi
    rm -f "$pid_file"
  fi
  rm -f "$env_file"
}

case "$action" in
  start)
    stop
    mkdir -p "$dir"
    # Every test signs up and in from this machine: no per-client limit on password attempts.
    setsid "$server" --fresh --port 0 --auth-rate-limit 0 --data-dir "$dir/data" --env-file "$env_file" \
      </dev/null >"$dir/server.log" 2>&1 &
    echo $! >"$pid_file"
    # Bounded wait: the env file appears once the server listens.
    for _ in $(seq 1 600); do
      if [[ -s "$env_file" ]]; then
        url=$(sed -n 's/^VELMORA_SUPABASE_URL=//p' "$env_file")
        if curl -fsS --max-time 2 "$url/health" >/dev/null 2>&1; then
          echo "local backend at $url"
          exit 0
        fi
      fi
      if ! kill -0 "$(cat "$pid_file")" 2>/dev/null; then
        echo "local backend exited during start:" >&2
        cat "$dir/server.log" >&2
        exit 1
      fi
      sleep 0.1
    done
    echo "local backend did not start within 60 s:" >&2
    cat "$dir/server.log" >&2
    stop
    exit 1
    ;;
  stop)
    stop
    # A sanitized backend reports into its log, where no test sees it: the run fails here.
    if [[ -f "$dir/server.log" ]] && grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$dir/server.log"; then
      echo "the local backend reported a sanitizer error:" >&2
      grep -E -A60 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$dir/server.log" >&2
      exit 1
    fi
    ;;
  *)
    echo "usage: $0 start|stop <server> <folder>" >&2
    exit 2
    ;;
esac
