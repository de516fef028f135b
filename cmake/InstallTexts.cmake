# Run by `cmake --install` (see Install.cmake): writes the manual page and
# xboard's engine-list file with the installed paths of the program and of
# its data folder filled in.
function(vornkel_full_path out relative)
  if(IS_ABSOLUTE "${relative}")
    set(${out} "${relative}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${relative}" PARENT_SCOPE)
  endif()
endfunction()

vornkel_full_path(engine "${VORNKEL_INSTALL_BINDIR}/VornkelEngine")
vornkel_full_path(data "${VORNKEL_INSTALL_DATADIR}")
vornkel_full_path(man "${VORNKEL_INSTALL_MANDIR}/man6/VornkelEngine.6")
vornkel_full_path(plugin "${VORNKEL_INSTALL_PLUGINDIR}/VornkelEngine.eng")

function(vornkel_install_text source target)
  file(READ "${source}" text)
  string(REPLACE "@VORNKEL_ENGINE@" "${engine}" text "${text}")
  string(REPLACE "@VORNKEL_DATA_DIR@" "${data}" text "${text}")
  set(path "$ENV{DESTDIR}${target}")
  message(STATUS "Installing: ${path}")
  get_filename_component(folder "${path}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(WRITE "${path}" "${text}")
  set(CMAKE_INSTALL_MANIFEST_FILES ${CMAKE_INSTALL_MANIFEST_FILES} "${path}" PARENT_SCOPE)
endfunction()

vornkel_install_text("${VORNKEL_SOURCE_DIR}/docs/VornkelEngine.6" "${man}")
vornkel_install_text("${VORNKEL_SOURCE_DIR}/cmake/VornkelEngine.eng.in" "${plugin}")
