# GoogleTest built for the target from Debian's source package (googletest,
# /usr/src/googletest), for the cross builds: Debian's libgtest-dev holds the
# build machine's libraries only.
if(KARVELO_TESTS AND CMAKE_CROSSCOMPILING AND NOT TARGET GTest::gtest)
  set(KARVELO_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources built for the target")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${KARVELO_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # GoogleTest's own code is not held to this project's warning flags; it
  # names its targets GTest::gtest and GTest::gtest_main itself.
  target_compile_options(gtest PRIVATE -w)
  target_compile_options(gtest_main PRIVATE -w)
endif()
