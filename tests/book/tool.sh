#!/usr/bin/env bash
# The developer tool's keys and book subcommands, as a user runs them.
#
#   tool.sh TOOL BOOK_SOURCE
set -uo pipefail
tool=$1
source_file=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
passes=0

pass() { passes=$((passes + 1)); }
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# expect STATUS DESCRIPTION -- COMMAND...: runs it, keeps stdout and stderr.
expect() {
  local want=$1 what=$2
  shift 3
  "$@" >"$work/out" 2>"$work/err"
  local got=$?
  if [ "$got" = "$want" ]; then pass; else fail "$what: status $got, not $want ($(head -c 300 "$work/err"))"; fi
}
contains() { # contains FILE TEXT DESCRIPTION
  if grep -qF -- "$2" "$1"; then pass; else fail "$3: no '$2' in $(head -c 300 "$1")"; fi
}

# --- keys -----------------------------------------------------------------------
mkdir "$work/a" "$work/b"
expect 0 "keys" -- "$tool" keys "$work/a"
expect 0 "keys again" -- "$tool" keys "$work/b"
for f in random1.bin random2.bin; do
  [ "$(stat -c %s "$work/a/$f")" = 4480 ] && pass || fail "$f is not 4480 bytes"
  cmp -s "$work/a/$f" "$work/b/$f" && pass || fail "$f differs between two runs"
done
expect 1 "keys into a missing folder" -- "$tool" keys "$work/missing/folder"
expect 2 "keys without a folder" -- "$tool" keys

# --- build and dump the real source ---------------------------------------------
expect 0 "build the book" -- "$tool" book build "$source_file" "$work/a/mainbook.bin"
expect 0 "dump the book" -- "$tool" book dump "$work/a/mainbook.bin"
cp "$work/out" "$work/dump.txt"
expect 0 "build the dump" -- "$tool" book build "$work/dump.txt" "$work/again.bin"
cmp -s "$work/a/mainbook.bin" "$work/again.bin" && pass || fail "the dump builds other bytes"
# The dump holds the source's lines. The engine's SAN writes check signs and
# names a piece's file or rank wherever another piece of its kind could reach
# the square, pinned or not, so both are left out of the comparison.
normalise='s/[+#]//g; s/\b([NBRQK])[a-h]?[1-8]?(x?[a-h][1-8])/\1\2/g'
grep -v '^#' "$source_file" | sed 's/#.*//; s/[[:space:]]\+/ /g; s/^ //; s/ $//' | grep . |
  sed -E "$normalise" | LC_ALL=C sort -u >"$work/source.sorted"
sed -E "$normalise" "$work/dump.txt" | LC_ALL=C sort -u >"$work/dump.sorted"
diff -q "$work/source.sorted" "$work/dump.sorted" >/dev/null && pass ||
  fail "dump and source hold different lines: $(diff "$work/source.sorted" "$work/dump.sorted" | head -5)"

# --- build errors: status 2, a message naming the line and the move, no file --------
check_error() { # check_error SOURCE_TEXT EXPECTED_MESSAGE [NAME]
  local name=${3:-bad.txt}
  printf '%b' "$1" >"$work/$name"
  rm -f "$work/bad.bin"
  expect 2 "build '$1'" -- "$tool" book build "$work/$name" "$work/bad.bin"
  contains "$work/err" "$2" "message for '$1'"
  [ ! -e "$work/bad.bin" ] && pass || fail "'$1' left an output file"
}
check_error 'e4 e5 Nf3\ne4 e5 Ke3\n' "row 2, move 2.Ke3: no legal move of white fits it"
check_error 'd4 d5\ne4 e5 Bb5 d6\n' "row 2, move 2...d6: no legal move of black fits it"
check_error 'e4 e5 Nf3 Nc6 Bb5 a6 Bxc6 Nxc6\n' "row 1, move 4...Nxc6: no legal move of black"
check_error 'a4 a5 Ra3 Ra6 h4 h5 Rhh3 Rhh6 Rd3\n' "row 1, move 5.Rd3: fits 2 legal moves"
check_error 'e4 e5 Zf3\n' "row 1, move 2.Zf3: not a move in SAN"
check_error 'e4 e5 Nxf3\n' "marked as a capture, but f3 is empty"
check_error 'e4 d5 ed5\n' "not a move in SAN"
check_error 'h4 g5 hxg5 h6 gxh6 Nf6 h7 Ng8 hxg8=Q\n' "move 5.hxg8=Q: a promotion"
check_error '[Event "x"]\n1. e4 {no end\n' "comment from row 2 not closed" bad.pgn
check_error '1. e4 e5 2. Nf3 ) Nc6 *\n' "closes no variation" bad.pgn
check_error '1. e4 e5 2. Ke3 *\n' "game 1 (row 1), move 2.Ke3" bad.pgn
expect 2 "build a missing source" -- "$tool" book build "$work/nothing.txt" "$work/bad.bin"
contains "$work/err" "cannot read" "missing source"

