# Runs `vornkel-dev bench --quick` and compares its signature, the node count
# of a few fixed searches, with the committed figure. Any change of the
# search's behaviour (its moves, their order, the random draws) moves the
# count. Called by CTest as
#   cmake -DTOOL=... -DEXPECTED=... -P bench_signature.cmake
execute_process(
  COMMAND "${TOOL}" bench --quick
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
message("${out}${err}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "vornkel-dev bench --quick exited with ${status}")
endif()
if(NOT out MATCHES "(^|\n)bench signature: ([0-9]+) nodes\n$")
  message(FATAL_ERROR "no final 'bench signature: N nodes' line")
endif()
if(NOT CMAKE_MATCH_2 EQUAL EXPECTED)
  message(FATAL_ERROR
          "bench signature ${CMAKE_MATCH_2}, expected ${EXPECTED}: the search behaves "
          "differently. If that is meant, put the new figure in tests/tools/tests.cmake.")
endif()
message("bench signature ${CMAKE_MATCH_2}, as expected")
