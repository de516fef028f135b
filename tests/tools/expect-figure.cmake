# Runs the developer tool and compares the figure on the last line of its
# output with the expected one. Called by CTest as
#   cmake -DTOOL=... "-DARGS=ARG|ARG|..." "-DLINE=TEXT N TEXT" -DEXPECTED=... \
#         [-DHINT=...] -P expect-figure.cmake
# ARGS are the tool's arguments separated by "|"; LINE is the last line with
# N where the figure stands; HINT is said when the figure differs.
string(REPLACE "|" ";" args "${ARGS}")
string(REPLACE "N" "([0-9]+)" pattern "${LINE}")
execute_process(
  COMMAND "${TOOL}" ${args}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
message("${out}${err}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "vornkel-dev ${ARGS} exited with ${status}")
endif()
if(NOT out MATCHES "(^|\n)${pattern}\n$")
  message(FATAL_ERROR "no final '${LINE}' line")
endif()
if(NOT CMAKE_MATCH_2 EQUAL EXPECTED)
  message(FATAL_ERROR "vornkel-dev ${ARGS}: ${CMAKE_MATCH_2}, expected ${EXPECTED}. ${HINT}")
endif()
message("${CMAKE_MATCH_2}, as expected")
