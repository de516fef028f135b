# Tests with real front ends from Debian, without their windows (a virtual X
# server): xboard matches from opening lines, from positions (setboard) and
# with xboard's own polyglot book playing the engine's first moves, and whole
# games in pychess with its book on and in knights, the opponents being
# Debian's engines; and whole games in gnome-chess against the installed
# engine, found through gnome-chess's engines.conf, the human's side clicked
# on its board; likewise in eboard, set up by an engine bookmark in its
# eboard.conf; a serious game in scid, the user's moves clicked on its
# board; and the engine's analysis in xboard, scid and pychess.
# Included from tests/CMakeLists.txt; each test is skipped (77) when a
# program it needs is missing, and reports a failure of xboard, pychess,
# knights, gnome-chess or the opponent as theirs (retried, then skipped),
# never as a failure. The clocks run in the xboard and pychess games, and
# gnome-chess gives up on an engine that has not moved for 30 seconds: the
# sanitized build, several times slower, has none of them.
if(VORNKEL_SANITIZE)
  return()
endif()
set(FRONTEND_TEST_DIR ${CMAKE_CURRENT_SOURCE_DIR}/frontend)
set(FRONTEND_KEEP_DIR ${CMAKE_BINARY_DIR}/frontend-tests)

# Four games each, the engine twice with each colour.
foreach(run IN ITEMS "openings;fairymax" "positions;phalanx -l-" "book;phalanx -l-")
  list(GET run 0 mode)
  list(GET run 1 opponent)
  add_test(NAME frontend.xboard_${mode}
           COMMAND bash ${FRONTEND_TEST_DIR}/xboard-match.sh ${mode} ${CMAKE_BINARY_DIR}/engine
                   ${opponent} 4 ${FRONTEND_KEEP_DIR}/xboard_${mode})
endforeach()
add_test(NAME frontend.pychess_game
         COMMAND bash ${FRONTEND_TEST_DIR}/pychess-game.sh ${CMAKE_BINARY_DIR}/engine
                 ${FRONTEND_KEEP_DIR}/pychess_game)
# knights (KDE): the installed engine in its list of engines, a game with
# each colour against phalanx at knights' default difficulty, no clock.
add_test(NAME frontend.knights_game
         COMMAND bash ${FRONTEND_TEST_DIR}/knights-game.sh ${CMAKE_BINARY_DIR}
                 ${FRONTEND_KEEP_DIR}/knights_game)
# gnome-chess: the installed engine in its engines.conf, a game with each
# colour against the human's side, clicked on its board; no clock.
add_test(NAME frontend.gnomechess_game
         COMMAND bash ${FRONTEND_TEST_DIR}/gnomechess-game.sh ${CMAKE_BINARY_DIR}
                 ${FRONTEND_KEEP_DIR}/gnomechess_game)
# eboard: the installed engine in an engine bookmark of its eboard.conf, a
# game with each colour against the human's side, clicked on its board, to
# its end or 30 moves each; no clock.
add_test(NAME frontend.eboard_game
         COMMAND bash ${FRONTEND_TEST_DIR}/eboard-game.sh ${CMAKE_BINARY_DIR}
                 ${FRONTEND_KEEP_DIR}/eboard_game)
# The engine's analysis in front ends: xboard's Analysis Mode and scid's
# analysis pane on a virtual X server (moves typed and taken back with
# xdotool, the windows read by OCR), and the engine as pychess's hint
# engine; each judged from the front end's own record with chess.js.
foreach(run IN ITEMS "xboard_analysis;xboard-analysis.sh" "scid_analysis;scid-analysis.sh"
                    "pychess_hint;pychess-hint.sh")
  list(GET run 0 name)
  list(GET run 1 script)
  add_test(NAME frontend.${name}
           COMMAND bash ${FRONTEND_TEST_DIR}/${script} ${CMAKE_BINARY_DIR}/engine
                   ${FRONTEND_KEEP_DIR}/${name})
endforeach()
set_tests_properties(frontend.xboard_analysis frontend.scid_analysis frontend.pychess_hint
                     PROPERTIES LABELS frontend TIMEOUT 900 SKIP_RETURN_CODE 77)
