#!/usr/bin/env bash
# Requests per second and latency of the framework's listener beside nginx, both on
# loopback, both answering a fixed 200 "OK", measured by wrk in one run.
#
# Usage: tools/web-bench/compare.sh [LISTENER_BINARY] [SECONDS] [CONNECTIONS...]
#   LISTENER_BINARY  default: build-release/tamarisk-listen
#   SECONDS          per measurement, default 10
#   CONNECTIONS      default: 64
# Goal: at 64 connections the listener reaches half of nginx's requests per second and a
# p99 latency within twice nginx's.
set -euo pipefail

listener=${1:-build-release/tamarisk-listen}
seconds=${2:-10}
shift $(( $# > 2 ? 2 : $# )) || true
connections=("${@:-64}")
threads=${WRK_THREADS:-4}
nginx_workers=${NGINX_WORKERS:-2}
listener_threads=${LISTENER_THREADS:-96}

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'; }

work=$(mktemp -d /tmp/web-bench.XXXXXX)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

nginx_port=$(free_port)
cat > "$work/nginx.conf" <<CONF
worker_processes $nginx_workers;
daemon off;
pid $work/nginx.pid;
error_log $work/error.log;
events { worker_connections 1024; }
http {
    access_log off;
    client_body_temp_path $work/body;
    proxy_temp_path $work/proxy;
    fastcgi_temp_path $work/fastcgi;
    uwsgi_temp_path $work/uwsgi;
    scgi_temp_path $work/scgi;
    server {
        listen 127.0.0.1:$nginx_port;
        location / { default_type "text/plain; charset=utf-8"; return 200 "OK"; }
    }
}
CONF
nginx -c "$work/nginx.conf" -p "$work" &
pids+=($!)

listen_port=$(free_port)
"$listener" "$listen_port" "$listener_threads" > "$work/listener.log" 2>&1 &
pids+=($!)

for port in "$nginx_port" "$listen_port"; do
    for _ in $(seq 100); do curl -fs "http://127.0.0.1:$port/" > /dev/null && break; sleep 0.05; done
done

measure() {  # name port connections
    local out
    out=$(wrk -t"$threads" -c"$3" -d"${seconds}s" --latency "http://127.0.0.1:$2/")
    local rps p50 p99
    rps=$(awk '/Requests\/sec/ {print $2}' <<< "$out")
    p50=$(awk '$1=="50%" {print $2}' <<< "$out")
    p99=$(awk '$1=="99%" {print $2}' <<< "$out")
    printf '%-10s %5s conns  %12s req/s  p50 %9s  p99 %9s\n' "$1" "$3" "$rps" "$p50" "$p99"
}

echo "wrk ${seconds}s, $threads threads; nginx $nginx_workers workers; listener $listener_threads threads"
for c in "${connections[@]}"; do
    measure nginx "$nginx_port" "$c"
    measure listener "$listen_port" "$c"
done
