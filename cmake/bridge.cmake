# karvelo-bridge: the host service that answers KARVELO.COM. Its sources
# (src/bridge, the top layer) join the core library so that the tests reach
# the pure parts; the program is built from tools/karvelo_bridge.cc.
file(GLOB KARVELO_BRIDGE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/bridge/*.cc)
list(FILTER KARVELO_BRIDGE_SOURCES EXCLUDE REGEX "_${KARVELO_OTHER_HOST}\\.cc$")
target_sources(karvelo_core PRIVATE ${KARVELO_BRIDGE_SOURCES})

add_executable(karvelo_bridge tools/karvelo_bridge.cc)
target_link_libraries(karvelo_bridge PRIVATE karvelo_core)
set_target_properties(karvelo_bridge PROPERTIES OUTPUT_NAME karvelo-bridge)
if(NOT WIN32)
  install(TARGETS karvelo_bridge RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The test targets are made after this file is read: let every test find the
# service, and the bridge's tests build it first.
function(karvelo_bridge_test_wiring)
  if(TARGET karvelo_test_support)
    target_compile_definitions(karvelo_test_support PUBLIC
      KARVELO_BRIDGE_EXE="$<TARGET_FILE:karvelo_bridge>")
  endif()
  get_property(targets DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(test_target IN LISTS targets)
    if(test_target MATCHES "^bridge_" OR test_target STREQUAL "e2e_flags_test")
      add_dependencies(${test_target} karvelo_bridge)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL karvelo_bridge_test_wiring)
