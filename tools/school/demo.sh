#!/bin/sh
# Runs the school service on the demo roster: a database and a self-signed certificate in
# DIR (made on first run, kept after), HTTPS on SCHOOL_PORT and plain HTTP on SCHOOL_HTTP_PORT.
# Usage: tools/school/demo.sh PATH/TO/tamarisk-school DIR
set -eu
program=$1
dir=$2
here=$(cd "$(dirname "$0")" && pwd)
port=${SCHOOL_PORT:-8443}
http_port=${SCHOOL_HTTP_PORT:-8080}
mkdir -p "$dir"
"$program" import-roster "$here/demo-roster.csv" --db "$dir/school.db"
TAMARISK_SETTINGS="$here/demo-settings.json" "$program" add-guest --school 해오름초등학교 --db "$dir/school.db"
echo "game settings: base address https://127.0.0.1:$port (trust $dir/school.db.cert.pem), test base http://127.0.0.1:$http_port/api/"
exec "$program" serve --db "$dir/school.db" --port "$port" --http-port "$http_port"
