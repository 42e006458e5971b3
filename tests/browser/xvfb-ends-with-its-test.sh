#!/bin/sh
# xvfb-ends-with-its-test.sh RUN-IN-XVFB
# Runs a test program that hangs (it starts a helper of its own, as the
# browser engine does, and waits for ever) under RUN-IN-XVFB, ends the script
# the way each case says (CTest's kill at a time-out reaches only the
# script's process), and fails unless the X server of that display, the test
# program, its helper and the script's private folder are all gone soon
# after. A test that ends by itself passes its status through and leaves
# nothing either.
set -u
script=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/kyex-xvfbcheck.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL $case: $*"
  failures=$((failures + 1))
}

# gone PID: true when no such process runs (a zombie counts as gone).
gone() {
  [ ! -e "/proc/$1" ] && return 0
  state=$(sed -n 's/^State:[[:space:]]*\([A-Z]\).*/\1/p' "/proc/$1/status" 2>/dev/null)
  [ -z "$state" ] || [ "$state" = Z ]
}

# xserver DISPLAY: the pids of the X servers serving that display.
xserver() {
  pgrep -f "^Xvfb $1( |\$)" || :
}

# The hanging test: writes its display, its pid, its helper's pid and the
# private runtime folder, then waits for ever.
hang='sleep 600 & echo "$DISPLAY $$ $! $XDG_RUNTIME_DIR" >"$0/started.tmp"; mv "$0/started.tmp" "$0/started"; wait'

for case in kill-at-time-out terminate kill-group ends-by-itself; do
  rm -f "$work/started"
  if [ "$case" = ends-by-itself ]; then
    sh "$script" sh -c 'echo "$DISPLAY $$ 0 $XDG_RUNTIME_DIR" >"$0/started"; exit 3' "$work" >"$work/out" 2>&1
    rc=$?
    [ "$rc" = 3 ] || fail "exit status $rc, not the test's 3: $(cat "$work/out")"
  else
    if [ "$case" = kill-group ]; then
      # A caller that kills the script's whole process group.
      setsid sh "$script" sh -c "$hang" "$work" >"$work/out" 2>&1 &
    else
      sh "$script" sh -c "$hang" "$work" >"$work/out" 2>&1 &
    fi
    pid=$!
    n=0
    while [ ! -s "$work/started" ] && [ "$n" -lt 300 ]; do
      sleep 0.1
      n=$((n + 1))
    done
    if [ ! -s "$work/started" ]; then
      fail "the test did not start: $(cat "$work/out")"
      kill -KILL "$pid" 2>/dev/null
      continue
    fi
    case "$case" in
      kill-at-time-out) kill -KILL "$pid" ;;
      terminate) kill -TERM "$pid" ;;
      kill-group) kill -KILL -"$pid" ;;
    esac
  fi
  read -r display child helper runtime <"$work/started"
  # Everything is gone within ten seconds.
  n=0
  while [ "$n" -lt 100 ]; do
    left=""
    [ -z "$(xserver "$display")" ] || left="$left the X server of $display,"
    [ "$case" = ends-by-itself ] || gone "$pid" || left="$left the script $pid,"
    gone "$child" || left="$left the test program $child,"
    [ "$helper" = 0 ] || gone "$helper" || left="$left its helper $helper,"
    [ ! -e "$runtime" ] || left="$left the private folder $(dirname "$runtime"),"
    [ -n "$left" ] || break
    sleep 0.1
    n=$((n + 1))
  done
  if [ -n "$left" ]; then
    fail "still there:$left"
    # Leave nothing behind for the runs after this one.
    [ "$helper" = 0 ] || kill -KILL "$helper" 2>/dev/null
    [ "$case" = ends-by-itself ] || kill -KILL "$pid" 2>/dev/null
    kill -KILL "$child" $(xserver "$display") 2>/dev/null
    rm -rf "$(dirname "$runtime")"
  else
    [ "$case" = ends-by-itself ] || wait "$pid" 2>/dev/null
    echo "ok $case: display $display, the test program and its helper ended, nothing left"
  fi
done
[ "$failures" = 0 ] && echo "all cases passed"
[ "$failures" = 0 ]
