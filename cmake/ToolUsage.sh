#!/bin/sh
# Every tool on its command line alike: bad usage exits with 2 and says why on one line of
# stderr, naming the program and its --help; --help exits with 0 and prints the usage on stdout.
# usage: ToolUsage.sh BIN_DIR WORK_DIR
bin=$(cd "$1" && pwd) || exit 1
work=$2
mkdir -p "$work" || exit 1
# The installed name of the game: its help and messages must name that one.
ln -sf "$bin/drive" "$work/steady-drive"
failed=0

fail() {
    echo "FAIL: $*"
    failed=1
}

# bad TOOL ARGS...: exit 2, nothing on stdout, one line on stderr "TOOL...: ... (see ... --help)".
bad() {
    tool=$1
    shift
    case $tool in steady-drive) path=$work/$tool ;; *) path=$bin/$tool ;; esac
    "$path" "$@" >"$work/out" 2>"$work/err" </dev/null
    code=$?
    lines=$(wc -l <"$work/err")
    [ "$code" -eq 2 ] || fail "$tool $*: exit $code, not 2"
    [ -s "$work/out" ] && fail "$tool $*: printed on stdout"
    [ "$lines" -eq 1 ] || fail "$tool $*: $lines lines on stderr, not one: $(cat "$work/err")"
    grep -q "^$tool[ :].*(see $tool[ a-z-]*--help)\$" "$work/err" ||
        fail "$tool $*: unclear message: $(cat "$work/err")"
}

# help TOOL ARGS...: exit 0, the usage on stdout naming the tool.
help() {
    tool=$1
    shift
    case $tool in steady-drive) path=$work/$tool ;; *) path=$bin/$tool ;; esac
    "$path" "$@" >"$work/out" 2>"$work/err" </dev/null
    code=$?
    [ "$code" -eq 0 ] || fail "$tool $*: exit $code, not 0"
    grep -qi "^usage: $tool " "$work/out" || fail "$tool $*: no usage line naming $tool"
}

bad drive --frames nope
bad drive --bogus
bad drive --seed
bad drive stray
bad drive --headless --frame-report
bad drive --autopilot --mode 3 --level 0
bad drive --autopilot --mode 0
bad drive --autopilot --mode 0 --level 0 --bogus
bad drive --replay
bad drive validate --mode x
bad drive validate --bogus
bad drive difficulty --drivers 0
bad drive difficulty --level
bad steady-drive --bogus
bad steady-drive validate --mode 7
bad steady-drive --autopilot --level 0
bad xcry
bad xcry frobnicate
bad xcry dump
bad xcry dump --bogus 1
bad xcry author scene.json --level 1 --seed
bad levelgen
bad levelgen scenes --level 50
bad levelgen scenes --out
bad levelgen plan extra
bad levelmap build
bad levelmap track --level x
bad adfeed
bad adfeed encrypt --bogus x
bad adfeed make --out feed.txt --ad FS a.png
bad meshgen --bogus
bad meshgen --out
bad mediagen --no-such-option
bad mediagen fish
bad scene_shots --bogus
bad scene_shots out --size 10x10
bad scene_shots out no-such-shot

help drive --help
help drive -h
help drive --autopilot --help
help drive --replay --help
help drive validate --help
help drive difficulty --help
help steady-drive --help
help steady-drive --autopilot --help
help steady-drive validate --help
help xcry --help
help xcry dump --help
help levelgen --help
help levelgen scenes --help
help levelmap --help
help adfeed --help
help adfeed make --help
help meshgen --help
help mediagen --help
help scene_shots --help

[ "$failed" -eq 0 ] && echo "every tool: bad usage exits 2 on one line, --help exits 0"
exit $failed
