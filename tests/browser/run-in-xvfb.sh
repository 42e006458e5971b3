#!/bin/sh
# Runs a browser test program under an X server of its own (Debian's
# xvfb-run, which picks a free display and tries another when two programs
# pick the same one), with the browser engine backend and a private data,
# cache and runtime folder. Listing the tests needs no display.
#
# The X server, the test program and the engine's processes run in a session
# of their own, and a watchdog ends that whole session (then removes the
# private folder) as soon as this script is gone, however it went: the test's
# end, a signal, or CTest's kill at a time-out, which reaches only this
# script's process. So no X server or engine process outlives its test.
# The test program goes first and the X server only after it: a program
# still drawing when its display went would end on the lost connection
# instead of its own way. A signal this script gets (Ctrl-C reaches it, not
# the session) is handed to the test program, whose status it then ends with.
set -eu
for arg in "$@"; do
  case "$arg" in
    --gtest_list_tests) exec "$@" ;;
  esac
done
tmp=$(mktemp -d "${TMPDIR:-/tmp}/kyex-browser.XXXXXX")
mkdir -m 700 "$tmp/run"
export XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache" XDG_CONFIG_HOME="$tmp/config" XDG_RUNTIME_DIR="$tmp/run"
export QT_QPA_PLATFORM=xcb KYEX_BROWSER_ENGINE=webengine
# A camera and a microphone of the engine's own (a test pattern and a
# tone), so that a page's request for them reaches the permission's answer.
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu} --use-fake-device-for-media-stream"
# Chromium's sandbox does not run as root.
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
# Start the display search at a number of this run's own, so parallel runs
# rarely meet.
start=$(( 100 + $$ % 3000 ))

# The watchdog waits on a pipe that only this script holds open for writing:
# the pipe ends when the script does, even when it is killed outright. It
# then ends the test's session: politely first, then for good. Its output
# goes nowhere, so that it never keeps the caller waiting for the test's
# output to end.
mkfifo -m 600 "$tmp/alive"
setsid sh -c '
  tmp=$1
  read -r _ <"$tmp/alive" || :
  session=$(cat "$tmp/session" 2>/dev/null || :)
  if [ -n "$session" ]; then
    program=$(cat "$tmp/program" 2>/dev/null || :)
    if [ -n "$program" ] && [ "$(ps -o sid= -p "$program" 2>/dev/null | tr -d " ")" = "$session" ]; then
      kill -TERM "$program" 2>/dev/null || :
      n=0
      while kill -0 "$program" 2>/dev/null && [ "$n" -lt 30 ]; do
        sleep 0.1
        n=$((n + 1))
      done
    fi
    pkill -TERM -s "$session" 2>/dev/null || :
    n=0
    while pgrep -s "$session" >/dev/null 2>&1 && [ "$n" -lt 30 ]; do
      sleep 0.1
      n=$((n + 1))
    done
    pkill -KILL -s "$session" 2>/dev/null || :
  fi
  rm -rf "$tmp"
' kyex-xvfb-watchdog "$tmp" </dev/null >/dev/null 2>&1 &
exec 9>"$tmp/alive"

# The test's session: its first process writes its id (the session's), then
# becomes xvfb-run, which starts the X server and the test program (which
# writes its own id first). The X server's key is a file of the private
# folder: xvfb-run then makes no folder of its own, which it could fail to
# remove at its end. The test program sees the caller's temporary folder.
: >"$tmp/Xauthority"
set +e
setsid -w sh -c 'echo $$ >"$1/session"; shift; exec "$@"' kyex-xvfb-session "$tmp" \
  env TMPDIR="$tmp" xvfb-run -a -n "$start" -f "$tmp/Xauthority" -s "-screen 0 1280x1024x24 -nolisten tcp" \
  sh -c 'echo $$ >"$1/program"; shift; exec "$@"' kyex-xvfb-program "$tmp" \
  env TMPDIR="${TMPDIR:-/tmp}" "$@" 9>&- &
test=$!
# A signal to this script goes on to the test program; the script ends with
# the program's status (the signal's usual one if it had not started yet).
# The watchdog then ends the rest of the test's session.
handOn() {
  program=$(cat "$tmp/program" 2>/dev/null || :)
  if [ -z "$program" ]; then
    exit "$2"
  fi
  kill -"$1" "$program" 2>/dev/null || :
  trap 'exit 129' HUP
  trap 'exit 130' INT
  trap 'exit 143' TERM
  wait "$test"
  exit $?
}
trap 'handOn HUP 129' HUP
trap 'handOn INT 130' INT
trap 'handOn TERM 143' TERM
wait "$test"
exit $?
