# Protocol tests: the real engine binary, run as a child process in a
# temporary folder with its standard input scripted. Included from
# tests/CMakeLists.txt.
find_program(PROTOCOL_NODE NAMES node nodejs)
if(NOT PROTOCOL_NODE)
  # Not found at configure time: the referee runs "node" and reports its
  # own failure if it is still missing then.
  set(PROTOCOL_NODE node)
endif()
if(TARGET VornkelEngine)
  file(GLOB PROTOCOL_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/protocol/*.cpp)
  add_executable(protocol_tests ${PROTOCOL_TEST_SOURCES})
  target_link_libraries(protocol_tests PRIVATE GTest::gtest GTest::gtest_main)
  # The engine's data files (key files and book) are made into engine/ by
  # the build; each run copies the ones it needs into its own folder. The
  # sessions are refereed by chess.js in tests/referee, through node.
  target_compile_definitions(
    protocol_tests PRIVATE VORNKEL_ENGINE_BINARY="$<TARGET_FILE:VornkelEngine>"
                           VORNKEL_ENGINE_DATA_DIR="${CMAKE_BINARY_DIR}/engine"
                           VORNKEL_NODE="${PROTOCOL_NODE}"
                           VORNKEL_REFEREE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/referee")
  add_dependencies(protocol_tests VornkelEngine)
  gtest_discover_tests(protocol_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS protocol TIMEOUT 300)
endif()

# A real front end: a short match in xboard against fairymax (phalanx when
# fairymax cannot give a clean game), through scripts/match. The games are
# kept in protocol-match/ of the build folder.
if(TARGET VornkelEngine)
  add_test(NAME xboard_match
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/protocol/xboard_match.sh
                   ${PROJECT_SOURCE_DIR}/scripts/match ${CMAKE_BINARY_DIR}/engine
                   ${CMAKE_BINARY_DIR}/protocol-match)
  set_tests_properties(xboard_match PROPERTIES LABELS match TIMEOUT 1500)
endif()

# scripts/match, the match runner, in short: two games in xboard against
# phalanx at 40 moves in 20 seconds, where every share is under a second
# and the engine must still search and never lose on time. The games are kept in
# match-phalanx/ of the build folder, with the folders of games that ended
# badly.
if(TARGET VornkelEngine)
  add_test(NAME match_phalanx
           COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/match --opponent "phalanx -l-"
                   --games 2 --workers 2 --tc 40/20s --max-moves 80
                   --engine-dir ${CMAKE_BINARY_DIR}/engine
                   --out ${CMAKE_BINARY_DIR}/match-phalanx)
  set_tests_properties(match_phalanx PROPERTIES LABELS match TIMEOUT 600)
endif()

# scripts/match names the games that end badly and the side at fault: a
# stand-in that plays an illegal move, crashes, falls silent or answers no
# ping, as the opponent (replayed) and as the engine (not replayed).
if(TARGET VornkelEngine)
  add_test(NAME match_bad_endings
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/protocol/match_bad_endings.sh
                   ${PROJECT_SOURCE_DIR}/scripts/match ${CMAKE_BINARY_DIR}/engine
                   ${CMAKE_BINARY_DIR}/match-bad-endings)
  set_tests_properties(match_bad_endings PROPERTIES LABELS match TIMEOUT 600)
endif()

# scripts/match --openings: every opening played twice with colours swapped,
# from a PGN and from EPD positions; once with phalanx in the engine's place
# (the runner alone), once with the engine (skipped while it announces no
# setboard).
if(TARGET VornkelEngine)
  foreach(mode mechanics engine)
    add_test(NAME match_openings_${mode}
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/protocol/match_openings.sh ${mode}
                     ${PROJECT_SOURCE_DIR}/scripts/match ${CMAKE_BINARY_DIR}/engine
                     ${CMAKE_BINARY_DIR}/match-openings-${mode})
    set_tests_properties(match_openings_${mode} PROPERTIES LABELS match TIMEOUT 600 SKIP_RETURN_CODE 77)
  endforeach()
endif()

# scripts/engine-log-moves, which scripts/match sums the engine's moves with:
# pieces of the engine's debug logs and of xboard's debug file as fixtures.
add_test(NAME match_log_moves
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/protocol/match_log_moves.sh
                 ${PROJECT_SOURCE_DIR}/scripts/engine-log-moves
                 ${CMAKE_CURRENT_SOURCE_DIR}/protocol/engine-logs)
set_tests_properties(match_log_moves PROPERTIES LABELS match TIMEOUT 60)

# scripts/match's --tc and --st forms: the lines xboard sends the engine for
# each (phalanx in the engine's place), and the stall guard of each.
add_test(NAME match_time_controls
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/protocol/match_time_controls.sh
                 ${PROJECT_SOURCE_DIR}/scripts/match ${CMAKE_BINARY_DIR}/match-time-controls)
set_tests_properties(match_time_controls PROPERTIES LABELS match TIMEOUT 600)

# The exit-status recorder of scripts/match and the front-end tests,
# scripts/run-recorded, under a storm of INTs: every ending of a program
# recorded as the program's own, a few hundred times.
add_test(NAME recorder_race
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/protocol/recorder_race.sh
                 ${PROJECT_SOURCE_DIR}/scripts/run-recorded)
set_tests_properties(recorder_race PROPERTIES LABELS match TIMEOUT 300)
