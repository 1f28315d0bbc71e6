#!/usr/bin/env bash
# Typing into the home screen's fields from an input script, as a player would: a redeem code
# typed and redeemed pays its stones, and a name typed into the leaderboard is stored.
# Usage: tests/app/ProgramTyping.sh PATH/TO/parkour
. "$(dirname "$0")/InScratchFolder.sh"
export SDL_AUDIODRIVER=dummy

fail() {
    echo "FAIL: $*" >&2
    sed 's/^/    /' err.txt >&2
    failed=1
}

# report NAME DIR SCRIPT FRAMES: runs the home scene headless and keeps its report in NAME.json.
report() {
    "$parkour" --headless --scene 0 --data-dir "$2" --input "$3" --frames "$4" --report \
        >"$1.json" 2>err.txt || fail "parkour exited $? on $3"
}
stones() { grep -o '"stones": [0-9]*' "$1.json" | grep -o '[0-9]*$'; }

# 540 x 960, origin bottom-left. The wheel brings the menu in; its content has dropped into
# place half a second later. The code field sits at (190, 338), 兑换 at (425, 338).
mkdir codes
printf '# nothing typed\n1 wheel 1\n' >idle.txt
report before codes idle.txt 2
cat >redeem.txt <<'SCRIPT'
1 wheel 1
200 tap 190 338
210 text welcome
# Pressed again until the codes have arrived; once paid, a press answers that it is used.
300 tap 425 338
600 tap 425 338
900 tap 425 338
SCRIPT
report after codes redeem.txt 1000
if [ "$(stones after)" != "$(($(stones before) + 50))" ]; then
    fail "typing WELCOME and pressing 兑换 gave $(stones before) -> $(stones after) stones"
fi

# 排行榜 at (388, 440) opens the popup; its name field sits at (270, 198) and starts with
# the default name, which ten backspaces clear.
mkdir names
{
    echo "1 wheel 1"
    echo "200 tap 388 440"
    echo "300 tap 270 198"
    for _ in $(seq 10); do echo "310 key backspace down"; done
    echo "311 key backspace up"
    echo "320 text  跑酷 #1 "
    echo "330 press enter"
} >name.txt
report named names name.txt 400
if ! grep -qF '"playerName": "跑酷 #1"' named.json; then
    fail "the typed name was not stored: $(grep -o '"playerName": "[^"]*"' named.json)"
fi

[ $failed -eq 0 ] && echo "ProgramTyping: all cases passed"
exit $failed
