# KARVELO.COM, the DOS side of karvelo-bridge, assembled with NASM when it is
# found: dos/KARVELO.COM in the build tree, installed as
# share/karvelo/dos/KARVELO.COM (package) or dos\KARVELO.COM (Windows ZIP).
# Without NASM the build goes on without it and the DOSBox tests skip. The
# test-only DOS programs of tests/e2e/dos are assembled beside it.
find_program(KARVELO_NASM nasm)
set(KARVELO_COM "")
set(KARVELO_TEST_DOS_DIR "")

# The protocol's words and numbers come from the service's table, written to
# protocol.inc at build time; it is made without NASM too, for the test that
# compares it with the service's constants.
set(KARVELO_PROTOCOL_TABLE ${CMAKE_CURRENT_SOURCE_DIR}/src/bridge/protocol_table.h)
set(KARVELO_PROTOCOL_INC ${CMAKE_CURRENT_BINARY_DIR}/dos/protocol.inc)
add_custom_command(OUTPUT ${KARVELO_PROTOCOL_INC}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/dos
  COMMAND ${CMAKE_COMMAND} -DTABLE=${KARVELO_PROTOCOL_TABLE} -DOUTPUT=${KARVELO_PROTOCOL_INC}
    -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/protocol-inc.cmake
  DEPENDS ${KARVELO_PROTOCOL_TABLE} ${CMAKE_CURRENT_SOURCE_DIR}/cmake/protocol-inc.cmake
  COMMENT "Writing the DOS side's protocol.inc"
  VERBATIM)
add_custom_target(karvelo_protocol_inc ALL DEPENDS ${KARVELO_PROTOCOL_INC})

if(KARVELO_NASM)
  set(KARVELO_COM ${CMAKE_CURRENT_BINARY_DIR}/dos/KARVELO.COM)
  file(GLOB KARVELO_DOS_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/dos/*.asm)
  add_custom_command(OUTPUT ${KARVELO_COM}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/dos
    COMMAND ${KARVELO_NASM} -f bin -I ${CMAKE_CURRENT_SOURCE_DIR}/dos/
      -I ${CMAKE_CURRENT_BINARY_DIR}/dos/ -o ${KARVELO_COM}
      ${CMAKE_CURRENT_SOURCE_DIR}/dos/karvelo.asm
    DEPENDS ${KARVELO_DOS_SOURCES} ${KARVELO_PROTOCOL_INC}
    COMMENT "Assembling KARVELO.COM"
    VERBATIM)
  add_custom_target(karvelo_dos ALL DEPENDS ${KARVELO_COM})
  if(WIN32)
    install(FILES ${KARVELO_COM} DESTINATION dos)
  else()
    install(FILES ${KARVELO_COM} DESTINATION ${CMAKE_INSTALL_DATADIR}/karvelo/dos)
  endif()

  if(KARVELO_TESTS)
    set(KARVELO_TEST_DOS_DIR ${CMAKE_CURRENT_BINARY_DIR}/tests/dos)
    file(GLOB KARVELO_TEST_DOS_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/dos/*.asm)
    set(KARVELO_TEST_DOS_PROGRAMS)
    foreach(source IN LISTS KARVELO_TEST_DOS_SOURCES)
      get_filename_component(stem ${source} NAME_WE)
      string(TOUPPER ${stem} stem)
      set(program ${KARVELO_TEST_DOS_DIR}/${stem}.COM)
      add_custom_command(OUTPUT ${program}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${KARVELO_TEST_DOS_DIR}
        COMMAND ${KARVELO_NASM} -f bin -o ${program} ${source}
        DEPENDS ${source}
        COMMENT "Assembling the test program ${stem}.COM"
        VERBATIM)
      list(APPEND KARVELO_TEST_DOS_PROGRAMS ${program})
    endforeach()
    add_custom_target(karvelo_test_dos ALL DEPENDS ${KARVELO_TEST_DOS_PROGRAMS})
  endif()
else()
  message(WARNING "KARVELO.COM, the DOS side of karvelo-bridge, will not be built: nasm was not "
    "found. The build, its installation and its package come without it, and the DOSBox tests "
    "skip. Install nasm (apt-get install nasm, or scripts/setup.sh --all), then configure again.")
endif()

# The test targets are made after this file is read: tell the tests where
# the DOS programs are ("" without NASM) and build them first.
function(karvelo_dos_test_wiring)
  if(TARGET karvelo_test_support)
    target_compile_definitions(karvelo_test_support PUBLIC
      KARVELO_COM="${KARVELO_COM}" KARVELO_TEST_DOS_DIR="${KARVELO_TEST_DOS_DIR}"
      KARVELO_PROTOCOL_INC="${KARVELO_PROTOCOL_INC}")
  endif()
  if(TARGET bridge_protocol_test)
    add_dependencies(bridge_protocol_test karvelo_protocol_inc)
  endif()
  # A build without tests (KARVELO_TESTS=OFF) has no test programs to wait for.
  foreach(test_target IN ITEMS e2e_dos_side_test karvelo_bench_dos_side)
    foreach(dos_target IN ITEMS karvelo_dos karvelo_test_dos)
      if(TARGET ${test_target} AND TARGET ${dos_target})
        add_dependencies(${test_target} ${dos_target})
      endif()
    endforeach()
  endforeach()
endfunction()
cmake_language(DEFER CALL karvelo_dos_test_wiring)
