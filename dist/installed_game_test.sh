#!/bin/sh
# The game as a player gets it, installed into a prefix ("install") or unpacked from its .deb
# ("deb"), run from there with the source tree's assets out of reach: --help, the log line
# naming where the files were read from, and the first level played by the autopilot.
# usage: installed_game_test.sh install|deb BUILD_DIR SOURCE_ASSETS WORK_DIR
set -eu
how=$1 build=$2 assets=$3 work=$4
rm -rf "$work"
mkdir -p "$work"

case $how in
install)
    cmake --install "$build" --prefix "$work/first" --component game >/dev/null
    # A prefix moved after installing works as well as the one installed into.
    mv "$work/first" "$work/prefix"
    root=$work/prefix
    ;;
deb)
    cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" -D CPACK_COMPONENTS_ALL=game \
        >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
    dpkg-deb -x "$work"/pkg/steady-drive_*.deb "$work/unpacked"
    root=$work/unpacked/usr
    ;;
*)
    echo "usage: installed_game_test.sh install|deb BUILD_DIR SOURCE_ASSETS WORK_DIR" >&2
    exit 2
    ;;
esac

for f in games/steady-drive share/games/steady-drive/levels/dta.txt \
    share/applications/com.steadydrive.game.desktop \
    share/metainfo/com.steadydrive.game.metainfo.xml share/man/man6/steady-drive.6.gz \
    share/icons/hicolor/256x256/apps/steady-drive.png \
    share/icons/hicolor/48x48/apps/steady-drive.png; do
    [ -s "$root/$f" ] || { echo "FAIL: $f is not installed under $root"; exit 1; }
done

# The source assets are hidden behind an empty folder in a mount namespace of our own where
# the system allows one; elsewhere the log line still shows which folder was read.
hide=""
if unshare -rm sh -c 'mount -t tmpfs none "$0"' "$assets" 2>/dev/null; then hide=yes; fi
run() {
    if [ -n "$hide" ]; then
        unshare -rm sh -c 'mount -t tmpfs none "$0" && exec "$@"' "$assets" "$@"
    else
        "$@"
    fi
}
[ -n "$hide" ] || echo "note: no mount namespace here; $assets stays readable"
export SD_ASSETS="$work/no-such-folder"
game=$root/games/steady-drive

run "$game" --help >"$work/help.txt"
grep -q "^usage: steady-drive " "$work/help.txt" || { echo "FAIL: --help"; cat "$work/help.txt"; exit 1; }

run "$game" --headless --frames 2 --prefs "$work/menu.sqlite" >"$work/menu.log" 2>&1
grep -qF "assets: $root/share/games/steady-drive (beside the program)" "$work/menu.log" ||
    { echo "FAIL: the game did not read its installed files"; cat "$work/menu.log"; exit 1; }

run "$game" --headless --autopilot --mode 0 --level 0 --prefs "$work/level.sqlite" >"$work/level.log" 2>&1 ||
    { echo "FAIL: the autopilot run"; cat "$work/level.log"; exit 1; }
grep -q "^completed collisions=" "$work/level.log" || { cat "$work/level.log"; exit 1; }
echo "ok: $how, $(cat "$work/level.log")"
