#!/usr/bin/env bash
# A book built from the ECO file of Debian's pgn-extract, against
# pgn-extract's own reading of that file:
#   - `book build` reads the PGN without a complaint;
#   - the book's lines (`book dump --squares`) are exactly pgn-extract's main
#     lines in long algebraic notation, less those that are the beginning of
#     a longer line (they are part of it in a tree);
#   - the dump in SAN builds the same bytes again.
#
#   eco.sh TOOL [ECO_FILE]
set -euo pipefail
tool=$1
eco=${2:-/usr/share/pgn-extract/eco.pgn}
pgn_extract=$(command -v pgn-extract || echo /usr/games/pgn-extract)
if [ ! -r "$eco" ] || [ ! -x "$pgn_extract" ]; then
  echo "pgn-extract and its ECO file are missing: run scripts/install-test-deps"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$tool" book build "$eco" "$work/eco.bin" 2>"$work/build.err"
if [ -s "$work/build.err" ]; then
  echo "book build wrote on stderr:"
  cat "$work/build.err"
  exit 1
fi

"$pgn_extract" -s -Wuci -C -N -V --notags --nomovenumbers --noresults -w 100000 \
  -o "$work/uci.txt" "$eco" 2>/dev/null
# Sorted and unique, a line is the beginning of a longer one exactly when the
# next line starts with it and a blank.
grep . "$work/uci.txt" | sed 's/[[:space:]]*$//' | LC_ALL=C sort -u |
  awk 'NR > 1 && index($0, previous " ") != 1 { print previous } { previous = $0 }
       END { if (NR) print previous }' >"$work/expected.txt"

"$tool" book dump --squares "$work/eco.bin" | LC_ALL=C sort >"$work/book.txt"
if ! diff -u "$work/expected.txt" "$work/book.txt" >"$work/diff.txt"; then
  echo "the book's lines differ from pgn-extract's:"
  head -40 "$work/diff.txt"
  exit 1
fi

"$tool" book dump "$work/eco.bin" >"$work/eco.txt"
"$tool" book build "$work/eco.txt" "$work/again.bin" >/dev/null
cmp "$work/eco.bin" "$work/again.bin"
echo "$(wc -l <"$work/expected.txt") lines, as pgn-extract reads them; the SAN dump builds the same bytes"
