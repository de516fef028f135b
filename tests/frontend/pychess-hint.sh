#!/usr/bin/env bash
# The engine as Debian's pychess's hint engine (pychess-hint.py drives its
# modules): the positions of a short game and three set-up positions (a mate
# in one, a single legal move, black to move in a middlegame), each held for
# pychess's analysis time. The hints pychess took are judged by
# analysis-check.mjs (chess.js): pychess read "feature analyze=1", every
# position got hints whose move is legal there, and the mate in one's hint
# mates. The engine's whole session is copied by a wrapper: it must never
# have sent a move, and a fault in pychess's hints counts as the engine's
# only when that transcript shows it too (no analysis offered, no thinking
# line legal in the position, no mating one where a move mates); otherwise
# it is pychess's miss, retried as pychess's other failures are.
#
#   pychess-hint.sh ENGINE_DIR [KEEP_DIR]
#
# ENGINE_COMMAND, when set, is started in the engine's place (another
# engine that analyses, to try the harness: /usr/games/sjeng).
#
# Exit status: 0 the hints were right; 1 a fault of the engine (no analysis
# offered, no hint or a wrong one, a move, a crash); 77 (skipped) when
# pychess or a program the test needs is missing, or when pychess failed in
# each of three attempts (it stalled, wrote nothing, or missed hints that
# the engine's transcript shows it sent). Every attempt's files
# are kept in KEEP_DIR when given.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
engine_dir=$(cd "${1:?usage: pychess-hint.sh ENGINE_DIR [KEEP_DIR]}" && pwd)
keep=${2:-}
attempts=${ATTEMPTS:-3}
# Debian's pychess runs on Debian's Python, whichever python3 comes first.
python=/usr/bin/python3

work=$(mktemp -d)
# shellcheck source=tests/frontend/xboard-lib.sh
. "$here/xboard-lib.sh"
trap 'frontend_cleanup; rm -rf "$work"' EXIT

for program in Xvfb node setsid "$python"; do need_program "$program"; done
"$python" -c 'import pychess' 2>/dev/null || {
  echo "SKIPPED: Debian's pychess is missing (scripts/install-test-deps installs it)"
  exit "$SKIP"
}
need_analysis_engine
start_test_xvfb

# Writes the executable $1 that pychess starts in the engine's place: it
# copies pychess's lines into $2.in and the engine's into $2.out, and runs
# the program $3 through the recorder (its exit status into $2.status).
write_logging_wrapper() {
  local file=$1 log=$2 program=$3
  cat >"$file" <<WRAPPER
#!/usr/bin/env bash
exec > >(tee -a '$log.out') < <(tee -a '$log.in')
exec '$recorder' '$log.status' $program
WRAPPER
  chmod +x "$file"
}

# One attempt in folder $1. Returns 0 (good), 1 (ours) or 3 (theirs).
attempt() {
  local folder=$1
  mkdir -p "$folder/home"
  cp -r "$engine_dir" "$folder/engine"
  write_logging_wrapper "$folder/engine-wrapper" "$folder/engine" \
    "${ENGINE_COMMAND:-$folder/engine/VornkelEngine}"
  # pychess keeps its settings and logs under HOME: a fresh one.
  HOME="$folder/home" run_guarded "$folder/pychess.out" "positions analysed" "$folder/pychess.out" \
    "$folder/hints.jsonl" -- \
    "$python" "$here/pychess-hint.py" "$folder/engine-wrapper" "$folder/engine" "$folder/hints.jsonl" \
    >"$folder/pychess.out" 2>&1
  if crashed "$folder/engine.status"; then
    echo "ours: the engine ended with status $(cat "$folder/engine.status")"
    return 1
  fi
  if grep -q '^move ' "$folder/engine.out" 2>/dev/null; then
    echo "ours: the engine moved while it analysed: $(grep -m 1 '^move ' "$folder/engine.out")"
    return 1
  fi
  [ -s "$folder/hints.jsonl" ] || {
    echo "theirs: pychess wrote nothing${stalled:+ ($stalled)}"
    tail -n 5 "$folder/pychess.out"
    return 3
  }
  local verdict=0
  # A fault in pychess's hints is the engine's only when its own transcript
  # shows it too; else pychess missed what the engine sent (theirs).
  node "$here/analysis-check.mjs" --pychess-hints "$folder/hints.jsonl" --engine-output "$folder/engine.out" ||
    verdict=$?
  ((verdict != 1)) || return 1
  ((verdict == 0)) || return 3
  if [ -n "$stalled" ] || ! grep -q 'positions analysed' "$folder/pychess.out"; then
    echo "theirs: pychess stopped before the last position${stalled:+ ($stalled)}"
    return 3
  fi
  echo "pychess sent: $(sort "$folder/engine.in" | uniq -c | sort -rn | head -n 6 | awk '{$1=$1; print}' |
    paste -sd ';' -)"
}

show_fault() {
  tail -n 12 "$1/engine.in" "$1/engine.out" 2>/dev/null || true
}
retry_attempts pychess "as pychess's hint engine" "the engine's hints right for every position"
