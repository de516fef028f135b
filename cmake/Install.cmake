# Install rules, included at the end of the root CMakeLists.txt.
#
# On Linux the layout follows Debian's chess engines (fairymax):
#   PREFIX/games/VornkelEngine                        the program
#   PREFIX/share/games/vornkel/                       random1.bin random2.bin mainbook.bin
#   PREFIX/share/man/man6/VornkelEngine.6             the manual page
#   PREFIX/share/games/plugins/xboard/VornkelEngine.eng
# The .eng file names the program alone: xboard starts it in its own working
# folder, where the debug log goes (the user's state folder when that folder
# takes no file), and the engine finds its data files from its own folder
# (platform/Platform.h, dataFilePath).
#
# For Windows the install is a folder to unpack into a front end: the .exe
# beside its three data files and a README.txt that says how.
#
# The data files are those of the engine folder of this build (engine/),
# which the developer tool makes; a cross build has no tool it could run, so
# VORNKEL_ENGINE_DATA names the engine folder of a native build.
if(NOT TARGET VornkelEngine)
  return()
endif()

include(GNUInstallDirs)

set(VORNKEL_ENGINE_DATA "${CMAKE_BINARY_DIR}/engine"
    CACHE PATH "Folder holding random1.bin, random2.bin and mainbook.bin to install")
set(VORNKEL_DATA_FILES
    "${VORNKEL_ENGINE_DATA}/random1.bin" "${VORNKEL_ENGINE_DATA}/random2.bin"
    "${VORNKEL_ENGINE_DATA}/mainbook.bin")

if(WIN32)
  install(TARGETS VornkelEngine RUNTIME DESTINATION .)
  install(FILES ${VORNKEL_DATA_FILES} DESTINATION .)
  install(FILES "${CMAKE_SOURCE_DIR}/docs/windows-README.txt" DESTINATION . RENAME README.txt)
  return()
endif()

set(VORNKEL_INSTALL_BINDIR "games" CACHE STRING "Where the program goes, under the prefix")
set(VORNKEL_INSTALL_DATADIR "${CMAKE_INSTALL_DATAROOTDIR}/games/vornkel"
    CACHE STRING "Where the data files go, under the prefix")
set(VORNKEL_INSTALL_PLUGINDIR "${CMAKE_INSTALL_DATAROOTDIR}/games/plugins/xboard"
    CACHE STRING "Where xboard's engine-list file goes, under the prefix")

install(TARGETS VornkelEngine RUNTIME DESTINATION "${VORNKEL_INSTALL_BINDIR}")
install(FILES ${VORNKEL_DATA_FILES} DESTINATION "${VORNKEL_INSTALL_DATADIR}")

# The engine finds its installed data files from its own folder, whatever the
# prefix: the way from the program's folder to the data folder.
if(NOT IS_ABSOLUTE "${VORNKEL_INSTALL_BINDIR}" AND NOT IS_ABSOLUTE "${VORNKEL_INSTALL_DATADIR}")
  file(RELATIVE_PATH VORNKEL_DATA_FROM_PROGRAM "${CMAKE_INSTALL_PREFIX}/${VORNKEL_INSTALL_BINDIR}"
       "${CMAKE_INSTALL_PREFIX}/${VORNKEL_INSTALL_DATADIR}")
  target_compile_definitions(vornkel_platform
                             PRIVATE VORNKEL_DATA_FROM_PROGRAM="${VORNKEL_DATA_FROM_PROGRAM}")
endif()

# The manual page and the .eng file name the installed paths, which are known
# only at install time (cmake --install --prefix may change the prefix).
install(CODE "
  set(VORNKEL_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")
  set(VORNKEL_INSTALL_BINDIR \"${VORNKEL_INSTALL_BINDIR}\")
  set(VORNKEL_INSTALL_DATADIR \"${VORNKEL_INSTALL_DATADIR}\")
  set(VORNKEL_INSTALL_MANDIR \"${CMAKE_INSTALL_MANDIR}\")
  set(VORNKEL_INSTALL_PLUGINDIR \"${VORNKEL_INSTALL_PLUGINDIR}\")
")
install(SCRIPT "${CMAKE_CURRENT_LIST_DIR}/InstallTexts.cmake")

if(VORNKEL_TESTS)
  add_test(NAME install_into_prefix
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/frontend/install-test.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(install_into_prefix PROPERTIES LABELS install TIMEOUT 400 SKIP_RETURN_CODE 77)
endif()
