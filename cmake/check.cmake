# karvelo-check: the read-only board check and move preview, built from the
# core library and installed beside karvelo (its manual page comes with the
# others, install.cmake).
add_executable(karvelo_check tools/karvelo_check.cc)
target_link_libraries(karvelo_check PRIVATE karvelo_core)
set_target_properties(karvelo_check PROPERTIES OUTPUT_NAME karvelo-check)
install(TARGETS karvelo_check RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
