#!/usr/bin/env bash
# A short match in a real front end: xboard without its window (under a
# virtual X server) plays the engine against fairymax, two games with
# alternating colours at 40 moves in 1 minute. Fails if a game ends by an
# illegal move, a time forfeit, a crash or a lost engine, or if the match
# does not end. The games, xboard's own log and the engine's logs are kept
# in the artefact folder.
#
#   xboard_match.sh ENGINE DATA_FOLDER ARTEFACT_FOLDER
set -euo pipefail

engine=$1
data=$2
artefacts=$3

GAMES=2
# Games still running at this move are drawn by xboard: past the first time
# control, so that the second period is played too.
DRAW_AFTER_MOVES=45
# fairymax gets a quarter of the time, which keeps the match short.
FAIRYMAX_TIME_ODDS=4
# The match ends in a few minutes; one that has not ended by then is hung.
HANG_GUARD_SECONDS=900

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

find_tool() {
  PATH="$PATH:/usr/games" command -v "$1" || fail "$1 is missing (scripts/install-test-deps installs it)"
}

xboard=$(find_tool xboard)
fairymax=$(find_tool fairymax)
xvfb_run=$(find_tool xvfb-run)
find_tool setsid >/dev/null

[ -x "$engine" ] || fail "no engine at $engine"
for key in random1.bin random2.bin; do
  [ -f "$data/$key" ] || fail "the build has made no $key in $data"
done

rm -rf "$artefacts"
mkdir -p "$artefacts/engine" "$artefacts/fairymax" "$artefacts/home"
cp "$data"/random1.bin "$data"/random2.bin "$artefacts/engine/"
if [ -f "$data/mainbook.bin" ]; then cp "$data/mainbook.bin" "$artefacts/engine/"; fi

pgn="$artefacts/games.pgn"
output="$artefacts/xboard.out"

# In a process group of its own, so that the whole of it can be ended.
HOME="$artefacts/home" setsid "$xvfb_run" -a "$xboard" -noGUI \
  -fcp "$engine" -fd "$artefacts/engine" \
  -scp "$fairymax" -sd "$artefacts/fairymax" \
  -tc 1 -mps 40 -secondTimeOdds "$FAIRYMAX_TIME_ODDS" \
  -mg "$GAMES" -adjudicateDrawMoves "$DRAW_AFTER_MOVES" -autoCallFlag true \
  -xponder -saveGameFile "$pgn" \
  -settingsFile "$artefacts/home/xboardrc" -saveSettingsFile "$artefacts/home/xboardrc" \
  -saveSettingsOnExit false \
  -debug -nameOfDebugFile "$artefacts/xboard.debug" >"$output" 2>&1 &
group=$!

# xboard reports the final score and then stays; it is ended here.
ended=no
for ((second = 0; second < HANG_GUARD_SECONDS; ++second)); do
  if grep -q "final score" "$output"; then
    ended=yes
    break
  fi
  kill -0 "$group" 2>/dev/null || break
  sleep 1
done
sleep 1
kill -- "-$group" 2>/dev/null || true
wait "$group" 2>/dev/null || true

grep "final score" "$output" || true
[ "$ended" = yes ] || fail "the match did not end (see $output)"
[ -f "$pgn" ] || fail "no games saved"

# The last comment before each result tells how the game ended.
mapfile -t endings < <(grep -o '{[^{}]*} *\(1-0\|0-1\|1/2-1/2\|\*\)' "$pgn" || true)
played=$(grep -c '^\[Result ' "$pgn" || true)
[ "$played" = "$GAMES" ] || fail "$played games saved, $GAMES expected"
[ "${#endings[@]}" = "$GAMES" ] || fail "games without a known ending: ${endings[*]:-none}"

as_white=$(grep -c '^\[White "VornkelEngine"\]' "$pgn" || true)
as_black=$(grep -c '^\[Black "VornkelEngine"\]' "$pgn" || true)
[ "$as_white" -ge 1 ] && [ "$as_black" -ge 1 ] || fail "the engine did not play both colours"

status=0
for ending in "${endings[@]}"; do
  echo "game ended: $ending"
  if echo "$ending" | grep -qiE 'illegal|on time|forfeit|crash|disconnect|exit|lost|false|abort|\*$'; then
    echo "FAIL: bad ending: $ending" >&2
    status=1
  elif ! echo "$ending" | grep -qiE 'mates|checkmate|stalemate|adjudication|repetition|fifty|50|material|resigns'; then
    echo "FAIL: unknown ending: $ending" >&2
    status=1
  fi
done
exit "$status"
