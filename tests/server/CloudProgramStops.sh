#!/usr/bin/env bash
# parkour-cloud as it is run: SIGTERM stops it at once, even with an idle keep-alive
# connection open, and a second server on its port exits saying the port is in use.
# Usage: tests/server/CloudProgramStops.sh PATH/TO/parkour-cloud
set -uo pipefail
cloud=$1
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1

"$cloud" --port 0 --db "$work/cloud.db" --idle-timeout 60 2>"$work/err.txt" &
pid=$!
port=
for _ in $(seq 100); do
    port=$(grep -o 'listening on http://127.0.0.1:[0-9]*' "$work/err.txt" | sed 's/.*://')
    [ -n "$port" ] && break
    sleep 0.1
done
[ -n "$port" ] || { echo "FAIL: the server never said where it listens" >&2; cat "$work/err.txt" >&2; exit 1; }

# One request answered, then the connection stays open and idle.
exec 3<>"/dev/tcp/127.0.0.1/$port"
printf 'GET /v1/health HTTP/1.1\r\nHost: test\r\n\r\n' >&3
read -r -t 10 status <&3
case "$status" in "HTTP/1.1 200"*) ;; *) echo "FAIL: health answered '$status'" >&2; exit 1 ;; esac

"$cloud" --port "$port" --db "$work/other.db" 2>"$work/second.txt"
code=$?
if [ "$code" -ne 1 ] || ! grep -q "port is already in use" "$work/second.txt"; then
    echo "FAIL: a second server on port $port exited $code:" >&2
    cat "$work/second.txt" >&2
    exit 1
fi

kill -TERM "$pid"
# Well under the idle timeout; the bound only keeps a broken stop from hanging the test.
for _ in $(seq 30); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: still running 3 s after SIGTERM with an idle connection open" >&2
    exit 1
fi
wait "$pid"
code=$?
pid=
[ "$code" -eq 0 ] || { echo "FAIL: exited $code after SIGTERM" >&2; cat "$work/err.txt" >&2; exit 1; }
exec 3<&-
echo "ok"
