#!/bin/sh
# run-flow.sh COMMAND [ARGUMENTS...]
# Runs a demo flow and prints "demo exit status: N" as the last line of its
# output, so that a check of the output also sees how the program ended (a
# crash while the session closes shows as the signal's status, 128 + N).
"$@"
status=$?
echo "demo exit status: $status"
exit "$status"
