#!/bin/sh
# Runs a test on a private X server. Exit status 77 (skipped) when xvfb-run is missing.
# The search for a free display starts at a number of this process's own, so tests
# started at the same moment do not race for the same one.
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is not installed: skipped"; exit 77; }
exec xvfb-run -a -n $((100 + $$ % 800)) -s "-screen 0 1600x1000x24" "$@"
