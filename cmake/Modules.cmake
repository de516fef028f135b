# vornkel_module(NAME FOLDER [ROOT ENTRY] [ONLY FILE...] [EXCLUDE FILE...]
#                [PUBLIC LIB...] [PRIVATE LIB...])
#
# Makes the static library vornkel_NAME of the .cpp files in FOLDER (only
# those named after ONLY, if given; those named after EXCLUDE left out) and
# declares what it links. Its include root is a folder of the build tree that
# holds one entry, ENTRY (NAME unless given), a link to FOLDER; the library
# and whatever links it include "ENTRY/Header.h" through it. Two libraries
# may share a folder when it holds the headers of only one of them. A
# library thus sees the headers of its own module and of the modules it links
# (publicly, through them), and no other: an include of any other module's
# header is not found, and the build fails.
function(vornkel_module name folder)
  cmake_parse_arguments(MODULE "" "ROOT" "ONLY;EXCLUDE;PUBLIC;PRIVATE" ${ARGN})
  set(source_folder ${CMAKE_SOURCE_DIR}/${folder})
  file(GLOB sources CONFIGURE_DEPENDS ${source_folder}/*.cpp)
  if(MODULE_ONLY)
    list(TRANSFORM MODULE_ONLY PREPEND ${source_folder}/ OUTPUT_VARIABLE sources)
  endif()
  set(entry ${name})
  if(MODULE_ROOT)
    set(entry ${MODULE_ROOT})
  endif()
  foreach(excluded ${MODULE_EXCLUDE})
    list(REMOVE_ITEM sources ${source_folder}/${excluded})
  endforeach()

  set(root ${CMAKE_BINARY_DIR}/include-roots/${name})
  file(MAKE_DIRECTORY ${root})
  file(REMOVE ${root}/${entry})
  file(CREATE_LINK ${source_folder} ${root}/${entry} SYMBOLIC)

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
