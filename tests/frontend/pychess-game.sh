#!/usr/bin/env bash
# A whole game in Debian's pychess (pychess-game.py drives its modules), with
# its default settings, its opening book on: the engine against fairymax,
# once with each colour. Every move is replayed with chess.js.
#
#   pychess-game.sh ENGINE_DIR [KEEP_DIR]
#
# Exit status: 0 when both games were legal and ended normally; 1 for a
# fault of the engine (an invalid move, a time forfeit, a crash); 77
# (skipped) when pychess, fairymax or a program the test needs is missing,
# or when pychess or fairymax failed in every one of three attempts (their
# fault, not the engine's). What went wrong is kept in KEEP_DIR when given.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
engine_dir=$(cd "${1:?usage: pychess-game.sh ENGINE_DIR [KEEP_DIR]}" && pwd)
keep=${2:-}
attempts=3
# Debian's pychess runs on Debian's Python, whichever python3 comes first.
python=/usr/bin/python3

work=$(mktemp -d)
# shellcheck source=tests/frontend/xboard-lib.sh
. "$here/xboard-lib.sh"
trap 'frontend_cleanup; rm -rf "$work"' EXIT

for program in Xvfb node setsid fairymax "$python"; do need_program "$program"; done
"$python" -c 'import pychess' 2>/dev/null || {
  echo "SKIPPED: Debian's pychess is missing (scripts/install-test-deps installs it)"
  exit "$SKIP"
}
[ -x "$engine_dir/VornkelEngine" ] || {
  echo "SKIPPED: no VornkelEngine in $engine_dir"
  exit "$SKIP"
}
start_test_xvfb
opponent=$(command -v fairymax)

# One game in folder $1, the engine playing colour $2. Returns 0 (good),
# 1 (ours) or 3 (theirs).
play_game() {
  local folder=$1 colour=$2
  mkdir -p "$folder/opponent" "$folder/home"
  cp -r "$engine_dir" "$folder/engine"
  # pychess keeps its settings and logs under HOME: a fresh one.
  HOME="$folder/home" run_guarded "$folder/pychess.out" "plies, " "$folder/pychess.out" \
    "$folder/engine/VornkelDebugFile_WHITE.txt" "$folder/engine/VornkelDebugFile_BLACK.txt" -- \
    "$python" "$here/pychess-game.py" "$folder/engine/VornkelEngine" "$folder/engine" "$colour" \
    "$opponent" "$folder/opponent" "$folder/moves.txt" >"$folder/pychess.out" 2>&1
  cat "$folder/pychess.out" | grep -v '^$' | grep -iE 'book|plies|error|Traceback' | head -n 5
  if [ -n "$stalled" ]; then
    echo "theirs: pychess made $stalled"
    return 3
  fi
  [ -s "$folder/moves.txt" ] || {
    echo "theirs: pychess wrote no game"
    tail -n 20 "$folder/pychess.out"
    return 3
  }
  local status=0
  node "$here/games.mjs" check --moves "$folder/moves.txt" --engine VornkelEngine || status=$?
  return "$status"
}

show_fault() {
  tail -n 20 "$1/moves.txt"
}

play_each_colour "pychess or fairymax" \
  "pychess: a whole game with each colour against fairymax, pychess's book on, every move legal"
