# Shared by the tests of the engine's UCI analysis in a front end's pane
# (scid-uci-analysis.sh, chessx-analysis.sh): the wrapper that the front end
# starts in the engine's place and that keeps the session, the engine's
# lines about one position read from that session, and the verdict of the
# UCI referee on it. Sourced after xboard-lib.sh; the caller sets
# `front_end_group` (the front end's process group) and `front_end` (its
# name), and defines `run_session FOLDER` (0, 1 ours or 3 theirs, `why`
# set) and `pane_verdict FOLDER`, which judge_attempt calls.

# The wrapper in folder $1 that the front end starts: the engine $2 with its
# input copied into $1/sent.txt and its output into $1/answered.txt. It
# becomes the engine (exec), so that the recorder sees the engine's own
# status.
write_logged_engine() {
  local folder=$1 program=$2
  : >"$folder/sent.txt"
  : >"$folder/answered.txt"
  cat >"$folder/engine-logged" <<WRAPPER
#!/usr/bin/env bash
exec '$program' < <(exec tee '$folder/sent.txt') > >(exec tee '$folder/answered.txt')
WRAPPER
  chmod +x "$folder/engine-logged"
}

# Waits up to $2 seconds for `$3...` to hold in folder $1 (whose engine's
# status the recorder writes into engine.exit); returns 0, 1 (the engine
# ended, `why` set), 3 (the front end ended, `why` set) or 2 (the time
# passed).
wait_until() {
  local folder=$1 seconds=$2 _
  shift 2
  for _ in $(seq $((seconds * 4))); do
    "$@" >/dev/null && return 0
    if [ -s "$folder/engine.exit" ]; then
      why="ours: the engine ended (status $(cat "$folder/engine.exit")) while it analysed"
      return 1
    fi
    running "$front_end_group" || { why="theirs: $front_end ended"; return 3; }
    sleep 0.25
  done
  return 2
}

# Prints the number of the first line of folder $1's sent.txt that matches
# the pattern $2 (a position line); fails while the front end has sent none.
position_line() {
  grep -nE -m 1 "$2" "$1/sent.txt" 2>/dev/null | cut -d: -f1
}

# The engine's thinking lines about the position that the first line of
# folder $1's sent.txt to match $2 sends, as the rows a pane shows: "DEPTH
# SCORE", the score in pawns for White ($3 is "w" or "b", the side to move
# there), signed, two decimals ("5 +1.22"); nothing while the front end has
# not sent that position. Each "go" before it ended with a "bestmove": the
# lines after as many bestmoves are about that position.
rows_about() {
  local folder=$1 position side=$3 searches
  position=$(position_line "$folder" "$2")
  [ -n "$position" ] || return 0
  searches=$(head -n "$position" "$folder/sent.txt" | grep -c '^go' || true)
  awk -v searches="$searches" -v sign="$([ "$side" = w ] && echo 1 || echo -1)" '
    /^bestmove / { bestmoves++; next }
    bestmoves >= searches && /^info / {
      depth = ""; score = ""
      for (i = 1; i < NF; i++) {
        if ($i == "depth") depth = $(i + 1)
        if ($i == "score" && $(i + 1) == "cp") score = sign * $(i + 2)
      }
      if (depth != "" && score != "") printf "%d %+.2f\n", depth, score / 100
    }' "$folder/answered.txt"
}

# Whether the engine sent a thinking line with a depth and a score about the
# position of rows_about's $2 and $3 in folder $1.
analysed() { [ -n "$(rows_about "$@")" ]; }

# The verdict of the UCI referee (this engine's only; left out when
# ENGINE_COMMAND starts another engine) on the session in folder $1:
# returns 0, 1 (ours) or 3 (the check could not be made), printing its
# fault.
uci_session_verdict() {
  local folder=$1 referee=0
  [ -z "${ENGINE_COMMAND:-}" ] || return 0
  node "$here/../referee/uci-transcript.mjs" --input "$folder/sent.txt" --output "$folder/answered.txt" \
    >"$folder/uci-check.txt" || referee=$?
  ((referee != 0)) || return 0
  cat "$folder/uci-check.txt"
  ((referee == 1)) || { echo "theirs: the UCI session could not be checked"; return 3; }
  return 1
}

# Crops the window $1 out of the screenshot $2 and reads it by OCR into the
# text file $3 (the crop beside it, as PNG).
read_window() {
  local window=$1 shot=$2 text=$3 geometry WIDTH HEIGHT X Y
  geometry=$(xdotool getwindowgeometry --shell "$window" 2>/dev/null) || return 1
  eval "$(grep -E '^(WIDTH|HEIGHT|X|Y)=[0-9]+$' <<<"$geometry")"
  convert "$shot" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage -resize 200% "${text%.txt}.png" &&
    tesseract "${text%.txt}.png" "${text%.txt}" --psm 6 >/dev/null 2>&1
}

# One attempt in folder $1: the caller's run_session, then the verdict. The
# session must be right as UCI whatever stopped it; a whole session is then
# judged by the caller's pane_verdict on what the front end showed. Returns
# 0, 1 (ours) or 3 (theirs).
attempt() {
  local folder=$1 status=0
  mkdir -p "$folder"
  why=""
  run_session "$folder" || status=$?
  # What the screen showed when the session stopped short.
  ((status == 0)) || take_screenshot "$folder/stopped.png"
  end_group "$front_end_group"
  wait "$front_end_group" 2>/dev/null || true
  if crashed "$folder/engine.exit"; then
    echo "ours: the engine ended with status $(cat "$folder/engine.exit")"
    return 1
  fi
  [ -s "$folder/sent.txt" ] || {
    echo "theirs: $front_end never started the engine ($why)"
    return 3
  }
  ((status == 0)) || echo "$why"
  uci_session_verdict "$folder" || return
  ((status == 0)) || return "$status"
  pane_verdict "$folder"
}

show_fault() {
  echo "$front_end sent:"
  tail -n 8 "$1/sent.txt" 2>/dev/null || true
  echo "the engine answered:"
  tail -n 8 "$1/answered.txt" 2>/dev/null || true
}
