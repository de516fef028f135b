# vornkel_module(NAME FOLDER [EXCLUDE FILE...] [PUBLIC LIB...] [PRIVATE LIB...])
#
# Makes the static library vornkel_NAME of the .cpp files in FOLDER (those
# named after EXCLUDE left out) and declares what it links. Its include root
# is a folder of the build tree that holds one entry, NAME, a link to FOLDER;
# the library and whatever links it include "NAME/Header.h" through it. A
# library thus sees the headers of its own module and of the modules it links
# (publicly, through them), and no other: an include of any other module's
# header is not found, and the build fails.
function(vornkel_module name folder)
  cmake_parse_arguments(MODULE "" "" "EXCLUDE;PUBLIC;PRIVATE" ${ARGN})
  set(source_folder ${CMAKE_SOURCE_DIR}/${folder})
  file(GLOB sources CONFIGURE_DEPENDS ${source_folder}/*.cpp)
  foreach(excluded ${MODULE_EXCLUDE})
    list(REMOVE_ITEM sources ${source_folder}/${excluded})
  endforeach()

  set(root ${CMAKE_BINARY_DIR}/include-roots/${name})
  file(MAKE_DIRECTORY ${root})
  file(REMOVE ${root}/${name})
  file(CREATE_LINK ${source_folder} ${root}/${name} SYMBOLIC)

  set(target vornkel_${name})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${root})
    target_link_libraries(${target} PUBLIC ${MODULE_PUBLIC} PRIVATE ${MODULE_PRIVATE})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${root})
    target_link_libraries(${target} INTERFACE ${MODULE_PUBLIC})
  endif()
endfunction()
