# Shared by the tests that run Debian's xboard and other front ends without
# their windows: a virtual X server, a guarded run of one front end in a
# process group of its own, and the exit status of each engine. Sourced; the
# caller sets `work` (a scratch folder) and calls `frontend_cleanup` on exit.
# The process groups, the X server and the exit-status recorder are those of
# scripts/match (scripts/lib/processes.sh).
# shellcheck source=scripts/lib/processes.sh
. "$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/scripts/lib/processes.sh"
# SKIP, need_program and the other pieces of the shell tests.
# shellcheck source=tests/lib/harness.sh
. "$(cd "$(dirname "${BASH_SOURCE[0]}")/../lib" && pwd)/harness.sh"
# Without progress (a log that grows) for this long, a front end is ended.
SILENCE_SECONDS=${SILENCE_SECONDS:-120}

frontend_groups=()

frontend_cleanup() {
  local group
  for group in "${frontend_groups[@]}"; do end_group "$group"; done
  stop_xvfb
}

# Starts a virtual X server (screen $1, default 800x600x24) for the test,
# or exits with SKIP when it cannot: not the engine's fault.
start_test_xvfb() {
  start_xvfb "$work" "$@" || {
    echo "SKIPPED: the virtual X server did not start:"
    cat "$work/xvfb.log"
    exit "$SKIP"
  }
}

# Runs "$@" in a process group of its own until the file $1 holds the text
# $2 (the front end's word that it is done), the program ends, or the files
# $3... (its logs, separated from the command by --) stop growing for
# SILENCE_SECONDS. Sets `stalled` to a reason when the guard ended it.
#   run_guarded DONE_FILE DONE_TEXT LOG... -- COMMAND...
run_guarded() {
  local done_file=$1 done_text=$2
  shift 2
  local -a logs=()
  while [ "$1" != -- ]; do logs+=("$1"); shift; done
  shift
  setsid "$@" </dev/null &
  local group=$!
  frontend_groups+=("$group")
  stalled=""
  local last_size=-1 last_growth=$SECONDS size log
  while true; do
    if grep -q -- "$done_text" "$done_file" 2>/dev/null; then break; fi
    running "$group" || break
    size=0
    for log in "${logs[@]}"; do size=$((size + $(stat -c %s "$log" 2>/dev/null || echo 0))); done
    if ((size != last_size)); then
      last_size=$size
      last_growth=$SECONDS
    elif ((SECONDS - last_growth > SILENCE_SECONDS)); then
      stalled="no progress for ${SILENCE_SECONDS}s"
      break
    fi
    sleep 1
  done
  sleep 1
  end_group "$group"
  wait "$group" 2>/dev/null || true
}

# The engine xboard waited on when it stalled, from its debug file $1: the
# slot ("first" or "second") of the last program that xboard wrote to
# without an answer, if the last line exchanged was one xboard sent.
stalled_on() {
  grep -E '^[0-9]+ [<>](first|second) ?:' "$1" 2>/dev/null | tail -n 1 |
    sed -n 's/^[0-9]* >\(first\|second\) \{0,1\}:.*/\1/p'
}

# Copies an attempt's folder $1 into the folder $2 (if one is given) as
# $2/$3, so that it outlives the test's scratch space.
keep_attempt() {
  local folder=$1 keep=$2 name=$3
  [ -n "$keep" ] || return 0
  mkdir -p "$keep"
  rm -rf "${keep:?}/$name"
  cp -r "$folder" "$keep/$name"
}

# What the engine last said in the attempt's folder $1, after its fault; the
# caller's own, if it has one, replaces this (it prints nothing).
show_fault() { :; }

# Keeps the attempt's folder $1 as KEEP_DIR/$2; the caller's own, if it has
# one, replaces this.
keep_play() { keep_attempt "$1" "$keep" "$2"; }

