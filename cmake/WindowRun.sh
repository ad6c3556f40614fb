#!/bin/sh
# Runs a command that opens a window (a CTest entry of sd_add_window_test). Where it cannot open
# one it is skipped, except where the run promised a display (SD_REQUIRE_DISPLAY, set by
# `make test` under xvfb-run and by CI): there a missing display fails the entry.
out=$("$@" 2>&1)
rc=$?
printf '%s\n' "$out"
case $out in
*"cannot open a window"*)
  if [ -n "${SD_REQUIRE_DISPLAY:-}" ] && [ "$SD_REQUIRE_DISPLAY" != 0 ]; then
    echo "no display, though SD_REQUIRE_DISPLAY is set" >&2
    exit 1
  fi
  echo "window test skipped: no display"
  exit 0
  ;;
esac
exit $rc
