#!/bin/sh
# Rebuilds the packaged level text (dta.txt) and level data asset (XCryData.json) from the
# authored scenes in scenes/, in the order of their number prefix. Each level is written with
# its number as the identifier seed, so the same scenes give the same files byte for byte.
# Usage: make_levels.sh PATH/TO/xcry
set -eu
xcry=${1:?usage: make_levels.sh PATH/TO/xcry}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

level=0
for scene in "$here"/scenes/[0-9][0-9]_*.json; do
  number=$(basename "$scene" | cut -c1-2 | sed 's/^0//')
  if [ "$number" != "$level" ]; then
    echo "make_levels: $(basename "$scene") is out of sequence (expected level $level)" >&2
    exit 1
  fi
  "$xcry" author "$scene" --level "$level" --seed "$level" --dta "$work/dta.txt" --data "$work/XCryData.json"
  level=$((level + 1))
done
"$xcry" check --dta "$work/dta.txt" --data "$work/XCryData.json"
cp "$work/dta.txt" "$here/dta.txt"
cp "$work/XCryData.json" "$here/XCryData.json"