# Up to $attempts games with the engine as colour $1, each played by the
# caller's `play_game FOLDER COLOUR SEED` in work/COLOUR-N (0 a right game,
# 1 the engine's fault, anything else the other side's; SEED is N for
# white, 100 + N for black) and kept by keep_play. Returns 0 at the first
# right game, 1 at the engine's first fault, 3 when $2 ("pychess or
# fairymax", ...) failed every time.
play_colour() {
  local colour=$1 theirs=$2 attempt folder status seed
  for attempt in $(seq "$attempts"); do
    folder=$work/$colour-$attempt
    seed=$attempt
    [ "$colour" = white ] || seed=$((attempt + 100))
    status=0
    play_game "$folder" "$colour" "$seed" || status=$?
    keep_play "$folder" "$colour-$attempt"
    ((status != 0)) || return 0
    if ((status == 1)); then
      echo "FAIL: a fault of the engine as $colour in attempt $attempt${keep:+ (kept in $keep/$colour-$attempt)}"
      show_fault "$folder"
      return 1
    fi
    echo "attempt $attempt as $colour: $theirs failed (theirs)$( ((attempt < attempts)) && echo '; trying again')"
  done
  return 3
}

# Plays a game with each colour (play_colour): exits 1 at the engine's first
# fault; exits SKIP naming $1 when the other side spoilt a colour in every
# attempt; else prints $2.
play_each_colour() {
  local theirs=$1 passed=$2 outcome=0 colour status
  for colour in white black; do
    status=0
    play_colour "$colour" "$theirs" || status=$?
    ((status != 1)) || exit 1
    ((status == 0)) || outcome=$SKIP
  done
  if ((outcome == SKIP)); then
    echo "SKIPPED: $theirs failed in all $attempts attempts (theirs, not the engine's)"
    exit "$SKIP"
  fi
  echo "$passed"
}

# Prints the first window that `xdotool search $3...` finds within $2
# seconds; fails at once when the front end's process $1 has ended.
wait_for_window() {
  local group=$1 seconds=$2 _ window
  shift 2
  for _ in $(seq $((seconds * 2))); do
    window=$(xdotool search "$@" 2>/dev/null | head -n 1) || true
    if [ -n "$window" ]; then
      echo "$window"
      return 0
    fi
    running "$group" || return 1
    sleep 0.5
  done
  return 1
}

# A picture of the virtual screen in the file $1 (replaced whole).
take_screenshot() {
  if import -window root "$1.new.png" 2>/dev/null; then
    mv "$1.new.png" "$1"
  else
    rm -f "$1.new.png"
  fi
}

# Runs the caller's `attempt FOLDER` (0 a clean run, 1 the engine's fault,
# anything else the front end's) in work/attempt-N, up to $attempts times,
# keeping each attempt's folder in $keep. Exits 0 saying "$1: $3" at the
# first clean attempt; exits 1 at the engine's first fault (in the front end
# $1, "$2" saying where), after the caller's `show_fault FOLDER` printed
# what the engine last said; exits SKIP when $1 failed in every attempt. $4,
# if given, names the pictures and logs kept of each attempt.
retry_attempts() {
  local front_end=$1 where=$2 passed=$3 kept=${4:-} number folder status
  for number in $(seq "$attempts"); do
    folder=$work/attempt-$number
    status=0
    attempt "$folder" || status=$?
    keep_attempt "$folder" "$keep" "attempt-$number"
    [ -z "$keep" ] || [ -z "$kept" ] || echo "  kept in $keep/attempt-$number ($kept)"
    if ((status == 0)); then
      echo "$front_end: $passed"
      exit 0
    fi
    if ((status == 1)); then
      echo "FAIL: a fault of the engine $where (attempt $number${keep:+, kept in $keep/attempt-$number})"
      show_fault "$folder"
      exit 1
    fi
    echo "attempt $number: $front_end failed (theirs)$( ((number < attempts)) && echo '; trying again')"
  done
  echo "SKIPPED: $front_end failed in all $attempts attempts (theirs, not the engine's)"
  exit "$SKIP"
}

