#!/usr/bin/env bash
# The program's exit codes and one-line messages: it exits non-zero, saying why on one line,
# whenever it did not do what it was asked.
# Usage: tests/app/ProgramExits.sh PATH/TO/parkour
. "$(dirname "$0")/InScratchFolder.sh"
export SDL_AUDIODRIVER=dummy

# expect CODE FRAGMENT ARGS...: runs the program; its exit code must be CODE and, when
# FRAGMENT is not empty, its standard error must hold a line with it.
expect() {
    local code=$1 fragment=$2
    shift 2
    "$parkour" "$@" >out.txt 2>err.txt 9>&-
    local got=$?
    if [ "$got" -ne "$code" ]; then
        echo "FAIL: parkour $* exited $got, expected $code" >&2
        sed 's/^/    /' err.txt >&2
        failed=1
    elif [ -n "$fragment" ] && ! grep -qF -- "$fragment" err.txt; then
        echo "FAIL: parkour $*: no line with '$fragment'" >&2
        sed 's/^/    /' err.txt >&2
        failed=1
    fi
}

mkdir data folder
touch not-a-folder
mkdir -p blocked/prefs.sqlite3  # where the store file should be, a folder: no save can work

expect 0 "" --headless --frames 3 --scene 1 --data-dir data
expect 2 "not-a-folder is a file, not a folder; choose another with --data-dir" \
    --headless --frames 2 --data-dir not-a-folder
expect 2 "--at-frame 10 is past --frames 5" --frames 5 --at-frame 10 --screenshot shot.png
expect 2 "--at-frame needs --screenshot" --headless --frames 5 --at-frame 2
expect 2 "for --screenshot: its folder missing does not exist" \
    --frames 5 --at-frame 2 --screenshot missing/shot.png
expect 2 "for --record: it is a folder" --headless --frames 2 --record folder --data-dir data
expect 2 "input script folder: is a folder" --headless --frames 2 --input folder --data-dir data
expect 1 "recording not written to /dev/full" \
    --headless --frames 2 --scene 1 --record /dev/full --data-dir data
# The runner saves at its first frame, once the intro (about 2 s) has let it start.
expect 1 "progress was not saved this run" --headless --frames 600 --scene 1 --data-dir blocked
# Bytes that would not print come out escaped, so a message cannot drive the terminal.
expect 2 'bad value for --frames: 1\x1b[2J' --headless --frames $'1\e[2J'
if grep -q $'\e' err.txt; then
    echo "FAIL: an escape byte reached the terminal" >&2
    failed=1
fi

for size in 540 0x960 540x 540x960x2 9000x960 -1x960; do
    expect 2 "bad value for --window: $size" --headless --frames 2 --window "$size"
done
# Screenshots come at the window's size (bytes 16-23 of a PNG: its width and height).
expect 0 "" --frames 2 --at-frame 2 --screenshot wide.png --window 1400x800 --data-dir data
if [ "$(od -An -tx1 -j16 -N8 wide.png | tr -d ' \n')" != "0000057800000320" ]; then
    echo "FAIL: --window 1400x800 did not give a 1400x800 screenshot" >&2
    failed=1
fi

# A second game on the same folder stops at once; the first one's lock is held here.
exec 9>data/parkour.lock
flock -n 9
expect 1 "the data folder data is in use by another running game" \
    --headless --frames 2 --data-dir data
grep -qF -- "--data-dir" err.txt || { echo "FAIL: the message does not name --data-dir" >&2; failed=1; }
exec 9>&-
expect 0 "" --headless --frames 2 --data-dir data

# Without a display the demo runs, and keeps the player's own progress out of it.
XDG_DATA_HOME="$work/xdg" SDL_VIDEODRIVER=no-such-driver \
    expect 0 "with a temporary data folder" --frames 20
if [ -e "$work/xdg/parkour" ]; then
    echo "FAIL: the demo wrote into the player's data folder" >&2
    failed=1
fi

[ $failed -eq 0 ] && echo "ProgramExits: all cases passed"
exit $failed
