#!/bin/sh
# Installs the build into a throwaway prefix, as a packager would, and checks that
# a desktop finds the game there: the files in their places, a valid desktop entry
# and AppStream metainfo, and the installed game starting away from the source tree.
# Usage: check_install.sh CMAKE BUILD_DIR APP_ID
set -u
if [ $# -ne 3 ]; then
    echo "usage: $0 CMAKE BUILD_DIR APP_ID" >&2
    exit 2
fi
cmake=$1
build=$2
id=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/citybus-install.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT INT TERM
prefix=$work/prefix
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || {
    cat "$work/install.log" >&2
    exit 1
}

desktop=$prefix/share/applications/citybus.desktop
icon=$prefix/share/icons/hicolor/scalable/apps/citybus.svg
metainfo=$prefix/share/metainfo/$id.metainfo.xml
for file in "$prefix/bin/citybus" "$desktop" "$icon" "$metainfo"; do
    [ -f "$file" ] || fail "not installed: ${file#"$prefix"/}"
done
[ -x "$prefix/bin/citybus" ] || fail "bin/citybus is not executable"
[ "$failed" -eq 0 ] || exit 1

desktop-file-validate "$desktop" || fail "desktop-file-validate rejects citybus.desktop"
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 || {
    cat "$work/appstream.log" >&2
    fail "appstreamcli rejects $id.metainfo.xml"
}
# The entry's icon and command are the installed ones, and the metainfo names the entry.
grep -qx 'Icon=citybus' "$desktop" || fail "the desktop entry's Icon is not the installed citybus icon"
grep -qx 'Exec=citybus' "$desktop" || fail "the desktop entry does not start the installed citybus"
grep -q "<launchable type=\"desktop-id\">citybus.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not name citybus.desktop"
grep -q '<svg' "$icon" || fail "the icon is not an SVG"

# Run from an empty folder so nothing can come from the source or build tree.
mkdir "$work/run" && cd "$work/run" || exit 2
version=$("$prefix/bin/citybus" --version) || fail "the installed citybus --version failed"
grep -q "<release version=\"${version#citybus }\"" "$metainfo" ||
    fail "the metainfo has no release entry for $version: add one"
# A window on SDL's offscreen driver: the installed game starts, finds its fonts and draws.
SDL_VIDEODRIVER=offscreen "$prefix/bin/citybus" --profile-dir "$work/profile" --screenshot "$work/shot.png" \
    --frames 3 >"$work/run.log" 2>&1 || {
    cat "$work/run.log" >&2
    fail "the installed citybus did not start"
}
[ -s "$work/shot.png" ] || fail "the installed citybus drew no picture"
exit "$failed"