# The verdict of analysis-check.mjs on an analysis session in folder $1 that
# stopped with status $2 (`why` says why when it is not 0), from the front
# end's record (its options after --): the record so far must be right,
# whatever stopped the session; a whole session must also have analysed $3
# positions, shown on the window that OCR read into file $4 in style $5 ($6
# names the window). Returns 0, 1 (ours) or 3 (theirs).
analysis_verdict() {
  local folder=$1 status=$2 positions=$3 ocr=$4 style=$5 window=$6 verdict=0
  shift 6
  [ "$1" = -- ] && shift
  node "$here/analysis-check.mjs" "$@" --min-positions 1 >"$folder/check.txt" || verdict=$?
  ((verdict == 0)) || cat "$folder/check.txt"
  ((verdict != 1)) || return 1
  ((verdict == 0)) || return 3
  if ((status != 0)); then
    echo "$why"
    return "$status"
  fi
  node "$here/analysis-check.mjs" "$@" --min-positions "$positions" --ocr "$ocr" --ocr-style "$style" \
    >"$folder/check.txt" || verdict=$?
  cat "$folder/check.txt"
  ((verdict != 3)) || { echo "theirs: OCR read nothing of $window"; return 3; }
  return "$verdict"
}

# Exits with SKIP when the folder $engine_dir holds no VornkelEngine and
# ENGINE_COMMAND names no other engine to analyse with.
need_analysis_engine() {
  [ -x "$engine_dir/VornkelEngine" ] || [ -n "${ENGINE_COMMAND:-}" ] || {
    echo "SKIPPED: no VornkelEngine in $engine_dir"
    exit "$SKIP"
  }
}

# Sets `scid_version` to Debian's scid's MAJOR.MINOR, which names the folder
# scid keeps its files in (~/.scidMAJOR.MINOR); exits with SKIP when the
# package is missing.
find_scid_version() {
  scid_version=$(dpkg-query -W -f='${Version}' scid 2>/dev/null | sed -n 's/^\([0-9]*:\)\{0,1\}\([0-9]*\.[0-9]*\).*/\2/p')
  [ -n "$scid_version" ] || {
    echo "SKIPPED: scid's version is unknown (Debian's scid package is missing)"
    exit "$SKIP"
  }
}

# scid's engine list in its config folder $1: the engine program $3 run
# through the recorder (which writes its exit status into $2) from the
# folder $4, as a UCI engine when $5 is 1, else as an XBoard engine.
write_scid_engine_list() {
  local config=$1 status_file=$2 program=$3 folder=$4 uci=$5
  cat >"$config/engines.dat" <<ENGINES
engine {
  Name VornkelEngine
  Cmd  $recorder
  Args {$status_file $program}
  Dir  $folder
  Elo  0
  Time 0
  URL  {}
  UCI $uci
  UCIoptions {}
}
ENGINES
}

# The game the analysis tests load into a front end, as a PGN in file $1:
# the Ruy Lopez to 3... a6, black's move.
write_analysis_game() {
  cat >"$1" <<'PGN'
[Event "analysis"]
[Site "?"]
[Date "????.??.??"]
[Round "1"]
[White "?"]
[Black "?"]
[Result "*"]

1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 *
PGN
}

# Installs the build folder $1 as a user installs it (`cmake --install`),
# into work/prefix; sets `installed_engine` to the installed program. Exits
# with SKIP when the build has no engine folder (its data files) to install.
install_test_engine() {
  [ -d "$1/engine" ] || {
    echo "SKIPPED: $1 has no engine folder with the data files to install"
    exit "$SKIP"
  }
  cmake --install "$1" --prefix "$work/prefix" >"$work/install.log"
  installed_engine=$work/prefix/games/VornkelEngine
}
