# Installation and the Debian package: the manual pages (gzip-compressed at
# build time), the example configurations, templates and unattended-run units
# under the documentation directory, and the CPack settings for `cpack -G DEB`.
# The executables are copied unchanged: karvelo carries its own checksum, so
# nothing may strip it or rewrite it on the way.

find_program(KARVELO_GZIP gzip REQUIRED)

# Manual pages, compressed as Debian policy asks (-9, no name or time stamp).
set(KARVELO_MAN_PAGES)
foreach(page IN ITEMS karvelo.1 karvelo-view.1)
  set(page_source ${CMAKE_CURRENT_SOURCE_DIR}/doc/${page})
  if(NOT EXISTS ${page_source})
    continue()
  endif()
  set(page_output ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${page_output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -E copy ${page_source} ${CMAKE_CURRENT_BINARY_DIR}/man/${page}
    COMMAND ${KARVELO_GZIP} -9nf ${CMAKE_CURRENT_BINARY_DIR}/man/${page}
    DEPENDS ${page_source}
    COMMENT "Compressing the manual page ${page}"
    VERBATIM)
  list(APPEND KARVELO_MAN_PAGES ${page_output})
endforeach()
add_custom_target(karvelo_man ALL DEPENDS ${KARVELO_MAN_PAGES})
install(FILES ${KARVELO_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Examples for the sysop; OPTIONAL so that the build works before they exist.
set(KARVELO_EXAMPLES_DIR ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES
    ${CMAKE_CURRENT_SOURCE_DIR}/examples/karvelo-en.cfg
    ${CMAKE_CURRENT_SOURCE_DIR}/examples/karvelo-fr.cfg
  DESTINATION ${KARVELO_EXAMPLES_DIR} OPTIONAL)
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/examples/templates/
  DESTINATION ${KARVELO_EXAMPLES_DIR}/templates OPTIONAL)
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/examples/systemd/
  DESTINATION ${KARVELO_EXAMPLES_DIR}/systemd OPTIONAL)
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/examples/cron/
  DESTINATION ${KARVELO_EXAMPLES_DIR}/cron OPTIONAL)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/doc/unattended.md ${CMAKE_CURRENT_SOURCE_DIR}/doc/journal.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR} OPTIONAL)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME karvelo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "KARVELO developers")
set(CPACK_PACKAGE_CONTACT "KARVELO developers <karvelo@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "sysop utility: moves files between the file areas of a DOS bulletin board")
set(CPACK_PACKAGE_DESCRIPTION
  "KARVELO moves an uploaded file from one file area of a DOS bulletin-board\nsystem to another and keeps the file lists and the message base consistent.\nIt runs natively on the board's own files, in batch mode or in mail-scan\nmode, and comes with karvelo-view, a read-only message base viewer.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES OFF)   # stripping would break the executable's checksum
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "KARVELO developers <karvelo@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
find_program(KARVELO_DPKG dpkg)
if(KARVELO_DPKG)
  execute_process(COMMAND ${KARVELO_DPKG} --print-architecture
    OUTPUT_VARIABLE KARVELO_DEB_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${KARVELO_DEB_ARCH})
endif()
find_program(KARVELO_SHLIBDEPS dpkg-shlibdeps)
if(KARVELO_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()
include(CPack)
