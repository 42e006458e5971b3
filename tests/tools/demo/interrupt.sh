#!/bin/bash
# interrupt.sh DEMO FLOW [ARGUMENTS...]
# Runs the demo flow in a process group of its own, sends the group SIGINT
# (as a terminal's Ctrl-C does) once the flow has begun to write pictures,
# and fails when the run left a temporary file or folder behind, or a
# picture that is not whole (empty, or under a temporary name), or did not
# end the demo's own way: its "interrupted" line and the status 130, with
# no word from the X server's side (a lost display, its runner's errors).
set -u
demo=$1
shift
work=$(mktemp -d "${TMPDIR:-/tmp}/kyex-interrupt.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp" "$work/out"
TMPDIR="$work/tmp" setsid "$demo" "$@" --out "$work/out" > "$work/log" 2>&1 &
pid=$!
# The moment the flow is writing: its first picture line (or its end).
for _ in $(seq 1 600); do
  grep -q "wrote\|picture" "$work/log" && break
  kill -0 "$pid" 2> /dev/null || break
  sleep 0.05
done
running=0
kill -0 "$pid" 2> /dev/null && running=1
kill -INT -- "-$pid" 2> /dev/null
wait "$pid"
rc=$?
# The group's other members (the emulator, the X server) end with it.
for _ in $(seq 1 300); do
  pgrep -g "$pid" > /dev/null || break
  sleep 0.05
done
# The browser runner's watchdog ends the pages' session and removes the
# runner's folder right after the runner: its work is waited for too.
for _ in $(seq 1 300); do
  [ -z "$(find "$work/tmp" -mindepth 1 -maxdepth 1)" ] && break
  sleep 0.05
done
echo "exit status $rc"
status=0
if pgrep -g "$pid" > /dev/null; then
  echo "left running:"; ps -o pid,cmd -g "$pid"; status=1
fi
left=$(find "$work/tmp" -mindepth 1 -maxdepth 1)
if [ -n "$left" ]; then
  echo "left behind in the temporary folder:"; echo "$left"; status=1
fi
broken=$(find "$work/out" -type f \( -size 0 -o ! -name '*.png' -a ! -name '*.json' \))
if [ -n "$broken" ]; then
  echo "pictures not whole:"; ls -l $broken; status=1
fi
echo "pictures: $(find "$work/out" -name '*.png' | wc -l)"
if [ $running -eq 1 ]; then
  if [ $rc -ne 130 ]; then
    echo "exit status $rc, not 130"; status=1
  fi
  if ! grep -q "^demo: interrupted$" "$work/log"; then
    echo "no \"demo: interrupted\" line"; status=1
  fi
fi
if grep -q "X11 connection broke\|xvfb-run: error" "$work/log"; then
  echo "the X server's side spoke:"; grep "X11 connection broke\|xvfb-run: error" "$work/log"; status=1
fi
if [ $status -eq 0 ]; then
  echo "interrupted cleanly"
else
  echo "the run's output:"; tail -n 20 "$work/log"
fi
exit $status
