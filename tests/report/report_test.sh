#!/usr/bin/env bash
# vornkel-dev report on the engine's own debug logs: each page's facts are
# checked against the log itself (the shares, the budgets, the scores of
# the searched moves, the time used) and against scripts/engine-log-moves
# (how each move was chosen, the deepest level, the time left there), on
# whole games, a log cut in a search, a log with garbage lines, and a match
# of scripts/match (its score and Elo as its summary gives them). Every
# page must be well-formed (xmllint) and self-contained.
#
#   report_test.sh TOOL ENGINE_LOG_MOVES REPORT_FIXTURES ENGINE_LOGS
set -uo pipefail
tool=$1
log_moves=$2
fixtures=$3
engine_logs=$4

failures=0
checks=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
check() { # description expected got
  checks=$((checks + 1))
  [ "$2" = "$3" ] || fail "$1: expected '$2', got '$3'"
}
contains() { # description file text
  checks=$((checks + 1))
  grep -qF -- "$3" "$2" || fail "$1: no '$3' in the page"
}

command -v xmllint >/dev/null || {
  echo "FAIL: xmllint is missing (Debian's libxml2-utils; scripts/install-test-deps installs it)"
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The values of attribute $3 of the elements that start with $2 in page $1,
# one a line, "-" for an empty one.
values() {
  grep -o -- "$2[^>]*>" "$1" | sed -e "s/.* $3=\"\([^\"]*\)\".*/\1/" -e 's/^$/-/'
}

# The shares, budgets and scores as the log writes them, in its order: the
# "Time per move" of each search, the time it had when its first level
# started, and the chosen move's value of each search that completed a
# level and played a move, from the engine's side: the log writes it from
# the opponent's unless the chosen move is the root's last ("poz" one less
# than the root's children), and a value at the search window's bound
# (3270000) is no score ("-").
log_shares() { sed -n 's/^Time left -\{0,1\}[0-9]*\. Time per move \(-\{0,1\}[0-9]*\)\.$/\1/p' "$1"; }
log_budgets() {
  awk '/^Time left / { want = 1 }
       want && /^Starting Iterative deepening with duration/ { print $6; want = 0 }' "$1"
}
log_scores() {
  awk 'function close_turn() { if (moved && levels) print value; moved = levels = 0 }
       /Obtinem mutarea adversarului/ { close_turn() }
       /^-->S-a generat complet nivelul/ { levels = 1 }
       /^S-a ales poz .* si valoarea/ {
         value = ($4 == $13 - 1) ? $NF : -$NF
         if ($NF >= 3270000 || $NF <= -3270000) value = "-"
       }
       /^Mutarea este / { moved = 1 }
       END { close_turn() }' "$1"
}

# The report of log $1 (more arguments go to the tool) in $work/page.html;
# the checks every page passes.
report_of() {
  local log=$1
  shift
  "$tool" report "$log" -o "$work/page.html" "$@" >/dev/null || fail "$log: exit status $?"
  xmllint --noout "$work/page.html" 2>"$work/xmllint.err" ||
    fail "$log: the page is not well-formed: $(head -n 3 "$work/xmllint.err")"
  local outside
  # in the markup, not in the log's quoted text (escaped, it holds no '<')
  outside=$(grep -oiE '<script|<link|<img|<iframe|<[^>]* src=|url\(|@import|<[^>]*https?:' "$work/page.html" |
    head -n 3)
  check "$log: nothing from elsewhere" "" "$outside"
}

# The facts of the page of log $1 against the log and against
# engine-log-moves.
check_facts() {
  local log=$1 page=$work/page.html name
  name=$(basename "$log")
  local expected got
  expected=$("$log_moves" moves "$log" | cut -f 1-4 | tr '\t' ' ')
  got=$(paste -d ' ' <(values "$page" '<article class="engine-move"' data-kind) \
    <(values "$page" '<article class="engine-move"' data-level) \
    <(values "$page" '<article class="engine-move"' data-share) \
    <(values "$page" '<article class="engine-move"' data-left))
  [ -n "$expected" ] || got=$(values "$page" '<article class="engine-move"' data-kind)
  check "$name: kind, level, share and time left of each move (engine-log-moves)" "$expected" "$got"
  local kind
  for kind in book searched unsearched; do
    check "$name: $kind moves in the summary" \
      "$(echo "$expected" | grep -c "^$kind ")" \
      "$(values "$page" '<section id="summary"' "data-$kind" | awk '{ n += $1 } END { print n }')"
  done
  check "$name: the time graph's shares" "$(log_shares "$log")" \
    "$(values "$page" '<circle class="point" data-ply="[0-9]*" data-share' data-share)"
  check "$name: the time graph's budgets" "$(log_budgets "$log")" \
    "$(values "$page" '<circle class="point" data-ply="[0-9]*" data-share' data-budget)"
  check "$name: the score graph's scores" "$(log_scores "$log")" \
    "$(values "$page" '<[a-z]* class="point[ a-z-]*" data-ply="[0-9]*" data-score' data-score)"
  # used = budget - left at the deepest completed level, for the moves with a share
  local used
  used=$(paste -d ' ' <(echo "$expected" | awk '$3 != "-"') <(log_budgets "$log") |
    awk '{ print ($4 == "-" ? "-" : $5 - $4) }')
  check "$name: the time used" "$used" \
    "$(values "$page" '<circle class="point" data-ply="[0-9]*" data-share' data-used)"
}

logs=("$engine_logs"/*.txt "$fixtures"/*.txt "$fixtures"/match-move-limit/logs/*/*.txt)
for log in "${logs[@]}"; do
  rm -f "$work"/page*.html
  report_of "$log"
  # a log of several games: its games' pages in their order hold its moves
  if grep -q '<tr class="game"' "$work/page.html"; then
    find "$work" -name 'page-game-*.html' | sort -V | xargs cat >"$work/games.html"
    mv "$work/games.html" "$work/page.html"
  fi
  check_facts "$log"
done

# --- how games end, and where they start ------------------------------------
report_of "$engine_logs/game-white.txt"
contains "mated" "$work/page.html" 'data-result="0-1"'
contains "mated" "$work/page.html" "found itself checkmated after the opponent&#39;s Nf3# and resigned"

# The engine mates: its SAN writes Ra8+, the board after it says mate.
mates=$fixtures/engine-mates-xboard.txt
report_of "$mates"
contains "the engine mates" "$work/page.html" 'data-engine-colour="white" data-result="1-0"'
contains "the engine mates" "$work/page.html" "VornkelEngine&#39;s move Ra8# mated the opponent"
check "the engine mates: the move's SAN" "Ra8#" "$(values "$work/page.html" '<article class="engine-move"' data-san)"
check "the engine mates: a mate point at the graph's top" 'mate in 1' \
  "$(grep -o '<rect class="point mate" data-ply="1" data-score="298" data-mate="1"[^>]*><title>1. Ra8#: [a-z 0-9]*' "$work/page.html" | sed 's/.*: //')"
report_of "$fixtures/mated.txt"
check "mated by the reply: the last searched move is mated in 1" "-1" \
  "$(values "$work/page.html" '<article class="engine-move"[^>]*data-kind="searched"' data-mate | tail -n 1)"
# The PGN's comment counts the moves: xboard shows the engine's -100003 as -1000.03.
sed 's|Kd6 {-1000.01/5}|Kd6 {-1000.03/5}|' "$fixtures/mated.pgn" >"$work/mated-in-3.pgn"
report_of "$fixtures/mated.txt" --pgn "$work/mated-in-3.pgn"
check "mated in 3 by the PGN's comment" "mated in 3" \
  "$(grep -o '<rect class="point mate"[^>]*data-mate="-3"[^>]*><title>25... Kd6: [a-z 0-9]*' "$work/page.html" | sed 's/.*: //')"
check "mated in 3: the window's bound still no score" "" \
  "$(values "$work/page.html" '<rect class="point mate"' data-score | tr -d -)"
pgn_of_mate() { # result
  printf '[White "VornkelEngine"]\n[Black "Opponent"]\n[Result "%s"]\n[SetUp "1"]\n' "$1"
  printf '[FEN "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1"]\n\n1. Ra8# %s\n' "$1"
}
pgn_of_mate 1-0 >"$work/mate.pgn"
report_of "$mates" --pgn "$work/mate.pgn"
contains "the engine mates, with its PGN" "$work/page.html" 'data-result="1-0"'
check "the engine mates, with its PGN: nothing differs" 0 "$(grep -c 'differs from the log' "$work/page.html")"
pgn_of_mate 0-1 >"$work/wrong.pgn"
report_of "$mates" --pgn "$work/wrong.pgn"
contains "a PGN with another result" "$work/page.html" "The PGN&#39;s result 0-1 differs from the log&#39;s 1-0"
pgn_of_mate '*' >"$work/cut.pgn"
report_of "$mates" --pgn "$work/cut.pgn"
contains "a PGN without a result" "$work/page.html" 'data-result="1-0"'
contains "a PGN without a result" "$work/page.html" "the result is the log&#39;s"

report_of "$fixtures/stalemate-by-hand.txt"
contains "stalemate" "$work/page.html" 'data-engine-colour="black" data-result="1/2-1/2"'
contains "stalemate" "$work/page.html" "it claimed the draw (stalemate)"
check "stalemate: the search without a move" "nomove" \
  "$(values "$work/page.html" '<article class="engine-move"' data-kind)"

report_of "$fixtures/killed-at-level-5.txt"
contains "killed" "$work/page.html" '<p class="log-cut">The log stops during the search for the engine&#39;s move 1, after level 4 was completed'

# a position set up after the engine's moves starts a game from it
report_of "$fixtures/setboard-mid-game.txt"
check "set up again: the new game's plies from the FEN's move 8" "15 17 19" \
  "$(values "$work/page-game-2.html" '<article class="engine-move"' data-ply | tr '\n' ' ' | sed 's/ $//')"
contains "set up again" "$work/page-game-2.html" "the position was set up (setboard) before this move"
report_of "$fixtures/xboard-new-setboard.txt"
check "new and setboard: game 2's plies from its FEN" "4 6" \
  "$(values "$work/page-game-2.html" '<article class="engine-move"' data-ply | tr '\n' ' ' | sed 's/ $//')"
contains "new and setboard: the moves before the engine's" "$work/page-game-2.html" \
  "<li>a move taken without an answer (force mode): g1f3</li>"
check "new and setboard: game 3's ply from its FEN" "79" \
  "$(values "$work/page-game-3.html" '<article class="engine-move"' data-ply)"

report_of "$fixtures/from-fen-black.txt"
contains "set up before the log: said without a PGN" "$work/page.html" "first position is not the game"
report_of "$fixtures/match-move-limit/logs/game-002/VornkelDebugFile_BLACK.txt"
check "from the start: nothing said" 0 "$(grep -c "first position is not the game" "$work/page.html")"

report_of "$fixtures/from-fen-black.txt" --pgn "$fixtures/from-fen-black.pgn"
contains "PGN" "$work/page.html" 'data-engine-colour="black" data-result="1-0"'
contains "PGN" "$work/page.html" "Result: <b>1-0</b>, Xboard adjudication: Checkmate."
check "PGN: the plies of black's moves from the FEN" "2 exd4" \
  "$(grep -o '<article class="engine-move"[^>]*>' "$work/page.html" | head -n 1 |
    sed 's/.*data-ply="\([0-9]*\)" data-san="\([^"]*\)".*/\1 \2/')"
