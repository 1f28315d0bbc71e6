#!/usr/bin/env bash
# With no sound device or no display, the program says so once in its own words; what the
# system's libraries would print while SDL searches for a device stays off the terminal.
# Usage: tests/app/QuietWithoutDevices.sh PATH/TO/parkour
. "$(dirname "$0")/InScratchFolder.sh"

fail() {
    echo "FAIL: $1" >&2
    sed 's/^/    /' err.txt >&2
    failed=1
}

# A window, and ALSA asked for a device that is not there: SDL's search for one fails.
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=alsa AUDIODEV=no-such-device \
    "$parkour" --frames 3 --scene 1 --data-dir "$work/a" 2>err.txt >/dev/null
[ "$(grep -c 'without sound' err.txt)" -eq 1 ] || fail "not exactly one line about playing without sound"
grep -q 'ALSA lib' err.txt && fail "ALSA's own messages reached the terminal"

# No display at all: the demo runs, with no word from a display server's client library.
env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER \
    SDL_AUDIODRIVER=dummy "$parkour" --frames 3 --data-dir "$work/b" 2>err.txt >/dev/null
grep -q 'XDG_RUNTIME_DIR' err.txt && fail "a display library's complaint reached the terminal"
grep -q 'no display found' err.txt || fail "the program did not say it found no display"

[ $failed -eq 0 ] && echo "QuietWithoutDevices: all cases passed"
exit $failed
