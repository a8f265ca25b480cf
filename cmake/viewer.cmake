# karvelo-view: the read-only companion command for the message base, built
# from the core library and installed beside karvelo.
add_executable(karvelo_view tools/karvelo_view.cc)
target_link_libraries(karvelo_view PRIVATE karvelo_core)
set_target_properties(karvelo_view PROPERTIES OUTPUT_NAME karvelo-view)
install(TARGETS karvelo_view RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The test targets are made after this file is read: once the whole directory
# is processed, let the viewer's end-to-end test build and find the viewer.
function(karvelo_view_test_wiring)
  foreach(test_target IN ITEMS e2e_viewer_test e2e_flags_test e2e_demo_test)
    if(TARGET ${test_target})
      add_dependencies(${test_target} karvelo_view)
      target_compile_definitions(${test_target} PRIVATE
        KARVELO_VIEW_EXE="$<TARGET_FILE:karvelo_view>")
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL karvelo_view_test_wiring)
