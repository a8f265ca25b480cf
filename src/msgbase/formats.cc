// Placeholder definitions until this file is written.
#include "msgbase/formats.h"

#include <utility>

namespace msgbase {

char g_index_name[kIndexName];
void IndexFileName() {}
long DayNumber(int, int, int) { return 0; }
std::size_t StoredBodyLength(const unsigned char*) { return 0; }
std::size_t BodyLength(const unsigned char*) { return 0; }
std::int32_t GetInt32(const unsigned char*) { return 0; }
void PutInt32(unsigned char*, std::int32_t) {}
std::uint16_t GetUint16(const unsigned char*) { return 0; }
void PutUint16(unsigned char*, std::uint16_t) {}

}  // namespace msgbase
