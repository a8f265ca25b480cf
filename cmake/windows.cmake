# The Windows builds (presets "windows", x86-64, and "windows-i686", 32-bit
# x86; toolchains cmake/mingw-w64*.cmake): GoogleTest built for the target
# (googletest-source.cmake), the test sources that run on the target, and
# the ZIP package with the executables, the README, the licence, the manual
# pages as text, the example configurations and the templates.
# The executables are linked statically (the preset's -static), so that they
# need no DLL beyond Windows' own.

# The end-to-end suite runs on the build machine against these executables
# (KARVELO_TEST_RUNNER, see tests/support/fixture.h); the fault and terminal
# helpers need POSIX tools.
set(KARVELO_TARGET_TEST_EXCLUDE "/tests/e2e/|/support/(faults|terminal)\\.cc$")

include(${CMAKE_CURRENT_LIST_DIR}/googletest-source.cmake)

# Manual pages as plain text with CR LF line ends, for Notepad.
find_program(KARVELO_GROFF groff)
set(KARVELO_MAN_TEXTS)
file(GLOB KARVELO_PAGE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/doc/*.1)
foreach(page_source IN LISTS KARVELO_PAGE_SOURCES)
  get_filename_component(page ${page_source} NAME_WE)
  if(NOT KARVELO_GROFF)
    continue()
  endif()
  set(page_text ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.txt)
  add_custom_command(OUTPUT ${page_text}
    COMMAND ${CMAKE_COMMAND} -DGROFF=${KARVELO_GROFF} -DPAGE=${page_source} -DOUT=${page_text}
      -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/man-to-text.cmake
    DEPENDS ${page_source} ${CMAKE_CURRENT_SOURCE_DIR}/cmake/man-to-text.cmake
    COMMENT "Rendering the manual page ${page} as text"
    VERBATIM)
  list(APPEND KARVELO_MAN_TEXTS ${page_text})
endforeach()
add_custom_target(karvelo_man_text ALL DEPENDS ${KARVELO_MAN_TEXTS})

# The package's layout, unpacked as it is into the folder of the programs
# (C:\KARVELO): the executables (installed at the top by their own rules,
# CMAKE_INSTALL_BINDIR being "." here), the README, the licence and the
# manual pages at the top, the notes that the README points to in doc\, the
# examples below.
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/README.md ${KARVELO_MAN_TEXTS} DESTINATION .)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/doc/bridge.md ${CMAKE_CURRENT_SOURCE_DIR}/doc/journal.md
              ${CMAKE_CURRENT_SOURCE_DIR}/doc/unattended.md ${CMAKE_CURRENT_SOURCE_DIR}/doc/security.md
              DESTINATION doc)
# The licence with CR LF line ends, for every Notepad.
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE KARVELO_LICENSE_TEXT)
string(REPLACE "\n" "\r\n" KARVELO_LICENSE_TEXT "${KARVELO_LICENSE_TEXT}")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt "${KARVELO_LICENSE_TEXT}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt DESTINATION .)
install(FILES
    ${CMAKE_CURRENT_SOURCE_DIR}/examples/karvelo-en.cfg
    ${CMAKE_CURRENT_SOURCE_DIR}/examples/karvelo-fr.cfg
  DESTINATION examples)
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/examples/templates/ DESTINATION examples/templates)

# The programs without an install rule of their own on Windows (karvelo and
# karvelo-view have theirs): they exist only once the whole directory is read.
function(karvelo_windows_programs)
  foreach(program IN ITEMS karvelo_check karvelo_bridge)
    if(TARGET ${program})
      install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL karvelo_windows_programs)

# karvelo-VERSION-windows-x86_64.zip, karvelo-VERSION-windows-i686.zip. The
# executables are stripped: the self-check sums only what stripping keeps.
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME karvelo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "KARVELO developers")
set(CPACK_PACKAGE_FILE_NAME karvelo-${PROJECT_VERSION}-windows-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
include(CPack)
