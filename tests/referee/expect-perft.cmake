# Runs `vornkel-dev perft FEN DEPTH` and checks its exit status and its last
# line, "nodes N". Called by CTest as
#   cmake -DTOOL=... -DDEPTH=... -DNODES=... [-DFEN=...] -P expect-perft.cmake
if(NOT DEFINED FEN)
  set(FEN "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1")
endif()
execute_process(
  COMMAND "${TOOL}" perft "${FEN}" "${DEPTH}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
message("${err}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "vornkel-dev perft exited with ${status}\n${out}")
endif()
if(NOT out MATCHES "(^|\n)nodes ([0-9]+)\n$")
  message(FATAL_ERROR "no final 'nodes N' line in:\n${out}")
endif()
if(NOT CMAKE_MATCH_2 EQUAL NODES)
  message(FATAL_ERROR
          "perft ${DEPTH} of ${FEN}: ${CMAKE_MATCH_2} leaves, expected ${NODES}\n${out}")
endif()
message("perft ${DEPTH} = ${CMAKE_MATCH_2}, as expected")
