# KARVELO.COM, the DOS side of karvelo-bridge, assembled with NASM when it is
# found: dos/KARVELO.COM in the build tree, installed as
# share/karvelo/dos/KARVELO.COM (package) or dos\KARVELO.COM (Windows ZIP).
# Without NASM the build goes on without it and the DOSBox tests skip
# (tests/CMakeLists.txt assembles the test-only DOS programs beside it).
find_program(KARVELO_NASM nasm)
set(KARVELO_COM "")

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
else()
  message(WARNING "KARVELO.COM, the DOS side of karvelo-bridge, will not be built: nasm was not "
    "found. The build, its installation and its package come without it, and the DOSBox tests "
    "skip. Install nasm (apt-get install nasm, or scripts/setup.sh --all), then configure again.")
endif()
