# 64-bit file offsets and 64-bit time on a 32-bit POSIX build (armhf, i386),
# wherever the C library has the switches. Without them readdir and stat fail
# with EOVERFLOW on a share whose inode numbers or sizes pass 32 bits (a CIFS
# or NFS mount, the usual home of a board's files), and every date after
# January 2038 wraps to 1901. A 64-bit build, and Windows (whose host layer
# has 64-bit calls of its own and a 64-bit time_t), need nothing.
if(WIN32 OR NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  return()
endif()
include(CheckCXXSourceCompiles)
set(KARVELO_WIDE_TYPES_PROBE "
#include <sys/types.h>
#include <ctime>
static_assert(sizeof(off_t) == 8, \"32-bit off_t\");
static_assert(sizeof(std::time_t) == 8, \"32-bit time_t\");
int main() { return 0; }")
set(CMAKE_REQUIRED_DEFINITIONS -D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64)
check_cxx_source_compiles("${KARVELO_WIDE_TYPES_PROBE}" KARVELO_HAS_TIME_BITS_64)
unset(CMAKE_REQUIRED_DEFINITIONS)
if(KARVELO_HAS_TIME_BITS_64)
  add_compile_definitions(_FILE_OFFSET_BITS=64 _TIME_BITS=64)
else()
  # An older C library: large files only; time_t stays as the library has it.
  add_compile_definitions(_FILE_OFFSET_BITS=64)
  message(STATUS "The C library has no 64-bit time switch: dates after 2038 may be wrong")
endif()