# --- PGN: games cut short and set-up games left out, with notes ---------------------
printf '[FEN "8/8/8/8/8/8/8/K6k w - - 0 1"]\n1. Kb1 *\n\n1. h4 g5 2. hxg5 h6 3. gxh6 Nf6 4. h7 Ng8 5. hxg8=Q *\n' >"$work/cut.pgn"
expect 0 "build a PGN with a promotion" -- "$tool" book build "$work/cut.pgn" "$work/cut.bin"
contains "$work/err" "game 1 (row 1): left out, it starts from a set-up position" "set-up note"
contains "$work/err" "game 2 (row 4): cut before move 5.hxg8=Q" "promotion note"
expect 0 "dump the cut PGN" -- "$tool" book dump "$work/cut.bin"
contains "$work/out" "h4 g5 hxg5 h6 gxh6 Nf6 h7 Ng8" "cut line"
expect 0 "build with --plies" -- "$tool" book build --plies 3 "$work/cut.pgn" "$work/cut3.bin"
expect 0 "dump it" -- "$tool" book dump "$work/cut3.bin"
[ "$(cat "$work/out")" = "h4 g5 hxg5" ] && pass || fail "--plies 3 kept '$(cat "$work/out")'"
expect 2 "--plies 0" -- "$tool" book build --plies 0 "$work/cut.pgn" "$work/cut3.bin"
expect 2 "--plies without a number" -- "$tool" book build --plies x "$work/cut.pgn" "$work/c.bin"

# --- dump of damaged files ------------------------------------------------------------
printf '\x0c\x5c\xf4\x64\xcb' >"$work/half.bin" # e2-e4 e7-e5, then half a record
expect 0 "dump a file with a half record" -- "$tool" book dump "$work/half.bin"
[ "$(cat "$work/out")" = "e4 e5" ] && pass || fail "half record dump: $(cat "$work/out")"
contains "$work/err" "1 bytes at the end form no whole line" "half record note"
printf '\xd4\x5c' >"$work/odd.bin" # e3-e4 marked, from an empty square
expect 0 "dump a record from an empty square" -- "$tool" book dump "$work/odd.bin"
contains "$work/err" "line 1, move 1: no white piece on e3" "empty square note"
expect 2 "dump a missing file" -- "$tool" book dump "$work/nothing.bin"

# --- probe ------------------------------------------------------------------------
start="rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
cd "$work/a"
expect 0 "probe the start" -- "$tool" book probe "$start"
contains "$work/out" "E2-E4 e4" "start candidate e4"
[ "$(tail -1 "$work/out")" != none ] && pass || fail "no move at the start"
expect 0 "probe with a trace and timing" -- "$tool" book probe --trace --repeat 50 "$start"
contains "$work/err" "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -" "trace"
contains "$work/err" "probe: 50 lookups, median" "timing"
expect 0 "probe a position out of the book" -- "$tool" book probe "8/8/8/8/8/8/8/K6k w - - 0 1"
[ "$(cat "$work/out")" = none ] && pass || fail "out of book: $(cat "$work/out")"
expect 2 "probe a bad FEN" -- "$tool" book probe "not a position"
expect 2 "probe with an unknown option" -- "$tool" book probe --fast "$start"
cd "$work/b" && rm -f random1.bin
# Without key files the tool says so in its own words, on stderr alone: not
# the engine's line for its front end.
expect 1 "probe without key files" -- "$tool" book probe "$start"
[ ! -s "$work/out" ] && pass || fail "probe without key files wrote to stdout: $(head -c 300 "$work/out")"
contains "$work/err" "vornkel-dev: book probe needs the key files random1.bin and random2.bin" "stderr"
cd "$work"

expect 2 "book alone" -- "$tool" book
expect 2 "an unknown book subcommand" -- "$tool" book shelve x
expect 2 "build with one argument" -- "$tool" book build "$source_file"

echo "$passes passed, $failures failed"
[ "$failures" = 0 ]
