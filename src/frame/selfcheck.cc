// Placeholder definitions until this file is written.
#include "frame/selfcheck.h"

#include <utility>

namespace frame {

std::uint32_t Crc32(std::uint32_t crc, const void*, std::size_t) { return crc; }
int SealFile(const char*) { return 0; }
int VerifySeal(const char*) { return 0; }

}  // namespace frame
