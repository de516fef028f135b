# Tests with real front ends from Debian, without their windows (a virtual X
# server): xboard matches from opening lines, from positions (setboard) and
# with xboard's own polyglot book playing the engine's first moves, and whole
# games in pychess with its book on. The opponents are Debian's engines.
# In eboard the test plays the human's side against the installed engine,
# clicking its moves on eboard's board.
# Included from tests/CMakeLists.txt; each test is skipped (77) when a
# program it needs is missing, and reports a failure of xboard, pychess or
# the opponent as theirs (retried, then skipped), never as a failure.
# The clocks run in these games: the sanitized build, several times slower,
# has none of them.
set(FRONTEND_TEST_DIR ${CMAKE_CURRENT_SOURCE_DIR}/frontend)

# The referee of the sessions logged in front ends (cecp-transcript.mjs), on
# sessions made up for it: right ones and one of each fault it catches.
add_test(NAME frontend.cecp_transcript_cases
         COMMAND ${NODE_EXECUTABLE} ${FRONTEND_TEST_DIR}/cecp-transcript-cases.mjs)
set_tests_properties(frontend.cecp_transcript_cases PROPERTIES LABELS referee TIMEOUT 120)

if(VORNKEL_SANITIZE)
  return()
endif()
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
# One game with each colour, to its end or 30 moves each, without a clock.
add_test(NAME frontend.eboard_game
         COMMAND bash ${FRONTEND_TEST_DIR}/eboard-game.sh ${CMAKE_BINARY_DIR}
                 ${FRONTEND_KEEP_DIR}/eboard_game)
set_tests_properties(frontend.xboard_openings frontend.xboard_positions frontend.xboard_book
                     frontend.pychess_game frontend.eboard_game
                     PROPERTIES LABELS frontend TIMEOUT 1800 SKIP_RETURN_CODE 77)
