# Tests of the board against chess.js, an independent move referee, and the
# fixed perft figures of the start position. Included from
# tests/CMakeLists.txt. chess.js comes from package-lock.json here, installed
# by scripts/install-test-deps together with node.
find_program(NODE_EXECUTABLE NAMES node nodejs)
if(NOT NODE_EXECUTABLE)
  # Not found at configure time: the tests run "node" and fail if it is
  # still missing then.
  set(NODE_EXECUTABLE node)
endif()

set(REFEREE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/referee)
# Sixty games play every fixture of differential.mjs at least once; most of
# the time goes to chess.js, so the sanitized build plays as many.
set(REFEREE_GAMES 60)

add_test(NAME referee.differential
         COMMAND ${NODE_EXECUTABLE} ${REFEREE_DIR}/differential.mjs
                 --tool $<TARGET_FILE:vornkel-dev> --games ${REFEREE_GAMES} --seed 1
         WORKING_DIRECTORY ${REFEREE_DIR})
add_test(NAME referee.perft
         COMMAND ${NODE_EXECUTABLE} ${REFEREE_DIR}/perft.mjs --tool $<TARGET_FILE:vornkel-dev>
         WORKING_DIRECTORY ${REFEREE_DIR})
set_tests_properties(referee.differential referee.perft PROPERTIES LABELS referee TIMEOUT 600)
# The CECP referee itself (transcript.mjs), by its rules for any engine and
# for this one, on made-up sessions right and wrong.
add_test(NAME referee.transcript_cases COMMAND ${NODE_EXECUTABLE} ${REFEREE_DIR}/transcript-cases.mjs)
set_tests_properties(referee.transcript_cases PROPERTIES LABELS "referee;frontend" TIMEOUT 120)

# The start position's perft without en passant: 4865351 at depth 5 is the
# usual 4865609 less its 258 en-passant captures.
foreach(figure IN ITEMS "4;197281" "5;4865351")
  list(GET figure 0 depth)
  list(GET figure 1 nodes)
  add_test(NAME perft.start_depth${depth}
           COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:vornkel-dev>
                   "-DARGS=perft|rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1|${depth}"
                   "-DLINE=nodes N" -DEXPECTED=${nodes}
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/tools/expect-figure.cmake)
  set_tests_properties(perft.start_depth${depth} PROPERTIES LABELS "referee;perft" TIMEOUT 300)
endforeach()
