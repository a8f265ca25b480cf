# Hardening of the optimised builds (Release, and RelWithDebInfo, which the
# package is built from), as Debian builds its packages: fortified string and
# memory functions, stack protection and stack-clash probes, control-flow
# protection, position-independent executables, and read-only relocations
# bound at start-up. Each flag is used only where the compiler or linker
# takes it; a Windows build takes what MinGW-w64 offers (ASLR and DEP).
# Debug and sanitizer builds stay as they are: _FORTIFY_SOURCE needs
# optimisation and gets in the sanitizers' way.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)

set(KARVELO_OPTIMISED $<CONFIG:Release,RelWithDebInfo>)

set(KARVELO_HARDENING_COMPILE)
foreach(flag IN ITEMS -fstack-protector-strong -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "KARVELO_HAS${flag}" has_flag)
  check_cxx_compiler_flag(${flag} ${has_flag})
  if(${has_flag})
    list(APPEND KARVELO_HARDENING_COMPILE ${flag})
  endif()
endforeach()
# MinGW-w64's fortified functions need its libssp: left to a later release.
if(NOT WIN32 AND NOT KARVELO_SANITIZE AND NOT KARVELO_FUZZ)
  list(APPEND KARVELO_HARDENING_COMPILE -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)
endif()
add_compile_options("$<${KARVELO_OPTIMISED}:${KARVELO_HARDENING_COMPILE}>")

set(KARVELO_HARDENING_LINK)
if(WIN32)
  # MinGW-w64's stack protector lives in libssp, which the driver links in
  # only when the flag is given at link time too.
  if(KARVELO_HAS_fstack_protector_strong)
    list(APPEND KARVELO_HARDENING_LINK -fstack-protector-strong)
  endif()
  set(KARVELO_LINK_CANDIDATES -Wl,--dynamicbase -Wl,--nxcompat)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    list(APPEND KARVELO_LINK_CANDIDATES -Wl,--high-entropy-va)
  endif()
else()
  set(KARVELO_LINK_CANDIDATES -Wl,-z,relro -Wl,-z,now)
endif()
foreach(flag IN LISTS KARVELO_LINK_CANDIDATES)
  string(MAKE_C_IDENTIFIER "KARVELO_LINKS${flag}" has_flag)
  check_linker_flag(CXX ${flag} ${has_flag})
  if(${has_flag})
    list(APPEND KARVELO_HARDENING_LINK ${flag})
  endif()
endforeach()
add_link_options("$<${KARVELO_OPTIMISED}:${KARVELO_HARDENING_LINK}>")

# Position-independent executables, so that the loader can place them
# anywhere (Windows' ASLR comes from --dynamicbase above).
if(NOT WIN32)
  check_pie_supported(OUTPUT_VARIABLE KARVELO_PIE_MESSAGE LANGUAGES CXX)
  if(CMAKE_CXX_LINK_PIE_SUPPORTED)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  endif()
endif()
