# The game report's tests, beside its fixtures (fixtures/, README.md there).
# Included from tests/CMakeLists.txt.

# The reader's and the pages' unit tests, in a binary of their own that
# links the report's library and nothing of the engine.
file(GLOB REPORT_UNIT_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/unit/*.cpp)
add_executable(report_unit_tests ${REPORT_UNIT_TEST_SOURCES})
target_link_libraries(report_unit_tests PRIVATE vornkel_report GTest::gtest GTest::gtest_main)
gtest_discover_tests(report_unit_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)

if(NOT TARGET vornkel-dev)
  return()
endif()
set(REPORT_TEST_DIR ${CMAKE_CURRENT_LIST_DIR})
set(REPORT_FIXTURES ${REPORT_TEST_DIR}/fixtures)

# vornkel-dev report on the engine's real logs (fixtures/ and the pieces of
# games in tests/protocol/engine-logs/, which scripts/engine-log-moves's
# test reads too): the pages' facts against the logs and
# scripts/engine-log-moves, a match's Elo against its summary.
add_test(NAME dev_tool_report
         COMMAND bash ${REPORT_TEST_DIR}/report_test.sh $<TARGET_FILE:vornkel-dev>
                 ${PROJECT_SOURCE_DIR}/scripts/engine-log-moves ${REPORT_FIXTURES}
                 ${PROJECT_SOURCE_DIR}/tests/protocol/engine-logs)
set_tests_properties(dev_tool_report PROPERTIES LABELS "tools;report" TIMEOUT 300)

# The pages of `vornkel-dev report` in a real browser: Debian's chromium,
# headless, driven by playwright-core (tests/report/package-lock.json; both
# installed by scripts/install-test-deps). Each fixture of
# tests/report/fixtures/ (debug logs of real games, a real match as
# scripts/match left it; see its README.md) is reported and its pages
# checked: no console error or warning, nothing loaded, the markup and its
# figures against the log, the PGN and the match's summary; a full-page
# screenshot of each goes to build/report-tests/. Then the checker's own
# cases on a hand-made page. A crash or hang of chromium is chromium's:
# retried, then skipped (77), as is a missing chromium or playwright-core.
# Node.js is the referee's NODE_EXECUTABLE (tests/referee/tests.cmake).
find_program(REPORT_CHROMIUM NAMES chromium chromium-browser)
set(REPORT_CHROMIUM_ARGS)
if(REPORT_CHROMIUM)
  set(REPORT_CHROMIUM_ARGS --chromium ${REPORT_CHROMIUM})
endif()
set(REPORT_KEEP_DIR ${CMAKE_BINARY_DIR}/report-tests)

# Games: book and searched moves with a level 5 out of time, mated (it
# resigns), a stalemate claim, a game from setboard, a log cut in a search,
# a log with unreadable lines among its own.
foreach(fixture IN ITEMS book-level5-timeout mated stalemate-claim setboard cut-mid-search
                         garbage-lines)
  add_test(NAME report.browser_game_${fixture}
           COMMAND ${NODE_EXECUTABLE} ${REPORT_TEST_DIR}/report-fixture.mjs --tool $<TARGET_FILE:vornkel-dev>
                   --fixture ${fixture} --out ${REPORT_KEEP_DIR}/games ${REPORT_CHROMIUM_ARGS})
  set_tests_properties(report.browser_game_${fixture} PROPERTIES LABELS "report;browser" TIMEOUT 600
                                                                SKIP_RETURN_CODE 77)
endforeach()

# Logs of several games (a UCI process, an xboard session of new and
# setboard): the index and every game page; a game of 450 moves: its three
# linked pages. Each page's load time, JS heap and DOM nodes are printed.
foreach(fixture IN ITEMS uci-three-games xboard-new-setboard long-game)
  add_test(NAME report.browser_split_${fixture}
           COMMAND ${NODE_EXECUTABLE} ${REPORT_TEST_DIR}/report-fixture.mjs --tool $<TARGET_FILE:vornkel-dev>
                   --fixture ${fixture} --out ${REPORT_KEEP_DIR}/split ${REPORT_CHROMIUM_ARGS})
  set_tests_properties(report.browser_split_${fixture} PROPERTIES LABELS "report;browser" TIMEOUT 600
                                                                 SKIP_RETURN_CODE 77)
endforeach()

# The report's rules against chess.js (tests/referee/node_modules): on every
# real log of fixtures/, the book's candidates in SAN, each searched move's
# mate ('#') and each search without a move (mated or stalemated) as
# chess.js finds the positions the log shows.
file(GLOB REPORT_CHESSJS_LOGS CONFIGURE_DEPENDS ${REPORT_FIXTURES}/*.txt
     ${REPORT_FIXTURES}/match-*/logs/*/*.txt)
add_test(NAME report.chessjs_rules
         COMMAND ${NODE_EXECUTABLE} ${REPORT_TEST_DIR}/chessjs-check.mjs --tool $<TARGET_FILE:vornkel-dev>
                 --out ${REPORT_KEEP_DIR}/chessjs ${REPORT_CHESSJS_LOGS})
set_tests_properties(report.chessjs_rules PROPERTIES LABELS report TIMEOUT 300)

# Matches: 20 games against fairymax, most lost, many spoilt by the opponent
# and replayed; and the report's own fixture of draws by the move limit.
add_test(NAME report.browser_match_fairymax
         COMMAND ${NODE_EXECUTABLE} ${REPORT_TEST_DIR}/report-fixture.mjs --tool $<TARGET_FILE:vornkel-dev>
                 --fixture match-fairymax --out ${REPORT_KEEP_DIR}/matches ${REPORT_CHROMIUM_ARGS})
add_test(NAME report.browser_match_draws
         COMMAND ${NODE_EXECUTABLE} ${REPORT_TEST_DIR}/report-fixture.mjs --tool $<TARGET_FILE:vornkel-dev>
                 --match-dir ${REPORT_FIXTURES}/match-move-limit
                 --out ${REPORT_KEEP_DIR}/matches-draws ${REPORT_CHROMIUM_ARGS})
set_tests_properties(report.browser_match_fairymax report.browser_match_draws
                     PROPERTIES LABELS "report;browser" TIMEOUT 900 SKIP_RETURN_CODE 77)

# The checker itself: the faults it must find in a hand-made page, and a
# chromium that dies or hangs taken as chromium's.
add_test(NAME report.browser_checker_cases
         COMMAND ${NODE_EXECUTABLE} ${REPORT_TEST_DIR}/checker-cases.mjs --out ${REPORT_KEEP_DIR}/checker
                 --log ${REPORT_FIXTURES}/mated.txt ${REPORT_CHROMIUM_ARGS})
set_tests_properties(report.browser_checker_cases PROPERTIES LABELS "report;browser" TIMEOUT 900
                                                          SKIP_RETURN_CODE 77)
