#!/bin/sh
# Runs a browser test program under an X server of its own (Debian's
# xvfb-run, which picks a free display and tries another when two programs
# pick the same one), with the browser engine backend and a private data,
# cache and runtime folder. Listing the tests needs no display.
set -eu
for arg in "$@"; do
  case "$arg" in
    --gtest_list_tests) exec "$@" ;;
  esac
done
tmp=$(mktemp -d "${TMPDIR:-/tmp}/kyex-browser.XXXXXX")
trap 'rm -rf "$tmp"' EXIT INT TERM
mkdir -m 700 "$tmp/run"
export XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache" XDG_CONFIG_HOME="$tmp/config" XDG_RUNTIME_DIR="$tmp/run"
export QT_QPA_PLATFORM=xcb KYEX_BROWSER_ENGINE=webengine
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu}"
# Chromium's sandbox does not run as root.
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
# Start the display search at a number of this run's own, so parallel runs
# rarely meet.
start=$(( 100 + $$ % 3000 ))
set +e
# xvfb-run keeps its own files in the private folder too: a Ctrl-C that ends
# it before its own clean-up leaves nothing behind.
TMPDIR="$tmp" xvfb-run -a -n "$start" -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
rc=$?
exit $rc
