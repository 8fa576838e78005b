#!/bin/sh
# Runs a test on a private X server. Exit status 77 (skipped) when xvfb-run is missing.
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is not installed: skipped"; exit 77; }
exec xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" "$@"
