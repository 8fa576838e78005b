#!/bin/sh
# run-without-display.sh STATUS PATTERN PROGRAM ARGS...: runs the program with no display
# of any kind and checks its exit status and that its output matches PATTERN.
expected=$1
pattern=$2
shift 2
output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" 2>&1)
status=$?
printf '%s\n' "$output"
[ "$status" -eq "$expected" ] || { echo "exit status $status, expected $expected"; exit 1; }
printf '%s\n' "$output" | grep -Eq "$pattern" || { echo "output does not match: $pattern"; exit 1; }
