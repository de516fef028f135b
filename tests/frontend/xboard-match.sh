#!/usr/bin/env bash
# A short match in Debian's xboard without its window (-noGUI), the engine
# against an opponent from Debian, started the way players and tournament
# managers start games that do not begin at the initial position:
#   openings   each game from the next line of an opening PGN (-lgf FILE
#              -lgi -1): xboard sends "new", "force", the opening's moves,
#              then "go" or the opponent's move;
#   positions  each game from the next position of a FEN file (-lpf FILE
#              -lpi -1), which xboard sends with "setboard";
#   book       xboard's own book (a polyglot book that Debian's polyglot
#              makes from the PGN) plays the engine's first moves, keeping it
#              in force mode; the engine must take over after the book.
# The openings and positions are taken from the ECO file of Debian's
# pgn-extract. Every move of every saved game is replayed with chess.js.
#
#   xboard-match.sh MODE ENGINE_DIR OPPONENT_COMMAND [GAMES] [KEEP_DIR]
#
# Exit status: 0 when every game was legal and ended normally; 1 for a fault
# of the engine (an illegal move, a time forfeit, a crash, a stall while it
# was to answer); 77 (skipped) when a program is missing, or when xboard or
# the opponent failed in every one of three attempts (their fault, not
# ours). What went wrong is kept in KEEP_DIR when given.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mode=${1:?usage: xboard-match.sh MODE ENGINE_DIR OPPONENT [GAMES] [KEEP_DIR]}
engine_dir=$(cd "${2:?engine folder}" && pwd)
opponent=${3:?opponent command}
games=${4:-4}
keep=${5:-}
attempts=3
eco=/usr/share/pgn-extract/eco.pgn

work=$(mktemp -d)
# shellcheck source=tests/frontend/xboard-lib.sh
. "$here/xboard-lib.sh"
trap 'frontend_cleanup; rm -rf "$work"' EXIT

for program in xboard Xvfb node setsid; do need_program "$program"; done
read -r -a opponent_words <<<"$opponent"
need_program "${opponent_words[0]}"
opponent_command="$(command -v "${opponent_words[0]}") ${opponent_words[*]:1}"
# No empty argument after the program (fairymax would take it for its ini file).
opponent_command=${opponent_command% }
[ -r "$eco" ] || {
  echo "SKIPPED: no $eco (pgn-extract's ECO file; scripts/install-test-deps installs it)"
  exit "$SKIP"
}
[ -x "$engine_dir/VornkelEngine" ] || {
  echo "SKIPPED: no VornkelEngine in $engine_dir"
  exit "$SKIP"
}

# What the mode gives xboard, and what the engine must have received.
start_args=()
case $mode in
  openings)
    node "$here/games.mjs" openings --eco "$eco" --count "$games" --out "$work/openings.pgn"
    start_args=(-lgf "$work/openings.pgn" -lgi -1)
    ;;
  positions)
    node "$here/games.mjs" positions --eco "$eco" --count "$games" --out "$work/positions.fen"
    start_args=(-lpf "$work/positions.fen" -lpi -1)
    ;;
  book)
    need_program polyglot
    # Every ECO line once, each move with the same weight: a wide book.
    (cd "$work" && polyglot make-book -pgn "$eco" -bin "$work/book.bin" -min-game 1 -uniform \
      >"$work/make-book.log" 2>&1) || {
      echo "polyglot make-book failed (theirs):"
      cat "$work/make-book.log"
      exit "$SKIP"
    }
    # xboard's book plays the first six moves of both engines (so that the
    # game stays in the book), as far as the book has the position.
    start_args=(-usePolyglotBook true -polyglotBook "$work/book.bin" -bookDepth 6
      -firstHasOwnBookUCI false -secondHasOwnBookUCI false)
    ;;
  *)
    echo "unknown mode $mode" >&2
    exit 2
    ;;
esac

start_test_xvfb

