// Build step after linking: writes the checksum into the executable's seal so
// that start-up can tell an intact file from a damaged one.
#include <cstdio>

#include "frame/selfcheck.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: karvelo_seal EXECUTABLE\n");
    return 2;
  }
  if (frame::SealFile(argv[1]) != 0) {
    std::fprintf(stderr, "karvelo_seal: cannot seal %s\n", argv[1]);
    return 1;
  }
  return 0;
}