check "PGN: the engine's last move is the PGN's ply 40" "40 a4" \
  "$(grep -o '<article class="engine-move"[^>]*data-kind="searched"[^>]*>' "$work/page.html" |
    tail -n 1 | sed 's/.*data-ply="\([0-9]*\)" data-san="\([^"]*\)".*/\1 \2/')"

# A PGN of several games: the one the log's moves agree with.
cat "$fixtures/level-5-timed-out.pgn" "$fixtures/from-fen-black.pgn" >"$work/two-games.pgn"
report_of "$fixtures/from-fen-black.txt" --pgn "$work/two-games.pgn"
contains "PGN of two games" "$work/page.html" "<th>FEN</th><td>r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 1</td>"

report_of "$fixtures/level-5-timed-out.txt" --pgn "$fixtures/level-5-timed-out.pgn"
# its last search: every move loses, the log's value is the window's bound
check "every move loses: one move without a score" 1 "$(grep -c 'no score: every move loses' "$work/page.html")"
# the reply mated: the point is a mate against the engine at the graph's foot, not a win
check "every move loses: mated in 1, not a win" 1 "$(grep -c '<rect class="point mate" data-ply="[0-9]*" data-score="" data-mate="-1"' "$work/page.html")"
contains "level 5 timed out" "$work/page.html" "level 5 not completed, -2 ms left (over the budget)"
check "level 5 timed out: level 4's move" "1" \
  "$(grep -c 'data-kind="searched" data-level="4"' "$work/page.html")"

