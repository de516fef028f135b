#!/usr/bin/env bash
# The engine's UCI analysis of the start position in Debian's chessx (its
# window on a virtual X server), as a user sets it up: the engine is the only
# entry of chessx's engine list (the [Engines] group of chessx.ini under a
# private HOME), as a UCI engine; chessx opens on the start position, the
# user skips its offer to download a database (Escape), shows the pane
# "Analysis 1" (from the View menu), undocks it (a double click on its title: there is
# no window manager to give a docked pane room), and presses its Analyze
# button. chessx sends the position as "position fen FEN" and "go movetime
# 3000": the start position is in the engine's book.
#
# chessx starts a wrapper in the engine's place that keeps what chessx sent
# and what the engine answered (sent.txt, answered.txt). The verdict on the
# engine comes from that transcript alone: tests/referee/uci-transcript.mjs
# judges the session as UCI, and the engine must have sent "info depth ...
# score ..." lines about the start position. The screenshot at the end
# (final.png) is read by OCR (tesseract): the pane must show one of the
# engine's lines, its score and "(depth D, ...)"; a pane that does not,
# while the transcript has them, is chessx's or OCR's miss.
#
#   chessx-analysis.sh ENGINE_DIR [KEEP_DIR]
#
# ENGINE_COMMAND, when set, is started in the engine's place (another UCI
# engine, to try the harness: /usr/games/stockfish); the UCI referee, which
# knows this engine's lines only, is then left out.
#
# Exit status: 0 the engine analysed the start position and chessx showed a
# score and a depth; 1 a fault of the engine (no info line about the
# position, a wrong line, a crash); 77 (skipped) when a program is missing,
# or when chessx failed in each of three attempts (it did not start, its
# pane could not be opened, it did not start the engine or send the
# position, or it ended; or its pane showed none of the engine's lines).
# Every attempt's files are kept in KEEP_DIR when given.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
engine_dir=$(cd "${1:?usage: chessx-analysis.sh ENGINE_DIR [KEEP_DIR]}" && pwd)
keep=${2:-}
attempts=${ATTEMPTS:-3}
LINE_SECONDS=${LINE_SECONDS:-20}
FRONT_END_SECONDS=${FRONT_END_SECONDS:-20}
chessx=/usr/games/chessx
# The start position as chessx sends it, or as the moves from the start.
START='^position (startpos( moves)?|fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w .*)\r?$'
# Where the undocked pane goes, and its size: below the board, its Analyze
# button at the right end of its first row.
PANE_X=500 PANE_Y=580 PANE_WIDTH=700 PANE_HEIGHT=300

work=$(mktemp -d)
# shellcheck source=tests/frontend/xboard-lib.sh
. "$here/xboard-lib.sh"
# shellcheck source=tests/frontend/uci-analysis-lib.sh
. "$here/uci-analysis-lib.sh"
front_end=chessx
trap 'frontend_cleanup; rm -rf "$work"' EXIT

for program in "$chessx" Xvfb xdotool xwininfo import convert tesseract node setsid tee; do
  need_program "$program"
done
need_analysis_engine
start_test_xvfb 1280x900x24

# chessx's settings under the home $1: the engine list, its one engine the
# wrapper $2 in the folder $3, as a UCI engine. chessx runs the command as
# one program, without arguments: the recorder, which writes the engine's
# status into $1/../engine.exit, is started by a script of its own.
write_settings() {
  local home=$1 wrapper=$2 folder=$3
  printf '#!/usr/bin/env bash\nexec %q %q %q\n' "$recorder" "$home/../engine.exit" "$wrapper" \
    >"$wrapper-recorded"
  chmod +x "$wrapper-recorded"
  mkdir -p "$home/.config/chessx"
  cat >"$home/.config/chessx/chessx.ini" <<INI
[Engines]
0\\Name=VornkelEngine
0\\Command=$wrapper-recorded
0\\Directory=$folder
0\\Protocol=UCI
INI
}

# Starts chessx for the attempt folder $1 in a process group of its own.
start_chessx() {
  local folder=$1 program=${ENGINE_COMMAND:-$1/home/engine/VornkelEngine}
  mkdir -p "$folder/home"
  cp -r "$engine_dir" "$folder/home/engine"
  write_logged_engine "$folder" "$program"
  write_settings "$folder/home" "$folder/engine-logged" "$folder/home/engine"
  (
    cd "$folder"
    HOME="$folder/home" LC_ALL=C.UTF-8 exec setsid "$chessx"
  ) >"$folder/chessx.out" 2>&1 </dev/null &
  front_end_group=$!
  frontend_groups+=("$front_end_group")
}