# One attempt: a match of $games games in one xboard, in folder $1. Prints
# the verdicts and returns 0 (good), 1 (ours) or 3 (theirs).
play_match() {
  local folder=$1
  mkdir -p "$folder/opponent" "$folder/home"
  cp -r "$engine_dir" "$folder/engine"
  # The opponent is the first engine, which xboard waits for before a game;
  # the colours alternate from game to game (the engine is black in game 1).
  # Settings of its own, none saved: nothing of the user's counts.
  HOME="$folder/home" run_guarded "$folder/xboard.out" "final score" \
    "$folder/xboard.debug" "$folder/xboard.out" -- \
    xboard -noGUI \
    -fcp "$recorder $folder/opponent.exit $opponent_command" -fd "$folder/opponent" \
    -scp "$recorder $folder/engine.exit $folder/engine/VornkelEngine" -sd "$folder/engine" \
    -settingsFile "$folder/home/xboardrc" -saveSettingsFile "$folder/home/xboardrc" \
    -saveSettingsOnExit false -mg "$games" "${start_args[@]}" \
    -tc 0:30 -mps 40 -inc -1 -xponder -autoCallFlag true -testLegality true \
    -checkMates true -materialDraws true -trivialDraws false -adjudicateDrawMoves 80 \
    -saveGameFile "$folder/games.pgn" -debug -nameOfDebugFile "$folder/xboard.debug" \
    >"$folder/xboard.out" 2>&1
  local status=0
  if crashed "$folder/engine.exit"; then
    echo "ours: the engine exited with status $(recorded_status "$folder/engine.exit")"
    return 1
  fi
  if [ -n "$stalled" ]; then
    if [ "$(stalled_on "$folder/xboard.debug")" = second ]; then
      echo "ours: $stalled, xboard waiting for the engine:"
      grep -E '^[0-9]+ [<>](first|second)' "$folder/xboard.debug" | tail -n 5
      return 1
    fi
    echo "theirs: $stalled, not waiting for the engine"
    return 3
  fi
  node "$here/games.mjs" check --pgn "$folder/games.pgn" --engine VornkelEngine || status=$?
  ((status != 1)) || return 1
  if crashed "$folder/opponent.exit"; then
    echo "theirs: the opponent exited with status $(recorded_status "$folder/opponent.exit")"
    return 3
  fi
  ((status == 0)) || return 3
  local saved
  saved=$(grep -c '^\[Event ' "$folder/games.pgn")
  if ((saved != games)); then
    echo "theirs: xboard saved $saved of $games games"
    return 3
  fi
  check_start "$folder"
}

# The games started as the mode says, and the engine was told so.
check_start() {
  local folder=$1 debug=$1/xboard.debug
  case $mode in
    openings)
      node "$here/games.mjs" starts --pgn "$folder/games.pgn" --openings "$work/openings.pgn" || return 1
      grep -q '^[0-9]* >second *: force' "$debug" ||
        { echo "ours: the engine never got force before an opening"; return 1; }
      ;;
    positions)
      node "$here/games.mjs" starts --pgn "$folder/games.pgn" --positions "$work/positions.fen" || return 1
      [ "$(grep -c '^[0-9]* >second *: setboard' "$debug")" -ge "$games" ] ||
        { echo "ours: the engine did not get a setboard for every game"; return 1; }
      ;;
    book)
      # Moves of the engine's side came from xboard's book (sent to it in
      # force mode) in some games, and it played moves of its own in all.
      node "$here/games.mjs" book --pgn "$folder/games.pgn" --debug "$debug" --slot second || return 1
      ;;
  esac
}

for attempt in $(seq "$attempts"); do
  folder=$work/attempt-$attempt
  status=0
  play_match "$folder" || status=$?
  if ((status == 0)); then
    echo "$mode: $games games against $opponent, all legal and ended normally (attempt $attempt)"
    exit 0
  fi
  keep_attempt "$folder" "$keep" "attempt-$attempt"
  if ((status == 1)); then
    echo "FAIL: a fault of the engine in attempt $attempt${keep:+ (kept in $keep/attempt-$attempt)}"
    tail -n 30 "$folder/xboard.debug" 2>/dev/null | sed 's/^/  /'
    exit 1
  fi
  echo "attempt $attempt: xboard or the opponent failed (theirs); trying again"
done
echo "SKIPPED: xboard or $opponent failed in all $attempts attempts (theirs, not the engine's)"
exit "$SKIP"
