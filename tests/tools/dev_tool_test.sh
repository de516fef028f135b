#!/usr/bin/env bash
# The developer tool answers bad input with one line on stderr and status 2,
# and its subcommands give the documented output.
set -uo pipefail
tool="$1"
failures=0
START="rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"

expect_status() { # expected-status description command...
  local expected="$1" what="$2"
  shift 2
  local err
  err=$("$@" 2>&1 >/dev/null)
  local status=$?
  if [ "$status" != "$expected" ]; then
    echo "FAIL: $what: status $status, expected $expected"
    failures=$((failures + 1))
  elif [ "$expected" = 2 ] && [ "$(printf '%s\n' "$err" | wc -l)" != 1 ]; then
    echo "FAIL: $what: expected one line on stderr, got: $err"
    failures=$((failures + 1))
  fi
}

expect_output() { # expected-last-line description command...
  local expected="$1" what="$2"
  shift 2
  local got
  got=$("$@" 2>/dev/null | tail -n 1)
  if [ "$got" != "$expected" ]; then
    echo "FAIL: $what: got '$got', expected '$expected'"
    failures=$((failures + 1))
  fi
}

expect_status 2 "no subcommand" "$tool"
expect_status 2 "unknown subcommand" "$tool" frobnicate
expect_status 2 "malformed FEN" "$tool" perft "rnbqkbnr/pppppppp/8 w" 3
expect_status 2 "FEN with a bad letter" "$tool" moves "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKXNR w KQkq -"
expect_status 2 "depth not a number" "$tool" perft "$START" three
expect_status 2 "negative depth" "$tool" perft "$START" -1
expect_status 2 "depth with junk" "$tool" perft "$START" 3x
expect_status 2 "huge depth" "$tool" perft "$START" 99999999999999999999
expect_status 2 "perft without depth" "$tool" perft "$START"
expect_status 2 "apply without FEN" "$tool" apply
expect_status 2 "bench with an unknown option" "$tool" bench --fast
expect_status 2 "apply with bad FEN" "$tool" apply "nonsense" e4
expect_status 2 "side not on move in check" "$tool" moves "7k/8/5QK1/8/8/8/8/8 w - - 0 1"
expect_status 2 "report without a log" "$tool" report
expect_status 0 "help" "$tool" help

expect_output "nodes 1" "perft depth 0" "$tool" perft "$START" 0
expect_output "nodes 8902" "perft depth 3" "$tool" perft "$START" 3
expect_output "nodes 197281" "perft depth 4" "$tool" perft "$START" 4
expect_output "Nh3" "last move of the start position in generation order" "$tool" moves "$START"
expect_output "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 1" \
  "apply of an opening" "$tool" apply "$START" e4 e5 Nf3 Nc6 Bc4 Nf6
expect_output "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 w kq - 0 1" \
  "apply with castling" "$tool" apply "$START" e4 e5 Nf3 Nc6 Bc4 Nf6 O-O Bc5
expect_output "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1" \
  "apply of garbage changes nothing" "$tool" apply "$START" "zz9" "Q" ""

# Order of generation: pawns a-file first, knights next, exactly 20 moves.
moves=$("$tool" moves "$START" | tr '\n' ' ')
if [ "$moves" != "a3 a4 b3 b4 c3 c4 d3 d4 e3 e4 f3 f4 g3 g4 h3 h4 Na3 Nc3 Nf3 Nh3 " ]; then
  echo "FAIL: move order of the start position: $moves"
  failures=$((failures + 1))
fi

# batch answers each line and survives bad ones
batch=$(printf 'perft\t%s\t2\nnonsense\nmoves\tbad fen\n\n' "$START" | "$tool" batch | tr '\n' '|')
case "$batch" in
*"nodes 400|end|error vornkel-dev: unknown subcommand 'nonsense'|end|error vornkel-dev: bad FEN"*"|end|error|end|") ;;
*)
  echo "FAIL: batch: $batch"
  failures=$((failures + 1))
  ;;
esac

echo "dev tool: $failures failed"
[ "$failures" = 0 ]
