#!/usr/bin/env bash
# The engine's UCI analysis of an opening position in Debian's scid (its
# window on a virtual X server), as a user sets it up: the engine is the only
# entry of scid's list of analysis engines (engines.dat under a private
# HOME), as a UCI engine; scid opens a game of one move, 1.d4 (a PGN given on
# its command line), its analysis pane starts the engine, F4 starts the
# analysis and the Right key steps to the position after 1.d4, a book
# position: scid sends it as "position fen FEN" and "go infinite".
#
# scid starts a wrapper in the engine's place that keeps what scid sent and
# what the engine answered (sent.txt, answered.txt). The verdict on the
# engine comes from that transcript alone: tests/referee/uci-transcript.mjs
# judges the session as UCI, and the engine must have sent "info depth ...
# score ..." lines about the position after 1.d4 once scid sent it. The
# screenshot at the end (final.png) is read by OCR (tesseract): scid's
# analysis pane must show a depth and a score; a pane that does not, while
# the transcript has them, is scid's or OCR's miss.
#
#   scid-uci-analysis.sh ENGINE_DIR [KEEP_DIR]
#
# ENGINE_COMMAND, when set, is started in the engine's place (another UCI
# engine, to try the harness: /usr/games/stockfish); the UCI referee, which
# knows this engine's lines only, is then left out.
#
# Exit status: 0 the engine analysed 1.d4 and scid showed a depth and a
# score; 1 a fault of the engine (no info line about the position, a wrong
# line, a crash); 77 (skipped) when a program is missing, or when scid failed
# in each of three attempts (it did not start, did not start the engine or
# send the position, or ended; or its pane showed no depth and score). Every
# attempt's files are kept in KEEP_DIR when given.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
engine_dir=$(cd "${1:?usage: scid-uci-analysis.sh ENGINE_DIR [KEEP_DIR]}" && pwd)
keep=${2:-}
attempts=${ATTEMPTS:-3}
# A position is searched to its first levels in well under a second.
LINE_SECONDS=${LINE_SECONDS:-20}
FRONT_END_SECONDS=${FRONT_END_SECONDS:-20}
scid=/usr/games/scid
# The position after 1.d4 as scid sends it: the moves from the start, or
# a FEN (its placement and side).
AFTER_D4='^position (startpos moves d2d4|fen rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b .*)\r?$'

work=$(mktemp -d)
# shellcheck source=tests/frontend/xboard-lib.sh
. "$here/xboard-lib.sh"
# shellcheck source=tests/frontend/uci-analysis-lib.sh
. "$here/uci-analysis-lib.sh"
front_end=scid
trap 'frontend_cleanup; rm -rf "$work"' EXIT

for program in "$scid" Xvfb xdotool import convert tesseract node setsid tee dpkg-query; do
  need_program "$program"
done
need_analysis_engine
find_scid_version
start_test_xvfb 1024x768x24

# The analysis tests' game, cut to its first move.
write_analysis_game "$work/game.pgn"
sed -i 's/^1\. e4 .*/1. d4 */' "$work/game.pgn"

# scid's settings under the home $1: the engine list (the wrapper $2 run
# through the recorder, which writes the engine's status into $3) with the
# engine as a UCI engine, no tip of the day, and the default window layout
# but for the analysis pane, which gets a notebook of its own so that
# nothing hides it.
write_settings() {
  local home=$1 wrapper=$2 status_file=$3 config=$1/.scid$scid_version/config
  mkdir -p "$config"
  write_scid_engine_list "$config" "$status_file" "$wrapper" "$home/engine" 1
  cat >"$config/options.dat" <<'OPTIONS'
set startup(tip) 0
set ::docking::layout_list(auto) {{MainWindowGeometry 1024x600+0+0} {{.pw vertical {}} {TPanedwindow {{.pw.pw0 horizontal 413} {TNotebook .nb .fdockmain} {TPanedwindow {{.pw.pw0.pw1 vertical 300} {TNotebook .tb2 .fdockanalysisWin1} {TNotebook .tb3 {.fdockpgnWin .fdockglistWin1}}}}}}}}
OPTIONS
}

