# UCI clients this project did not write play whole games against the
# engine's UCI mode: node-uci from npm (tests/uci/package-lock.json, installed
# by scripts/install-test-deps), and Debian's polyglot inside xboard, against
# fairymax. Included from tests/CMakeLists.txt. Each test is skipped (77)
# when a program it needs is missing, and retries a game that stockfish,
# node-uci, polyglot, xboard or fairymax spoilt (theirs), skipped when they
# spoil it every time.
if(NOT TARGET VornkelEngine)
  return()
endif()
find_program(UCI_NODE NAMES node nodejs)
if(NOT UCI_NODE)
  set(UCI_NODE node)
endif()
set(UCI_TEST_DIR ${CMAKE_CURRENT_SOURCE_DIR}/uci)
set(UCI_KEEP_DIR ${CMAKE_BINARY_DIR}/uci-tests)

# The cases (positions from FENs, illegal moves in a list, takebacks, mate,
# stalemate, each kind of go) with one engine process; then, with clocks
# running, eight games against random moves and stockfish, "ucinewgame"
# between them. The sanitized build, several times slower, plays the cases
# alone: their clocks are never short of time.
set(UCI_GAMES 8)
if(VORNKEL_SANITIZE)
  set(UCI_GAMES 0)
endif()
add_test(NAME uci.node_uci_games
         COMMAND ${UCI_NODE} ${UCI_TEST_DIR}/uci-games.mjs --engine ${CMAKE_BINARY_DIR}/engine/VornkelEngine
                 --games ${UCI_GAMES} --seed 1 --out ${UCI_KEEP_DIR}/node-uci-games)

# Four games in xboard through polyglot against fairymax at 40 moves in 20
# seconds (phalanx when fairymax gives no clean game); the clocks run, so
# not in the sanitized build.
if(NOT VORNKEL_SANITIZE)
  add_test(NAME uci.polyglot_match
           COMMAND bash ${UCI_TEST_DIR}/polyglot-match.sh ${CMAKE_BINARY_DIR}/engine
                   ${UCI_KEEP_DIR}/polyglot-match 4 40/20s)
  set_tests_properties(uci.polyglot_match PROPERTIES LABELS "uci;frontend" TIMEOUT 1500
                                                     SKIP_RETURN_CODE 77)
endif()
set_tests_properties(uci.node_uci_games PROPERTIES LABELS uci TIMEOUT 900 SKIP_RETURN_CODE 77)

# The fault finders themselves: stand-ins in the engine's place that play an
# illegal move, crash, fall silent or answer late must be found as the
# engine's faults, and a misbehaving stockfish (for node-uci) or polyglot
# (for scripts/match --engine-uci) as theirs, retried.
add_test(NAME uci.node_uci_faults
         COMMAND bash ${UCI_TEST_DIR}/node_uci_faults.sh ${CMAKE_BINARY_DIR}/engine/VornkelEngine
                 ${UCI_KEEP_DIR}/node-uci-faults)
set_tests_properties(uci.node_uci_faults PROPERTIES LABELS uci TIMEOUT 900 SKIP_RETURN_CODE 77)
if(NOT VORNKEL_SANITIZE)
  add_test(NAME uci.engine_uci_endings
           COMMAND bash ${UCI_TEST_DIR}/engine_uci_endings.sh ${PROJECT_SOURCE_DIR}/scripts/match
                   ${CMAKE_BINARY_DIR}/engine ${UCI_KEEP_DIR}/engine-uci-endings)
  set_tests_properties(uci.engine_uci_endings PROPERTIES LABELS uci TIMEOUT 1200 SKIP_RETURN_CODE 77)
endif()
