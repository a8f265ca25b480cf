# karvelo-check: the read-only board check and move preview, built from the
# core library (installed and packaged by install.cmake with its manual page).
add_executable(karvelo_check tools/karvelo_check.cc)
target_link_libraries(karvelo_check PRIVATE karvelo_core)
set_target_properties(karvelo_check PROPERTIES OUTPUT_NAME karvelo-check)

# The test targets are made after this file is read: let every test build
# and find the check program.
function(karvelo_check_test_wiring)
  if(TARGET karvelo_test_support)
    target_compile_definitions(karvelo_test_support PUBLIC
      KARVELO_CHECK_EXE="$<TARGET_FILE:karvelo_check>")
  endif()
  foreach(test_target IN ITEMS e2e_check_test e2e_flags_test e2e_demo_test)
    if(TARGET ${test_target})
      add_dependencies(${test_target} karvelo_check)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL karvelo_check_test_wiring)
