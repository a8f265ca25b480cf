# karvelo-view: the read-only companion command for the message base, built
# from the core library and installed beside karvelo.
add_executable(karvelo_view tools/karvelo_view.cc)
target_link_libraries(karvelo_view PRIVATE karvelo_core)
set_target_properties(karvelo_view PROPERTIES OUTPUT_NAME karvelo-view)
install(TARGETS karvelo_view RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
