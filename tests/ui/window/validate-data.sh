#!/bin/sh
# validate-data.sh TOOL FILE: checks a desktop file with its validator. Exit status 77
# (skipped) when the validator is not installed.
tool=$1
file=$2
case "$tool" in
    desktop-file-validate) set -- desktop-file-validate "$file" ;;
    appstreamcli) set -- appstreamcli validate --no-net --explain "$file" ;;
    *) echo "unknown validator $tool"; exit 2 ;;
esac
command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed: skipped"; exit 77; }
exec "$@"