# --- a log of several games: an index, a page per game -----------------------
# log | per game: the engine's side, result and moves
split_cases=(
  "uci-three-games.txt|white * d4 dxe5 Nf3;white 1-0 Ra8#;black * d5"
  "xboard-two-games.txt|white * Nf3 g3 e3;black * b6 h6"
  "xboard-new-setboard.txt|white * c3 Bxf7+;black * e5 b6;white * O-O"
  "setboard-mid-game.txt|white * e4;white * cxd5 dxc6 cxb7"
)
for case in "${split_cases[@]}"; do
  log=${case%%|*}
  IFS=';' read -ra want <<<"${case#*|}"
  rm -rf "$work/split" && mkdir "$work/split"
  "$tool" report "$fixtures/$log" -o "$work/split/index.html" >/dev/null || fail "$log: exit status $?"
  check "$log: the index's rows" "${#want[@]}" "$(grep -c '<tr class="game"' "$work/split/index.html")"
  check "$log: the index and a page per game" $((${#want[@]} + 1)) "$(find "$work/split" -name '*.html' | wc -l)"
  for g in "${!want[@]}"; do
    page=$work/split/index-game-$((g + 1)).html
    xmllint --noout "$page" 2>/dev/null || fail "$log: game $((g + 1)): the page is not well-formed"
    contains "$log: game $((g + 1)) links the index" "$page" '<a href="index.html">the log&#39;s games</a>'
    got="$(values "$page" '<section id="summary"' data-engine-colour) $(values "$page" '<section id="summary"' data-result)"
    got="$got $(values "$page" '<article class="engine-move"' data-san | tr '\n' ' ' | sed 's/ $//')"
    check "$log: game $((g + 1)): side, result and moves" "${want[$g]}" "$got"
  done
done
"$tool" report "$fixtures/uci-three-games.txt" -o "$work/split/index.html" >/dev/null
check "UCI: the mating move's point" "mate in 1" \
  "$(grep -o '<rect class="point mate"[^>]*><title>1. Ra8#: [a-z 0-9]*' "$work/split/index-game-2.html" | sed 's/.*: //')"
# UCI's coordinates in SAN on the page, the log's words quoted beside them
contains "UCI: the new game starts with the opponent's move" "$work/split/index-game-3.html" "the game starts with the opponent&#39;s move d4"
check "UCI: the replies in SAN" "e5 Nc6" \
  "$(values "$work/split/index-game-1.html" '<span class="reply"' data-san | tr '\n' ' ' | sed 's/ $//')"
contains "UCI: the reply as logged" "$work/split/index-game-1.html" '1... e5</span> (log line 11, where it is <span class="quote">e7e5</span>)'
# the book's candidates in SAN, its list quoted as logged
report_of "$fixtures/book-level5-timeout.txt"
check "the book's candidates in SAN" "e4 d4 c4 Nf3" \
  "$(values "$work/page.html" '<span class="candidates"' data-sans | head -n 1)"
contains "the book's candidates as logged" "$work/page.html" '(the log: <span class="quote">E2-E4 D2-D4 C2-C4 G1-F3</span>)'


# --pgn pairs each game with the PGN game of its moves, not of its place.
{
  printf '[Round "2"]\n[White "Opponent"]\n[Black "VornkelEngine"]\n[Result "0-1"]\n\n1. d4 b6 2. Nf3 h6 0-1\n\n'
  printf '[Round "1"]\n[White "VornkelEngine"]\n[Black "Opponent"]\n[Result "1-0"]\n\n1. Nf3 e5 2. g3 Nc6 3. e3 1-0\n'
} >"$work/two.pgn"
rm -rf "$work/split" && mkdir "$work/split"
"$tool" report "$fixtures/xboard-two-games.txt" --pgn "$work/two.pgn" -o "$work/split/index.html" >/dev/null 2>"$work/err"
for g in 1 2; do
  contains "PGN by moves: game $g" "$work/split/index-game-$g.html" "<th>Round</th><td>$g</td>"
done
check "PGN by moves: no warning" "" "$(cat "$work/err")"

# --- a bound on every page ---------------------------------------------------
page_bound=2000000 # bytes: 200 moves with their boards and graphs
largest_page() { find "$1" -name '*.html' -printf '%s\n' | sort -n | tail -n 1; }
# 10^6 lines of a real log repeated: one game a copy, each a page of its own.
rm -rf "$work/big" && mkdir "$work/big"
one=$fixtures/book-level5-timeout.txt
copies=$(((1000000 + $(wc -l <"$one") - 1) / $(wc -l <"$one")))
for _ in $(seq "$copies"); do cat "$one"; done | head -n 1000000 >"$work/big/VornkelDebugFile_WHITE.txt"
"$tool" report "$work/big/VornkelDebugFile_WHITE.txt" -o "$work/big/index.html" >/dev/null || fail "10^6 lines: exit status $?"
check "10^6 lines: a game a copy" "$copies" "$(grep -c '<tr class="game"' "$work/big/index.html")"
largest=$(largest_page "$work/big")
echo "10^6 lines: $copies games, the largest page $largest bytes"
[ "$largest" -lt "$page_bound" ] || fail "10^6 lines: a page of $largest bytes"
# One game of 450 searched moves: a real search turn repeated, its boards
# left out (so that no position tells a new game); pages of 200 moves.
rm -rf "$work/long" && mkdir "$work/long"
turn=$(awk '/^Obtinem mutarea adversarului/ { n++ } n == 10' "$fixtures/mated.txt" |
  grep -vE '^( [PNBRQKpnbrqk ] ){1,8} *$|^ *$|^Tabla curenta')
{
  echo "VornkelEngine is playing BLACK"
  for _ in $(seq 450); do echo "$turn"; done
} >"$work/long/VornkelDebugFile_BLACK.txt"
"$tool" report "$work/long/VornkelDebugFile_BLACK.txt" -o "$work/long/game.html" >/dev/null || fail "a long game: exit status $?"
check "a long game: three pages" 3 "$(find "$work/long" -name '*.html' | wc -l)"
for part in "game.html|0 200" "game-part-2.html|200 400" "game-part-3.html|400 450"; do
  file=$work/long/${part%%|*}
  check "a long game: $(basename "$file")'s moves" "${part#*|}" \
    "$(values "$file" '<nav id="parts"' data-first) $(values "$file" '<nav id="parts"' data-end)"
  read -r first end <<<"${part#*|}"
  check "a long game: $(basename "$file")'s boards" $((end - first)) \
    "$(grep -c '<article class="engine-move"' "$file")"
done
contains "a long game: the rest linked" "$work/long/game.html" '<a href="game-part-3.html">moves 401-450</a>'
contains "a long game: what is left out" "$work/long/game.html" "the graphs and boards of the other 250 are left out here"
largest=$(largest_page "$work/long")
echo "a long game: the largest of its pages $largest bytes"
[ "$largest" -lt "$page_bound" ] || fail "a long game: a page of $largest bytes"

# --- a log cut in the middle of a search, and in the middle of a line ------
game="$fixtures/from-fen-black.txt"
tenth=$(grep -n 'for level 5$' "$game" | sed -n '10s/:.*//p')
head -n "$tenth" "$game" >"$work/cut.txt"
report_of "$work/cut.txt"
check_facts "$work/cut.txt"
contains "cut in a search" "$work/page.html" '<p class="log-cut">The log stops during the search for the engine&#39;s move 13, after level 4 was completed'
bytes=$(($(head -n 100 "$game" | wc -c) + 7))
head -c "$bytes" "$game" >"$work/cut-line.txt"
report_of "$work/cut-line.txt"
contains "cut in a line" "$work/page.html" "The log stops in the middle of its last line (line 101): the engine"

# --- garbage lines: shown escaped and counted, the moves as before ----------
awk 'NR == 3 { print "<script>alert(\"x\")</script> & more" }
     NR == 40 { printf "\001\002 binary \377\376\n" }
     NR == 200 { s = ""; for (i = 0; i < 600; ++i) s = s "garbage "; print s }
     NR == 300 { print "Engine WHITTE:" }
     NR == 400 { print "Time left ten. Time per move 5." }
     { print }' "$game" >"$work/garbage.txt"
report_of "$work/garbage.txt"
check_facts "$work/garbage.txt"
contains "garbage" "$work/page.html" '<section id="unreadable" data-count="5">'
contains "garbage" "$work/page.html" '&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; more'
contains "garbage" "$work/page.html" '(cut short)'

# --- the command's answers --------------------------------------------------
expect_status() { # status description command...
  local expected=$1 what=$2
  shift 2
  "$@" >"$work/out" 2>"$work/err"
  local status=$?
  check "$what: exit status" "$expected" "$status"
  [ "$expected" = 0 ] || check "$what: one line on stderr" 1 "$(wc -l <"$work/err")"
}
expect_status 2 "no log" "$tool" report
expect_status 2 "an unknown option" "$tool" report "$game" --html
expect_status 2 "two logs" "$tool" report "$game" "$game"
expect_status 2 "a match and a log" "$tool" report --match "$work" "$game"
expect_status 2 "-o without a file" "$tool" report "$game" -o
expect_status 1 "a log that is not there" "$tool" report "$work/none.txt"
# Files that hold no line the engine writes: refused, no page.
: >"$work/empty.txt"
head -c 1048576 /dev/urandom >"$work/random.bin"
for refused in "$work/empty.txt" "$work/random.bin" "$tool" "$fixtures/README.md"; do
  rm -f "$work/refused.html"
  expect_status 1 "not a debug log: $(basename "$refused")" "$tool" report "$refused" -o "$work/refused.html"
  contains "not a debug log: $(basename "$refused")" "$work/err" "it is not a debug log"
  [ ! -e "$work/refused.html" ] || fail "not a debug log: $(basename "$refused"): a page was written"
done
expect_status 1 "a folder for a log" "$tool" report "$work"
# PGNs it cannot use: the page is written (exit 0) from the log, the
# warning on stderr and at the page's top, the page small.
mated=$fixtures/mated.txt
head -c 100000 /dev/urandom >"$work/random.pgn"
sed -n '1,/^$/p' "$fixtures/mated.pgn" >"$work/headers.pgn"
sed 's/7\. Qd3 /7. Qh9 /' "$fixtures/mated.pgn" >"$work/illegal.pgn"
head -n 14 "$fixtures/mated.pgn" >"$work/cut-half.pgn"
bad_pgns=(
  "missing|$work/none.pgn|cannot be read: the page is the log&#39;s alone"
  "random bytes|$work/random.pgn|holds no game with a move"
  "headers only|$work/headers.pgn|holds no game with a move"
  "another game's|$fixtures/level-5-timed-out.pgn|No game of the PGN has this game&#39;s moves"
  "an illegal move|$work/illegal.pgn|the PGN&#39;s 7. Qh9 is not the log&#39;s Qd3"
  "cut in half|$work/cut-half.pgn|The PGN stops before the log&#39;s 12. Bxf4 (cut short)"
)
for case in "${bad_pgns[@]}"; do
  IFS='|' read -r what pgn warning <<<"$case"
  rm -f "$work/x.html"
  expect_status 0 "a PGN: $what" "$tool" report "$mated" --pgn "$pgn" -o "$work/x.html"
  contains "a PGN: $what: the warning on stderr" "$work/err" "$(echo "$warning" | sed 's/&#39;/'"'"'/g')"
  contains "a PGN: $what: the warning on the page" "$work/x.html" "<p class=\"log-cut warning\">"
  contains "a PGN: $what: its words" "$work/x.html" "$warning"
  size=$(wc -c <"$work/x.html")
  echo "a PGN: $what: page of $size bytes"
  [ "$size" -lt 1000000 ] || fail "a PGN: $what: a page of $size bytes"
done
contains "a cut PGN: the log's result" "$work/x.html" 'data-result="1-0"'
contains "a cut PGN: said" "$work/x.html" "the result is the log&#39;s"
expect_status 1 "a page that cannot be written" "$tool" report "$game" -o "$work/no/such/x.html"
expect_status 1 "a match that is not there" "$tool" report --match "$work/none"
mkdir -p "$work/beside"
cp "$game" "$work/beside/VornkelDebugFile_BLACK.txt"
expect_status 0 "the page beside the log" "$tool" report "$work/beside/VornkelDebugFile_BLACK.txt"
check "the page beside the log: the path printed" "$work/beside/VornkelDebugFile_BLACK.html" "$(cat "$work/out")"
[ -s "$work/beside/VornkelDebugFile_BLACK.html" ] || fail "no page beside the log"

# --- a match of scripts/match -----------------------------------------------
cp -r "$fixtures/match-move-limit" "$work/match"
index=$work/match/report/index.html
check "match: the index's path" "$index" "$("$tool" report --match "$work/match")"
xmllint --noout "$index" || fail "match: the index is not well-formed"
summary=$work/match/summary.txt
check "match: one row per game" "$(seq 1 10)" "$(values "$index" '<tr class="game"' data-game)"
check "match: W-D-L as the summary's" \
  "$(sed -n 's#^W/D/L (VornkelEngine): \([0-9]*\)/\([0-9]*\)/\([0-9]*\) of .*#\1-\2-\3#p' "$summary")" \
  "$(values "$index" '<section id="score"' data-score)"
elo_line=$(sed -n 3p "$summary")
contains "match: the Elo line as the summary's" "$index" "<p>$elo_line</p>"
check "match: Elo and margin" "$(echo "$elo_line" | sed 's/.*difference \([-+0-9inf]*\) +\/- \([0-9inf]*\) .*/\1 \2/')" \
  "$(values "$index" '<section id="score"' data-elo) $(values "$index" '<section id="score"' data-margin)"
check "match: never played cleanly: the opponent's fault" "theirs theirs" \
  "$(grep -o '<tr class="game" data-game="[68]"[^>]*>' "$index" | sed 's/.*data-fault="\([a-z]*\)".*/\1/' | tr '\n' ' ' | sed 's/ $//')"
# the header names the opponent and the time control of summary.txt's first
# line; the opponent has one name in every row, and a normal game no fault
contains "match: opponent and time control" "$index" \
  "VornkelEngine against <b>Fairy-Max 5.0b</b> (the program <code>fairymax</code>), time control <b>40/10s</b> (40 moves in 10 seconds), 10 games."
check "match: the opponent under one name" "10" "$(grep -c 'Fairy-Max 5.0b</td>\|Fairy-Max 5.0b<br/>' "$index")"
check "match: nobody called the opponent" 0 "$(grep -c 'the opponent<br/>\|Black: the opponent' "$index")"
check "match: a clean game is nobody's fault" "$(grep -c 'data-fault="none"' "$index")" \
  "$(grep -c '<td>none (a normal game)</td>' "$index")"
for number in $(seq 1 10); do
  page=$(printf '%s/match/report/game-%03d.html' "$work" "$number")
  grep -q "href=\"$(basename "$page")\"" "$index" || fail "match: no link to $(basename "$page")"
  xmllint --noout "$page" 2>/dev/null || fail "match: $(basename "$page") is missing or not well-formed"
  # the moves as scripts/match's own table has them
  expected=$(awk -v game="$number" '$1 == game { print $2, $3, $4, $5 }' "$work/match/moves.tsv")
  got=$(paste -d ' ' <(values "$page" '<article class="engine-move"' data-kind) \
    <(values "$page" '<article class="engine-move"' data-level) \
    <(values "$page" '<article class="engine-move"' data-share) \
    <(values "$page" '<article class="engine-move"' data-left))
  check "match: game $number's moves as in moves.tsv" "$expected" "$got"
done

check "match: each game's log as read" "ok ok ok ok ok missing ok missing ok ok" \
  "$(values "$index" '<td class="log"' data-log | tr '\n' ' ' | sed 's/ $//')"

# --- a match folder without its files, or with files it cannot use ----------
mkdir -p "$work/empty-match"
expect_status 1 "match: an empty folder" "$tool" report --match "$work/empty-match"
contains "match: an empty folder: no game" "$work/err" "holds no game"
contains "match: an empty folder: what it lacks" "$work/err" "it has no games.pgn"
[ ! -e "$work/empty-match/report/index.html" ] || fail "match: an empty folder: an index was written"
# name | how the copy is spoilt | the warning, on stderr and in the index
spoilt_matches=(
  "no games.pgn|rm games.pgn|The match folder has no games.pgn"
  "no summary.txt|rm summary.txt|The match folder has no summary.txt"
  "no logs|rm -r logs|The match folder has no logs/"
  "garbage games.pgn|head -c 20000 /dev/urandom >games.pgn|games.pgn holds no game with a move"
  "garbage summary.txt|head -c 20000 /dev/urandom >summary.txt|summary.txt does not start as the match's summary does"
)
for case in "${spoilt_matches[@]}"; do
  IFS='|' read -r what spoil warning <<<"$case"
  rm -rf "$work/spoilt" && cp -r "$fixtures/match-move-limit" "$work/spoilt"
  (cd "$work/spoilt" && eval "$spoil")
  expect_status 0 "match: $what" "$tool" report --match "$work/spoilt"
  contains "match: $what: on stderr" "$work/err" "$warning"
  contains "match: $what: in the index" "$work/spoilt/report/index.html" \
    "<p class=\"log-cut warning\">$(echo "$warning" | sed "s/'/\&#39;/g")"
  check "match: $what: a row per game" 10 "$(grep -c '<tr class="game"' "$work/spoilt/report/index.html")"
done
check "match: garbage summary.txt: no control line" 0 \
  "$(grep -c 'time control <b>' "$work/spoilt/report/index.html")"
# Game logs it cannot use, each said in its row and on its page: game 2's
# empty, game 3's random bytes, game 4's gone, game 7's a folder; game 9's
# holds game 3's game before its own.
rm -rf "$work/spoilt" && cp -r "$fixtures/match-move-limit" "$work/spoilt"
logs_of=$work/spoilt/logs
: >"$logs_of/game-002/VornkelDebugFile_BLACK.txt"
head -c 20000 /dev/urandom >"$logs_of/game-003/VornkelDebugFile_WHITE.txt"
rm "$logs_of/game-004/VornkelDebugFile_BLACK.txt"
rm "$logs_of/game-007/VornkelDebugFile_WHITE.txt" && mkdir "$logs_of/game-007/VornkelDebugFile_WHITE.txt"
cat "$fixtures/match-move-limit/logs/game-003/VornkelDebugFile_WHITE.txt" \
  "$fixtures/match-move-limit/logs/game-009-replay-1/VornkelDebugFile_WHITE.txt" \
  >"$logs_of/game-009-replay-1/VornkelDebugFile_WHITE.txt"
expect_status 0 "match: logs it cannot use" "$tool" report --match "$work/spoilt"
spoilt_index=$work/spoilt/report/index.html
check "match: logs it cannot use: each row's log" \
  "ok empty not-a-log missing ok missing unreadable missing several ok" \
  "$(values "$spoilt_index" '<td class="log"' data-log | tr '\n' ' ' | sed 's/ $//')"
contains "match: an empty log: its page" "$work/spoilt/report/game-002.html" \
  "The game&#39;s log: its debug log VornkelDebugFile_BLACK.txt is empty."
check "match: a game without a usable log is no normal game" 0 \
  "$(grep '<tr class="game" data-game="[2347]"' "$spoilt_index" | grep -c 'none (a normal game)')"
contains "match: a log of two games: said" "$spoilt_index" "holds 2 games: game 2 is this one (its moves are the PGN game&#39;s)"
check "match: a log of two games: the PGN game's moves" \
  "$(values "$work/match/report/game-009.html" '<article class="engine-move"' data-san)" \
  "$(values "$work/spoilt/report/game-009.html" '<article class="engine-move"' data-san)"

# A game of the match longer than a page: its parts beside its page, linked.
rm -rf "$work/spoilt" && cp -r "$fixtures/match-move-limit" "$work/spoilt"
cp "$work/long/VornkelDebugFile_BLACK.txt" "$work/spoilt/logs/game-004/VornkelDebugFile_BLACK.txt"
expect_status 0 "match: a long game" "$tool" report --match "$work/spoilt"
for part in "game-004.html|0 200" "game-004-part-2.html|200 400" "game-004-part-3.html|400 450"; do
  file=$work/spoilt/report/${part%%|*}
  check "match: a long game: $(basename "$file")'s moves" "${part#*|}" \
    "$(values "$file" '<nav id="parts"' data-first) $(values "$file" '<nav id="parts"' data-end)"
done
contains "match: a long game: the rest linked" "$work/spoilt/report/game-004.html" '<a href="game-004-part-3.html">moves 401-450</a>'

# --- how long the biggest log takes (a figure, not a verdict) ---------------
biggest=$(ls -S "${logs[@]}" | head -n 1)
start=$(date +%s%N)
"$tool" report "$biggest" -o "$work/big.html" >/dev/null
echo "report of the biggest log ($(wc -l <"$biggest") lines): $((($(date +%s%N) - start) / 1000000)) ms"

echo "report: $((checks - failures)) passed, $failures failed"
[ "$failures" = 0 ]