# The top-level window named $1 ("" when there is none): docked panes are
# not top-level windows, undocked ones are.
top_level_named() {
  xwininfo -root -children 2>/dev/null | grep -F -m 1 " \"$1\": " | awk '{ print $1 }'
}

# Opens the pane "Analysis 1" over chessx's main window $1 and undocks it
# into a top-level window of its own, placed and sized; sets `pane`.
# Returns 0, or 3 (theirs) with `why` set.
open_pane() {
  local main=$1 _
  # There is no window manager: the keys go to the window under the pointer,
  # and the pane's shortcut (Ctrl+F2) is not taken; the View menu's last
  # entries are Analysis 1, Analysis 2 and FICS Console.
  xdotool mousemove 640 300 key Escape sleep 1 mousemove 100 10 click 1 sleep 1 key Up Up Up Return
  sleep 1.5
  # The pane shows at its smallest in the main window's top left corner,
  # its title first: a double click there undocks it.
  for _ in 1 2 3; do
    pane=$(top_level_named "Analysis 1")
    [ -z "$pane" ] || break
    xdotool mousemove 30 9 click --repeat 2 --delay 80 1
    sleep 1.5
  done
  [ -n "$pane" ] || { why="theirs: chessx's pane Analysis 1 did not open as a window"; return 3; }
  xdotool windowsize "$pane" "$PANE_WIDTH" "$PANE_HEIGHT" windowmove "$pane" "$PANE_X" "$PANE_Y"
  sleep 1
}

# The session in folder $1 up to the analysis of the start position shown.
# Returns 0, 1 (ours) or 3 (theirs), with `why` set.
run_session() {
  local folder=$1 main status=0
  start_chessx "$folder"
  main=$(wait_for_window "$front_end_group" "$FRONT_END_SECONDS" --name ' - ChessX$') ||
    { why="theirs: no chessx window"; return 3; }
  sleep 3
  xdotool windowsize "$main" 1280 900
  sleep 1
  open_pane "$main" || return
  # The pane's Analyze button.
  xdotool mousemove $((PANE_X + PANE_WIDTH - 45)) $((PANE_Y + 35)) click 1
  wait_until "$folder" "$FRONT_END_SECONDS" position_line "$folder" "$START" || status=$?
  ((status != 2)) || { why="theirs: chessx did not send the start position to the engine"; return 3; }
  ((status == 0)) || return "$status"
  wait_until "$folder" "$LINE_SECONDS" analysed "$folder" "$START" w || status=$?
  ((status != 2)) || { why="ours: no info line with a depth and a score for ${LINE_SECONDS}s"; return 1; }
  ((status == 0)) || return "$status"
  sleep 4 # chessx's three seconds, and its pane drawn
  take_screenshot "$folder/final.png"
  read_window "$pane" "$folder/final.png" "$folder/pane.txt" || { why="theirs: the pane could not be read"; return 3; }
}

# The rows that OCR read in chessx's pane (the text file $1), as
# rows_about writes them: chessx writes "SCORE [+] [*] PV (depth D, TIME)",
# the score in pawns for White, a long PV wrapped over several lines.
pane_rows() {
  tr '\n' ' ' <"$1" | grep -oE '[-+]?[0-9]+\.[0-9]{2} [^()]*\(depth [0-9]+' |
    awk '{ printf "%d %+.2f\n", $NF, $1 }'
}

# The verdict on the pane of the whole session in folder $1, right as UCI:
# it must show one of the engine's rows about the start position. Returns
# 0, or 3 (theirs).
pane_verdict() {
  local folder=$1
  rows_about "$folder" "$START" w >"$folder/expected-rows.txt"
  pane_rows "$folder/pane.txt" >"$folder/shown-rows.txt"
  echo "the engine's rows about the start position: $(paste -sd '|' "$folder/expected-rows.txt")"
  echo "chessx's pane read: $(grep -E '[0-9]' "$folder/pane.txt" | head -n 3 | paste -sd '|' -)"
  if ! grep -qxFf "$folder/expected-rows.txt" "$folder/shown-rows.txt"; then
    echo "theirs: chessx's pane shows none of the engine's lines with a score and a depth"
    return 3
  fi
}

retry_attempts chessx "in chessx's analysis pane" \
  "the engine's analysis of the start position shown with a score and a depth" \
  "final.png, pane.txt, sent.txt, answered.txt"
