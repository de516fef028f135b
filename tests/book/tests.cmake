# Tests of the opening book through the developer tool: the tool's keys and
# book subcommands, a book built from the ECO file of Debian's pgn-extract,
# and the engine's real book against chess.js. Included from
# tests/CMakeLists.txt; the real book is the one of the engine folder that the
# build makes (cmake/EngineFolder.cmake).
set(BOOK_TEST_DIR ${CMAKE_CURRENT_SOURCE_DIR}/book)
set(BOOK_SOURCE ${CMAKE_SOURCE_DIR}/data/mainbook.txt)

add_test(NAME book.tool COMMAND bash ${BOOK_TEST_DIR}/tool.sh $<TARGET_FILE:vornkel-dev> ${BOOK_SOURCE})
add_test(NAME book.eco COMMAND bash ${BOOK_TEST_DIR}/eco.sh $<TARGET_FILE:vornkel-dev>)
set_tests_properties(book.eco PROPERTIES SKIP_RETURN_CODE 77)
set_tests_properties(book.tool book.eco PROPERTIES LABELS book TIMEOUT 300)

if(NOT NODE_EXECUTABLE)
  find_program(NODE_EXECUTABLE NAMES node nodejs)
  if(NOT NODE_EXECUTABLE)
    set(NODE_EXECUTABLE node)
  endif()
endif()
add_test(NAME book.real_book_referee
         COMMAND ${NODE_EXECUTABLE} ${BOOK_TEST_DIR}/real_book.mjs --tool $<TARGET_FILE:vornkel-dev>
                 --engine-dir ${CMAKE_BINARY_DIR}/engine --source ${BOOK_SOURCE}
         WORKING_DIRECTORY ${BOOK_TEST_DIR})
set_tests_properties(book.real_book_referee PROPERTIES LABELS "book;referee" TIMEOUT 600)
