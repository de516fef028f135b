# vornkel_module(NAME FOLDER [ROOT ENTRY] [ONLY FILE...] [EXCLUDE FILE...]
#                [PUBLIC LIB...] [PRIVATE LIB...])
#
# Makes the static library vornkel_NAME of the .cpp files in FOLDER (only
# those named after ONLY, if given; those named after EXCLUDE left out) and
# declares what it links. Its include root is a folder of the build tree that
# holds one entry, ENTRY (NAME unless given; it may name a folder within a
# folder, "driver/game"), a link to FOLDER; the library and whatever links
# it include "ENTRY/Header.h" through it. Two libraries may share a folder
# when it holds the headers of only one of them. A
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
  get_filename_component(entry_parent ${root}/${entry} DIRECTORY)
  if(IS_SYMLINK ${entry_parent}) # an older build's link in the entry's place
    file(REMOVE ${entry_parent})
  endif()
  file(MAKE_DIRECTORY ${entry_parent})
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


# vornkel_check_layers(LAYER...)
#
# The folders of src/, lowest first. A source of one layer may include the
# headers of its own layer and of the layers below it, never of one above:
# the include roots stop an include of a library that is not linked, this
# stops a link that runs back up. A layer is a folder of src/ ("board") or a
# folder within one ("driver/game"); an include belongs to the longest layer
# its path starts with. Checked when the build is configured.
function(vornkel_check_layers)
  set(layers ${ARGN})
  list(LENGTH layers layer_count)
  math(EXPR last "${layer_count} - 1")
  foreach(index RANGE ${last})
    list(GET layers ${index} layer)
    file(GLOB sources LIST_DIRECTORIES false ${CMAKE_SOURCE_DIR}/src/${layer}/*)
    foreach(source ${sources})
      file(STRINGS ${source} includes REGEX "^#include \"[^\"]+/[^\"]+\"")
      foreach(include ${includes})
        string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" path "${include}")
        vornkel_layer_of("${path}" "${layers}" included)
        if(included GREATER index)
          list(GET layers ${included} higher)
          message(FATAL_ERROR "${source} (layer ${layer}) includes ${path} of the higher layer ${higher}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()

# The index in LAYERS of the longest layer that PATH starts with, or -1.
function(vornkel_layer_of path layers result)
  set(found -1)
  set(found_length 0)
  set(index 0)
  foreach(layer ${layers})
    string(LENGTH "${layer}/" length)
    string(SUBSTRING "${path}/" 0 ${length} start)
    if(start STREQUAL "${layer}/" AND length GREATER found_length)
      set(found ${index})
      set(found_length ${length})
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${result} ${found} PARENT_SCOPE)
endfunction()
