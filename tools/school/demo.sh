#!/bin/sh
# Runs the school service on the demo roster: a database and a self-signed certificate in
# DIR (made on first run, kept after), HTTPS on SCHOOL_PORT and plain HTTP on SCHOOL_HTTP_PORT;
# the teachers' pages at https://127.0.0.1:SCHOOL_PORT/teacher (teacher / tamarisk-teacher).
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
# The demo teacher sees both classes (password on standard input, never on the command line).
printf '%s\n' "${SCHOOL_TEACHER_PASSWORD:-tamarisk-teacher}" |
    "$program" add-teacher --login-id teacher --name 김선생 --db "$dir/school.db"
for class in "1학년 1반" "1학년 2반"; do
    "$program" assign-class --login-id teacher --school 해오름초등학교 --class "$class" --db "$dir/school.db"
done
echo "game settings: base address https://127.0.0.1:$port (trust $dir/school.db.cert.pem), test base http://127.0.0.1:$http_port/api/"
exec "$program" serve --db "$dir/school.db" --port "$port" --http-port "$http_port"
