add_test(NAME dev_tool_bad_input COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/dev_tool_test.sh $<TARGET_FILE:vornkel-dev>)
set_tests_properties(dev_tool_bad_input PROPERTIES LABELS tools)

# The node count of `vornkel-dev bench --quick`, which guards the search's
# behaviour. The engine draws its random numbers from its own generator
# (src/platform/Random.h), so the count is the same on every build: this one,
# the 32-bit build (scripts/test-32bit) and the Windows programs under Wine
# (tests/frontend/wine-test.sh reads the figure from the line below).
set(QUICK_BENCH_SIGNATURE 752404)
add_test(NAME bench_signature
         COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:vornkel-dev> "-DARGS=bench|--quick"
                 "-DLINE=bench signature: N nodes" -DEXPECTED=${QUICK_BENCH_SIGNATURE}
                 "-DHINT=The search behaves differently: if that is meant, put the new figure in tests/tools/tests.cmake."
                 -P ${CMAKE_CURRENT_LIST_DIR}/expect-figure.cmake)
set_tests_properties(bench_signature PROPERTIES LABELS tools TIMEOUT 300)

