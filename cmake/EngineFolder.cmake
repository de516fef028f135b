# The ready engine folder, engine/ in the build tree: the engine binary with
# the data files it reads from its working directory (the two key files and
# the opening book), made at build time from the committed sources.
#
# The files are made by running the developer tool, so a cross build without
# an emulator to run it makes no engine folder (Install.cmake then takes the
# data files of a native build).
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(STATUS "Cross build: no engine folder (the developer tool cannot run here)")
  return()
endif()

set(VORNKEL_ENGINE_DIR ${CMAKE_BINARY_DIR}/engine)
set(VORNKEL_BOOK_SOURCE ${CMAKE_SOURCE_DIR}/data/mainbook.txt)

add_custom_command(
  OUTPUT ${VORNKEL_ENGINE_DIR}/random1.bin ${VORNKEL_ENGINE_DIR}/random2.bin
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VORNKEL_ENGINE_DIR}
  COMMAND vornkel-dev keys ${VORNKEL_ENGINE_DIR}
  DEPENDS vornkel-dev
  COMMENT "Key files for the engine"
  VERBATIM)

add_custom_command(
  OUTPUT ${VORNKEL_ENGINE_DIR}/mainbook.bin
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VORNKEL_ENGINE_DIR}
  COMMAND vornkel-dev book build ${VORNKEL_BOOK_SOURCE}
          ${VORNKEL_ENGINE_DIR}/mainbook.bin
  DEPENDS vornkel-dev ${VORNKEL_BOOK_SOURCE}
  COMMENT "Opening book from data/mainbook.txt"
  VERBATIM)

set(VORNKEL_ENGINE_FILES ${VORNKEL_ENGINE_DIR}/random1.bin ${VORNKEL_ENGINE_DIR}/random2.bin
                         ${VORNKEL_ENGINE_DIR}/mainbook.bin)

if(TARGET VornkelEngine)
  set(VORNKEL_ENGINE_COPY ${VORNKEL_ENGINE_DIR}/VornkelEngine${CMAKE_EXECUTABLE_SUFFIX})
  add_custom_command(
    OUTPUT ${VORNKEL_ENGINE_COPY}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VORNKEL_ENGINE_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:VornkelEngine> ${VORNKEL_ENGINE_COPY}
    DEPENDS VornkelEngine
    COMMENT "Engine binary into engine/"
    VERBATIM)
  list(APPEND VORNKEL_ENGINE_FILES ${VORNKEL_ENGINE_COPY})
endif()

add_custom_target(engine-folder ALL DEPENDS ${VORNKEL_ENGINE_FILES})
