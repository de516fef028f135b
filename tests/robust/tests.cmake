# Robustness: bad input for the real engine, case by case, and whole games
# of it under a memory checker. Included from tests/CMakeLists.txt.
if(TARGET VornkelEngine)
  # The protocol tests' way of running the engine, and the engine's own
  # board to check the moves it sends.
  # The unit tests' entry point, which fills the board's tables first.
  add_executable(bad_input_tests ${CMAKE_CURRENT_SOURCE_DIR}/robust/bad_input_test.cpp
                                 ${CMAKE_CURRENT_SOURCE_DIR}/robust/debug_log_test.cpp
                                 ${CMAKE_CURRENT_SOURCE_DIR}/protocol/EngineRun.cpp
                                 ${CMAKE_CURRENT_SOURCE_DIR}/unit/test_main.cpp)
  target_include_directories(bad_input_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/protocol)
  target_link_libraries(bad_input_tests PRIVATE vornkel_core GTest::gtest)
  target_compile_definitions(
    bad_input_tests PRIVATE VORNKEL_ENGINE_BINARY="$<TARGET_FILE:VornkelEngine>"
                            VORNKEL_ENGINE_DATA_DIR="${CMAKE_BINARY_DIR}/engine")
  add_dependencies(bad_input_tests VornkelEngine)
  gtest_discover_tests(bad_input_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS robust TIMEOUT 300)

  add_executable(vornkel-game-driver ${CMAKE_CURRENT_SOURCE_DIR}/robust/game_driver.cpp)
  target_link_libraries(vornkel-game-driver PRIVATE vornkel_core)
  add_dependencies(vornkel-game-driver VornkelEngine)

  # The sanitizer build checks the game with LeakSanitizer, which ends the
  # engine with a non-zero status when anything is left unfreed; the 64-bit
  # build runs it under valgrind's memcheck; others play it plain.
  set(GAME_CHECKER "")
  set(GAME_NAME game)
  if(VORNKEL_SANITIZE)
    set(GAME_NAME leak_sanitizer_game)
  elseif(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(GAME_NAME memcheck_game)
    set(GAME_CHECKER valgrind --error-exitcode=99 --leak-check=full
                     --show-leak-kinds=definite,indirect,possible
                     --errors-for-leak-kinds=definite,indirect,possible)
  endif()
  foreach(colour white black)
    add_test(NAME ${GAME_NAME}_engine_${colour}
             COMMAND vornkel-game-driver --${colour} --data ${CMAKE_BINARY_DIR}/engine --seed 7 --plies 200
                     -- ${GAME_CHECKER} $<TARGET_FILE:VornkelEngine>)
    set_tests_properties(${GAME_NAME}_engine_${colour} PROPERTIES LABELS robust TIMEOUT 900)
  endforeach()
endif()

if(TARGET VornkelEngine)
  add_test(NAME two_engines_one_folder
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/robust/two_engines_one_folder.sh
                   ${CMAKE_BINARY_DIR}/engine ${CMAKE_BINARY_DIR}/tests/two-engines)
  set_tests_properties(two_engines_one_folder PROPERTIES LABELS robust TIMEOUT 180)
endif()
