# karvelo-bridge: the host service that answers KARVELO.COM. Its sources
# (src/bridge, the top layer) join the core library so that the tests reach
# the pure parts; the program is built from tools/karvelo_bridge.cc.
file(GLOB KARVELO_BRIDGE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/bridge/*.cc)
list(FILTER KARVELO_BRIDGE_SOURCES EXCLUDE REGEX "_${KARVELO_OTHER_HOST}\\.cc$")
target_sources(karvelo_core PRIVATE ${KARVELO_BRIDGE_SOURCES})

add_executable(karvelo_bridge tools/karvelo_bridge.cc)
target_link_libraries(karvelo_bridge PRIVATE karvelo_core)
set_target_properties(karvelo_bridge PROPERTIES OUTPUT_NAME karvelo-bridge)
install(TARGETS karvelo_bridge RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
