#!/usr/bin/env bash
# The school service's listener beside nginx in one run, both on loopback plain HTTP: wrk's
# requests per second and latency for a call that touches no database (GET /health on the
# service, a fixed JSON answer from nginx); then the same with slow clients holding
# connections open (each trickling a request head, a byte a second), measured by an ordinary
# client's latency.
#
# Usage: tools/web-bench/school.sh [SCHOOL_BINARY] [SECONDS] [CONNECTIONS...]
#   SCHOOL_BINARY  default: build/tamarisk-school
#   SECONDS        per measurement, default 10
#   CONNECTIONS    default: 256
# Environment: SLOW_CLIENTS (default 500), WRK_THREADS (4), NGINX_WORKERS (2),
#   NETWORK_THREADS (the service's, default 2).
# Goals: at 256 connections the service reaches half of nginx's requests per second and a p99
# within twice nginx's; with 500 slow clients the ordinary client's p99 stays under 50 ms.
set -euo pipefail

school=${1:-build/tamarisk-school}
seconds=${2:-10}
shift $(( $# > 2 ? 2 : $# )) || true
connections=("${@:-256}")
threads=${WRK_THREADS:-4}
nginx_workers=${NGINX_WORKERS:-2}
network_threads=${NETWORK_THREADS:-2}
slow_clients=${SLOW_CLIENTS:-500}

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'; }

work=$(mktemp -d /tmp/school-bench.XXXXXX)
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
events { worker_connections 4096; }
http {
    access_log off;
    client_body_temp_path $work/body;
    proxy_temp_path $work/proxy;
    fastcgi_temp_path $work/fastcgi;
    uwsgi_temp_path $work/uwsgi;
    scgi_temp_path $work/scgi;
    server {
        listen 127.0.0.1:$nginx_port;
        location / { default_type "application/json; charset=utf-8"; return 200 '{"code":1}'; }
    }
}
CONF
nginx -c "$work/nginx.conf" -p "$work" &
pids+=($!)

https_port=$(free_port)
http_port=$(free_port)
"$school" serve --db "$work/school.db" --port "$https_port" --http-port "$http_port" \
    --network-threads "$network_threads" > "$work/school.log" 2>&1 &
pids+=($!)

for port in "$nginx_port" "$http_port"; do
    for _ in $(seq 200); do curl -fs "http://127.0.0.1:$port/health" > /dev/null && break; sleep 0.05; done
done

measure() {  # name port connections
    local out
    out=$(wrk -t"$threads" -c"$3" -d"${seconds}s" --latency "http://127.0.0.1:$2/health")
    local rps p50 p99
    rps=$(awk '/Requests\/sec/ {print $2}' <<< "$out")
    p50=$(awk '$1=="50%" {print $2}' <<< "$out")
    p99=$(awk '$1=="99%" {print $2}' <<< "$out")
    printf '%-22s %5s conns  %12s req/s  p50 %9s  p99 %9s\n' "$1" "$3" "$rps" "$p50" "$p99"
}

# Slow clients: each holds a connection by sending a request head a byte a second, and opens
# a new one when the server closes it.
slow() {  # port count
    python3 - "$1" "$2" <<'PY' &
import socket, sys, time, selectors
port, count = int(sys.argv[1]), int(sys.argv[2])
head = b"POST /api/game/login HTTP/1.1\r\nHost: a\r\nX-Slow: " + b"s" * 10000
conns = {}
def open_one():
    s = socket.socket()
    s.setblocking(True)
    s.connect(("127.0.0.1", port))
    s.setblocking(False)
    conns[s] = 0
for _ in range(count):
    open_one()
while True:
    for s in list(conns):
        try:
            s.send(head[conns[s] : conns[s] + 1])
            conns[s] += 1
        except OSError:
            s.close()
            del conns[s]
            open_one()
    time.sleep(1)
PY
    pids+=($!)
    sleep 3
}

echo "wrk ${seconds}s, $threads threads; nginx $nginx_workers workers; service $network_threads network threads"
for c in "${connections[@]}"; do
    measure nginx "$nginx_port" "$c"
    measure school "$http_port" "$c"
done
slow "$http_port" "$slow_clients"
slow "$nginx_port" "$slow_clients"
measure "nginx, $slow_clients slow" "$nginx_port" 4
measure "school, $slow_clients slow" "$http_port" 4