# Starts scid on the game for the attempt folder $1 in a process group of
# its own.
start_scid() {
  local folder=$1 program=${ENGINE_COMMAND:-$1/home/engine/VornkelEngine}
  mkdir -p "$folder/home"
  cp -r "$engine_dir" "$folder/home/engine"
  write_logged_engine "$folder" "$program"
  write_settings "$folder/home" "$folder/engine-logged" "$folder/engine.exit"
  (
    cd "$folder"
    HOME="$folder/home" LC_ALL=C.UTF-8 exec setsid "$scid" "$work/game.pgn"
  ) >"$folder/scid.out" 2>&1 </dev/null &
  front_end_group=$!
  frontend_groups+=("$front_end_group")
}

# The session in folder $1 up to the analysis of 1.d4 shown. Returns 0, 1
# (ours) or 3 (theirs), with `why` set.
run_session() {
  local folder=$1 board geometry X Y WIDTH HEIGHT status=0 _
  start_scid "$folder"
  wait_for_window "$front_end_group" "$FRONT_END_SECONDS" --name '^Scid - game.pgn' >/dev/null || { why="theirs: no scid window"; return 3; }
  board=$(wait_for_window "$front_end_group" "$FRONT_END_SECONDS" --name '^main$') || { why="theirs: no board in scid's window"; return 3; }
  pane=$(wait_for_window "$front_end_group" "$FRONT_END_SECONDS" --name '^analysisWin1$') || { why="theirs: no analysis pane in scid's window"; return 3; }
  geometry=$(xdotool getwindowgeometry --shell "$board")
  eval "$(grep -E '^(WIDTH|HEIGHT|X|Y)=[0-9]+$' <<<"$geometry")"
  wait_until "$folder" "$FRONT_END_SECONDS" position_line "$folder" '^uci' || status=$?
  ((status != 2)) || { why="theirs: scid never started the engine"; return 3; }
  ((status == 0)) || return "$status"
  sleep 2
  # There is no window manager: the keys go to the window under the pointer.
  xdotool mousemove $((X + WIDTH / 3)) $((Y + HEIGHT / 2)) key F4 sleep 1.5 key Right
  wait_until "$folder" "$FRONT_END_SECONDS" position_line "$folder" "$AFTER_D4" || status=$?
  ((status != 2)) || { why="theirs: scid did not send the position after 1.d4"; return 3; }
  ((status == 0)) || return "$status"
  wait_until "$folder" "$LINE_SECONDS" analysed "$folder" "$AFTER_D4" b || status=$?
  ((status != 2)) || { why="ours: no info line with a depth and a score for ${LINE_SECONDS}s after 1.d4"; return 1; }
  ((status == 0)) || return "$status"
  sleep 3 # deeper levels, and scid's pane drawn
  take_screenshot "$folder/final.png"
  read_window "$pane" "$folder/final.png" "$folder/pane.txt" || { why="theirs: the analysis pane could not be read"; return 3; }
}

# The verdict on the pane of the whole session in folder $1, right as UCI:
# it must show a depth ("Depth: D") and one of the engine's rows about
# 1.d4. Returns 0, or 3 (theirs).
pane_verdict() {
  local folder=$1
  rows_about "$folder" "$AFTER_D4" b >"$folder/expected-rows.txt"
  echo "the engine's rows about 1.d4: $(paste -sd '|' "$folder/expected-rows.txt")"
  echo "scid's pane read: $(grep -E '[0-9]' "$folder/pane.txt" | head -n 4 | paste -sd '|' -)"
  if ! grep -qE 'Depth: *[1-9]' "$folder/pane.txt"; then
    echo "theirs: scid's pane shows no depth while the engine sent them"
    return 3
  fi
  if ! grep -qFf "$folder/expected-rows.txt" "$folder/pane.txt"; then
    echo "theirs: scid's pane shows none of the engine's rows about 1.d4"
    return 3
  fi
}

retry_attempts scid "in scid's UCI analysis pane" \
  "the engine's UCI analysis of 1.d4 shown with a depth and a score" "final.png, pane.txt, sent.txt, answered.txt"
