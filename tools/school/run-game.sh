#!/usr/bin/env bash
# make run: the game, with the demo school service of `make school` on loopback for as long as
# the game runs when nothing answers at the settings' address yet (a fresh machine). The
# service is stopped (SIGTERM: it finishes its requests and closes its database) when the game
# quits; its database and the game's outbox stay on disk for the next run.
# Usage: tools/school/run-game.sh BUILD_DIR [game arguments...]
set -euo pipefail
build=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
port=${SCHOOL_PORT:-8443}
answers() { (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; }
service=
if ! answers; then
    mkdir -p "$build/school-demo"
    "$here/demo.sh" "$build/tamarisk-school" "$build/school-demo" >"$build/school-demo/service.log" 2>&1 &
    service=$!
    for _ in $(seq 100); do
        answers && break
        kill -0 "$service" 2>/dev/null || { echo "the demo school service did not start: $build/school-demo/service.log" >&2; service=; break; }
        sleep 0.1
    done
    [ -n "$service" ] && echo "demo school service on https://127.0.0.1:$port (log: $build/school-demo/service.log)"
fi
status=0
"$build/tamarisk" "$@" || status=$?
if [ -n "$service" ]; then
    kill -TERM "$service" 2>/dev/null || true
    wait "$service" 2>/dev/null || true
fi
exit $status
