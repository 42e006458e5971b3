#!/bin/bash
# with-garbage-service.sh DEMO FLOW: runs the demo flow against a loopback
# server that answers HTML instead of a service's JSON, prints what the demo
# printed and its exit status, and ends the server.
set -u
demo=$1
shift
work=$(mktemp -d "${TMPDIR:-/tmp}/kyex-garbage.XXXXXX")
python3 "$(dirname "$0")/garbageservice.py" > "$work/address" &
server=$!
trap 'kill "$server" 2> /dev/null; wait "$server" 2> /dev/null; rm -rf "$work"' EXIT
for _ in $(seq 1 200); do
  [ -s "$work/address" ] && break
  sleep 0.05
done
"$demo" "$@" --service "$(head -n 1 "$work/address")" --out "$work/out" 2>&1
echo "demo exit status: $?"
