#!/usr/bin/env bash
# scripts/match --openings: each opening is played twice with colours
# swapped, from a PGN of opening lines and from a file of EPD positions,
# both taken from the ECO file of Debian's pgn-extract (two lines: one that
# leaves black to move, one that leaves white to move).
#
#   match_openings.sh mechanics MATCH_SCRIPT ENGINE_FOLDER WORK_FOLDER
#     The games are played by phalanx in the engine's place (a program that
#     follows force mode and setboard), so that this checks the match runner
#     alone: game 2k-1 and 2k start from opening k, the engine white in the
#     first, black in the second; every saved game begins with the
#     opening's moves or from its position.
#   match_openings.sh engine MATCH_SCRIPT ENGINE_FOLDER WORK_FOLDER
#     VornkelEngine itself against phalanx from the same openings: no game
#     may be spoilt by the engine. Skipped (status 77) while the engine
#     does not announce setboard (it follows a front end's force mode and
#     positions from then on).
set -euo pipefail

mode=$1
match=$2
engine_folder=$3
work=$4

eco=/usr/share/pgn-extract/eco.pgn
pgn_extract=$(PATH="$PATH:/usr/games" command -v pgn-extract) || {
  echo "FAIL: pgn-extract is missing (scripts/install-test-deps installs it)" >&2
  exit 1
}
[ -f "$eco" ] || {
  echo "FAIL: no $eco (Debian's pgn-extract)" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)

# The first line of each ECO code asked for, in the order of the file.
awk -v want="B20 C60" 'BEGIN { n = split(want, codes, " "); for (i = 1; i <= n; i++) wanted["\"" codes[i] "\"]"] = 1 }
  /^\[ECO / { eco = $2; game = "" }
  { game = game $0 "\n" }
  !/^\[/ && /(\*|1-0|0-1|1\/2-1\/2)[ \t]*$/ {
    if (eco in wanted && !(eco in seen)) { seen[eco] = 1; printf "%s\n", game }
    game = ""; eco = ""
  }' "$eco" >"$work/openings.pgn"
# The position at the end of each line, as EPD.
"$pgn_extract" -s -Wepd "$work/openings.pgn" | awk 'BEGIN { RS = "" } { n = split($0, lines, "\n"); print lines[n] }' \
  >"$work/openings.epd"
count=$(wc -l <"$work/openings.epd")
[ "$count" = 2 ] || {
  echo "FAIL: $count openings taken from $eco, 2 expected" >&2
  exit 1
}

# The moves of PGN game $2 of file $1, one a line, without numbers,
# comments or result.
moves_of() {
  awk -v wanted="$2" '
    /^\[/ { if (!intags) { game++; intags = 1 } next }
    { intags = 0 }
    game == wanted { print }' "$1" |
    sed -e 's/{[^}]*}//g' | tr ' ' '\n' |
    grep -vE '^([0-9]+\.+|\*|1-0|0-1|1/2-1/2|)$' || true
}

status=0
fail() {
  echo "FAIL: $*" >&2
  status=1
}

# Checks the games of a match from file $1 (pgn or epd) in folder $2.
check_games() {
  local kind=$1 out=$2 number folder opening side expected
  for number in 1 2 3 4; do
    folder=$(printf '%s/game-%03d' "$out" "$number")
    [ -f "$folder/last" ] && folder=$(cat "$folder/last")
    opening=$(cat "$folder/opening" 2>/dev/null || echo none)
    side=$(cat "$folder/engine-side")
    [ "$opening" = $(((number + 1) / 2)) ] || fail "$kind game $number: opening $opening, $(((number + 1) / 2)) expected"
    expected=white
    ((number % 2 == 1)) || expected=black
    [ "$side" = "$expected" ] || fail "$kind game $number: the engine played $side, $expected expected"
    if [ "$kind" = pgn ]; then
      local opening_moves played
      opening_moves=$(moves_of "$work/openings.pgn" "$opening")
      played=$(moves_of "$folder/game.pgn" 1 | head -n "$(echo "$opening_moves" | wc -l)")
      [ "$played" = "$opening_moves" ] ||
        fail "$kind game $number does not begin with opening $opening: $(echo $played) instead of $(echo $opening_moves)"
    else
      local position
      position=$(sed -n "${opening}p" "$work/openings.epd" | cut -d' ' -f1-4)
      grep -q "^\[FEN \"$position " "$folder/game.pgn" ||
        fail "$kind game $number does not start from position $opening ($position)"
    fi
  done
}

case $mode in
  mechanics)
    # phalanx in the engine's place.
    stand_in="$work/stand-in-engine"
    mkdir -p "$stand_in"
    printf '#!/bin/sh\nexec /usr/games/phalanx -l-\n' >"$stand_in/VornkelEngine"
    chmod +x "$stand_in/VornkelEngine"
    : >"$stand_in/random1.bin"
    : >"$stand_in/random2.bin"
    for kind in pgn epd; do
      code=0
      "$match" --opponent "phalanx -l-" --openings "$work/openings.$kind" --games 4 --workers 4 \
        --tc 40/10s --max-moves 20 --keep-all --engine-dir "$stand_in" --out "$work/$kind" \
        >"$work/$kind.log" 2>&1 || code=$?
      [ "$code" != 1 ] && [ "$code" != 2 ] || fail "$kind: the match failed with status $code (see $work/$kind.log)"
      check_games "$kind" "$work/$kind"
      echo "$kind openings: $(grep -m 1 '^W/D/L' "$work/$kind/summary.txt" || echo 'no summary')"
    done
    ;;
  engine)
    # The features the engine announces, read from a session that quits.
    mkdir -p "$work/features"
    cp "$engine_folder"/random1.bin "$engine_folder"/random2.bin "$work/features/"
    features=$(cd "$work/features" && printf 'xboard\nprotover 2\nquit\n' |
      timeout 20 "$engine_folder/VornkelEngine" 2>/dev/null || true)
    if ! grep -q 'setboard=1' <<<"$features"; then
      echo "SKIPPED: the engine does not announce setboard=1, so it cannot start from an opening yet"
      exit 77
    fi
    for kind in pgn epd; do
      code=0
      "$match" --opponent "phalanx -l-" --openings "$work/openings.$kind" --games 4 --workers 4 \
        --tc 40/20s --max-moves 40 --engine-dir "$engine_folder" --out "$work/$kind" \
        >"$work/$kind.log" 2>&1 || code=$?
      [ "$code" = 0 ] || {
        fail "$kind: status $code (see $work/$kind/summary.txt)"
        cat "$work/$kind/summary.txt" >&2 || true
      }
    done
    ;;
  *)
    echo "usage: match_openings.sh mechanics|engine MATCH_SCRIPT ENGINE_FOLDER WORK_FOLDER" >&2
    exit 2
    ;;
esac
exit "$status"
