# Installation and the Debian package: the manual pages, changelog and
# copyright (gzip-compressed at build time where Debian policy asks), the
# example configurations, templates and unattended-run units under the
# documentation directory, and the CPack settings for `cpack -G DEB`. The
# package's executables are stripped: the self-check sums only what stripping
# keeps, so a stripped karvelo still passes it.

find_program(KARVELO_GZIP gzip REQUIRED)

# Compresses a file of doc/ into the build tree at build time, -9 and with no
# name or time stamp, so that two builds give the same bytes.
set(KARVELO_COMPRESSED_DOCS)
function(karvelo_compress_doc name output_dir)
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/doc/${name})
  set(copy ${CMAKE_CURRENT_BINARY_DIR}/${output_dir}/${name})
  add_custom_command(OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/${output_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND ${KARVELO_GZIP} -9nf ${copy}
    DEPENDS ${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
  set(KARVELO_COMPRESSED_DOCS ${KARVELO_COMPRESSED_DOCS} ${copy}.gz PARENT_SCOPE)
endfunction()

# Every manual page in doc/, so that a new program's page needs no change here.
file(GLOB KARVELO_MAN_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/doc/*.1)
set(KARVELO_MAN_PAGES)
foreach(page_source IN LISTS KARVELO_MAN_SOURCES)
  get_filename_component(page ${page_source} NAME)
  karvelo_compress_doc(${page} man)
  list(APPEND KARVELO_MAN_PAGES ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz)
endforeach()
karvelo_compress_doc(changelog doc)
add_custom_target(karvelo_man ALL DEPENDS ${KARVELO_COMPRESSED_DOCS})
install(FILES ${KARVELO_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.gz
              ${CMAKE_CURRENT_SOURCE_DIR}/doc/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Examples for the sysop.
set(KARVELO_EXAMPLES_DIR ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES
    ${CMAKE_CURRENT_SOURCE_DIR}/examples/karvelo-en.cfg
    ${CMAKE_CURRENT_SOURCE_DIR}/examples/karvelo-fr.cfg
  DESTINATION ${KARVELO_EXAMPLES_DIR})
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/examples/templates/
  DESTINATION ${KARVELO_EXAMPLES_DIR}/templates)
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/examples/systemd/
  DESTINATION ${KARVELO_EXAMPLES_DIR}/systemd)
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/examples/cron/
  DESTINATION ${KARVELO_EXAMPLES_DIR}/cron)
# The demo board (drive C: of the README's walk and checklist), to copy and
# try the programs on.
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/examples/board/
  DESTINATION ${KARVELO_EXAMPLES_DIR}/board)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/doc/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME karvelo)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_SOURCE_DIR}/doc/unattended.md
              ${CMAKE_CURRENT_SOURCE_DIR}/doc/journal.md ${CMAKE_CURRENT_SOURCE_DIR}/doc/bridge.md
              ${CMAKE_CURRENT_SOURCE_DIR}/doc/security.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package. KARVELO_MAINTAINER names who answers for it.
set(KARVELO_MAINTAINER "KARVELO developers <maintainers@karvelo.org>" CACHE STRING
  "Maintainer field of the Debian package: a name and an e-mail address")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME karvelo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "KARVELO developers")
set(CPACK_PACKAGE_CONTACT "${KARVELO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "sysop utility: moves files between the file areas of a DOS bulletin board")
set(CPACK_PACKAGE_DESCRIPTION
  "KARVELO moves an uploaded file from one file area of a DOS bulletin-board\nsystem to another and keeps the file lists and the message base consistent.\nIt runs natively on the board's own files. The package holds its\nprograms: karvelo, the mover, in batch mode or in mail-scan mode;\nkarvelo-check, which checks a board and previews a move without changing\nanything; karvelo-view, a read-only message base viewer; and\nkarvelo-bridge, the service that answers KARVELO.COM, the DOS side that a\nboard running under DOS calls.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KARVELO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The package's architecture is the target's: Debian's name (arm64, armhf,
# amd64) of the GNU system type the compiler builds for, so that a cross
# build is not named after the build machine. Without dpkg-architecture
# (dpkg-dev) a native build takes dpkg's own architecture, and a cross build
# cannot be packaged (cmake/cpack-options.cmake says so).
set(KARVELO_DEB_ARCH "")
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
  OUTPUT_VARIABLE KARVELO_TARGET_TRIPLET OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
find_program(KARVELO_DPKG_ARCHITECTURE dpkg-architecture)
if(KARVELO_DPKG_ARCHITECTURE AND KARVELO_TARGET_TRIPLET)
  # ERROR_QUIET: a triplet spelt otherwise than Debian's (x86_64-pc-linux-gnu
  # from clang) still maps, with a warning.
  execute_process(COMMAND ${KARVELO_DPKG_ARCHITECTURE} -t ${KARVELO_TARGET_TRIPLET} -qDEB_HOST_ARCH
    OUTPUT_VARIABLE KARVELO_DEB_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
    RESULT_VARIABLE KARVELO_DEB_ARCH_STATUS)
  if(NOT KARVELO_DEB_ARCH_STATUS EQUAL 0)
    set(KARVELO_DEB_ARCH "")
  endif()
endif()
find_program(KARVELO_DPKG dpkg)
if(NOT KARVELO_DEB_ARCH AND KARVELO_DPKG AND NOT CMAKE_CROSSCOMPILING)
  execute_process(COMMAND ${KARVELO_DPKG} --print-architecture
    OUTPUT_VARIABLE KARVELO_DEB_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
if(KARVELO_DEB_ARCH)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${KARVELO_DEB_ARCH})
endif()
# Read by cpack itself: a cross build's dependencies are looked up for the
# target's architecture.
set(KARVELO_CROSS_PACKAGE ${CMAKE_CROSSCOMPILING})
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/cpack-options.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/cpack-options.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/cpack-options.cmake)
find_program(KARVELO_SHLIBDEPS dpkg-shlibdeps)
if(KARVELO_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()
include(CPack)
