#!/bin/sh
# debianpackagetest.sh BUILD_DIR VERSION: builds the Debian package from the build folder
# into a folder of its own, unpacks it into a temporary root, checks that the files a
# desktop needs are there, runs the unpacked binary's --version and, when lintian is
# installed, checks that it finds no error.
set -eu
build=$1
version=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/quillery-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT
command -v dpkg-deb >/dev/null 2>&1 || { echo "dpkg-deb is not installed: skipped"; exit 77; }

( cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ) || { cat "$work/cpack.log"; exit 1; }
deb="$work/out/quillery_${version}_amd64.deb"
[ -f "$deb" ] || { echo "not made: $(basename "$deb")"; ls "$work/out"; exit 1; }

dpkg-deb -x "$deb" "$work/root"
for file in usr/bin/quillery usr/bin/quillery-fc-rebuild \
        usr/share/applications/org.quillery.Quillery.desktop \
        usr/share/applications/org.quillery.Quillery.ActivateFor.desktop \
        usr/share/icons/hicolor/scalable/apps/org.quillery.Quillery.svg \
        usr/share/metainfo/org.quillery.Quillery.metainfo.xml \
        usr/share/man/man1/quillery.1.gz \
        usr/share/bash-completion/completions/quillery \
        usr/share/dbus-1/services/org.quillery.Quillery.service \
        usr/share/doc/quillery/copyright; do
    [ -e "$work/root/$file" ] || { echo "not in the package: /$file"; exit 1; }
done
grep -qx 'Exec=/usr/bin/quillery --background' "$work/root/usr/share/dbus-1/services/org.quillery.Quillery.service" \
    || { echo "the bus service does not start /usr/bin/quillery:"; cat "$work/root/usr/share/dbus-1/services/org.quillery.Quillery.service"; exit 1; }
gzip -t "$work/root/usr/share/man/man1/quillery.1.gz"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6core6' || { echo "no library dependencies: $(dpkg-deb -f "$deb" Depends)"; exit 1; }

output=$(env -u DISPLAY -u WAYLAND_DISPLAY "$work/root/usr/bin/quillery" --version)
[ "$output" = "Quillery $version" ] || { echo "--version printed: $output"; exit 1; }

if command -v lintian >/dev/null 2>&1; then
    lintian --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 || true
    cat "$work/lintian.log"
    if grep -q '^E:' "$work/lintian.log"; then
        echo "lintian reports errors"
        exit 1
    fi
fi
echo "package ok: $(basename "$deb")"
