#!/bin/sh
# Runs a test on a session bus of its own. Exit status 77 (skipped) when
# dbus-run-session is missing.
command -v dbus-run-session >/dev/null 2>&1 || { echo "dbus-run-session is not installed: skipped"; exit 77; }
exec dbus-run-session -- "$@"