# scid's serious game (Play > Serious game): the engine, a UCI engine in
# scid's list, answers the user's moves clicked on scid's board; judged from
# the engine's session, kept by a wrapper, and scid's notation pane (OCR).
add_test(NAME frontend.scid_serious_game
         COMMAND bash ${FRONTEND_TEST_DIR}/scid-serious-game.sh ${CMAKE_BINARY_DIR}/engine
                 ${FRONTEND_KEEP_DIR}/scid_serious_game)
set_tests_properties(frontend.scid_serious_game
                     PROPERTIES LABELS frontend TIMEOUT 900 SKIP_RETURN_CODE 77)
# Their judge, on made-up records right and wrong.
add_test(NAME frontend.analysis_check_cases
         COMMAND ${NODE_EXECUTABLE} ${FRONTEND_TEST_DIR}/analysis-check-cases.mjs)
set_tests_properties(frontend.analysis_check_cases PROPERTIES LABELS "frontend;referee" TIMEOUT 120)
set_tests_properties(frontend.xboard_openings frontend.xboard_positions frontend.xboard_book
                     frontend.pychess_game frontend.knights_game frontend.gnomechess_game
                     frontend.eboard_game
                     PROPERTIES LABELS frontend TIMEOUT 1800 SKIP_RETURN_CODE 77)
# The judge of game endings of scripts/match and games.mjs, on a table of
# endings as xboard writes them.
add_test(NAME frontend.game_ending_cases COMMAND ${NODE_EXECUTABLE} ${FRONTEND_TEST_DIR}/game-ending-cases.mjs)
set_tests_properties(frontend.game_ending_cases PROPERTIES LABELS "frontend;referee;match" TIMEOUT 120)
# scripts/lead-games.mjs, which reads how a match's won games ended, on a
# table of made-up games.
add_test(NAME frontend.lead_games_cases COMMAND ${NODE_EXECUTABLE} ${FRONTEND_TEST_DIR}/lead-games-cases.mjs)
set_tests_properties(frontend.lead_games_cases PROPERTIES LABELS "frontend;referee;match" TIMEOUT 120)
# The exit status of every way out of xboard-lib.sh, which ctest reads as
# the front-end tests' verdict.
add_test(NAME frontend.xboard_lib_cases COMMAND bash ${FRONTEND_TEST_DIR}/xboard-lib-cases.sh)
set_tests_properties(frontend.xboard_lib_cases PROPERTIES LABELS "frontend;harness" TIMEOUT 120)
# scid's UCI analysis of an opening position: the engine, a UCI engine in
# scid's list, analyses the book position after 1.d4 in scid's analysis
# pane; judged from the engine's session, kept by a wrapper, and the pane
# (OCR) must show a depth and one of the engine's scores.
add_test(NAME frontend.scid_uci_analysis
         COMMAND bash ${FRONTEND_TEST_DIR}/scid-uci-analysis.sh ${CMAKE_BINARY_DIR}/engine
                 ${FRONTEND_KEEP_DIR}/scid_uci_analysis)
set_tests_properties(frontend.scid_uci_analysis
                     PROPERTIES LABELS frontend TIMEOUT 900 SKIP_RETURN_CODE 77)
# chessx's UCI analysis of the start position: the engine, the one UCI
# engine of chessx's list, analyses the book's start position in chessx's
# pane Analysis 1; judged from the engine's session, kept by a wrapper, and
# the pane (OCR) must show one of the engine's lines with its score and
# depth.
add_test(NAME frontend.chessx_analysis
         COMMAND bash ${FRONTEND_TEST_DIR}/chessx-analysis.sh ${CMAKE_BINARY_DIR}/engine
                 ${FRONTEND_KEEP_DIR}/chessx_analysis)
set_tests_properties(frontend.chessx_analysis
                     PROPERTIES LABELS frontend TIMEOUT 900 SKIP_RETURN_CODE 77)
# pychess's hint analysis over the ten positions of a game, its windows
# drawn: no dialog on the screen or in pychess's record, no tellusererror in
# the engine's session (kept by a wrapper), a screenshot at the end.
add_test(NAME frontend.pychess_dialogs
         COMMAND bash ${FRONTEND_TEST_DIR}/pychess-dialogs.sh ${CMAKE_BINARY_DIR}/engine
                 ${FRONTEND_KEEP_DIR}/pychess_dialogs)
set_tests_properties(frontend.pychess_dialogs
                     PROPERTIES LABELS frontend TIMEOUT 900 SKIP_RETURN_CODE 77)
