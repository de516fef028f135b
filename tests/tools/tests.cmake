add_test(NAME dev_tool_bad_input COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/dev_tool_test.sh $<TARGET_FILE:vornkel-dev>)
set_tests_properties(dev_tool_bad_input PROPERTIES LABELS tools)

# The node count of `vornkel-dev bench --quick`, which guards the search's
# behaviour. It holds for builds on the GNU C library, whose rand() the
# search's move ordering draws from; another C library's rand() (Windows',
# musl's) gives other draws and so another count, and there the test is not
# made.
set(QUICK_BENCH_SIGNATURE_GLIBC 723718)
include(CheckCXXSourceCompiles)
check_cxx_source_compiles("#include <cstdlib>
#ifndef __GLIBC__
#error not the GNU C library
#endif
int main() { return 0; }" VORNKEL_ON_GLIBC)
if(VORNKEL_ON_GLIBC)
  add_test(NAME bench_signature
           COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:vornkel-dev> "-DARGS=bench|--quick"
                   "-DLINE=bench signature: N nodes" -DEXPECTED=${QUICK_BENCH_SIGNATURE_GLIBC}
                   "-DHINT=The search behaves differently: if that is meant, put the new figure in tests/tools/tests.cmake."
                   -P ${CMAKE_CURRENT_LIST_DIR}/expect-figure.cmake)
  set_tests_properties(bench_signature PROPERTIES LABELS tools TIMEOUT 300)
else()
  message(STATUS "Not the GNU C library: no bench_signature test (its rand() differs)")
endif()
