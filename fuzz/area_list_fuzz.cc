// Fuzz target: the area-list reader on a fuzzed area list. The first two bytes
// choose the area number; the rest is the list. Every field delivered must be a terminated text without line ends or leading
// spaces (spaces before a line end stay), and the directory variant must find
// exactly the areas that CountAreas counts.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "areas/area_list.h"
#include "common.h"
#include "frame/text.h"

namespace {

void CheckField(const char* s) {
  std::size_t n = strnlen(s, areas::kAreaField);
  if (n >= areas::kAreaField) fuzz::Fail("field not terminated");
  if (std::strpbrk(s, "\r\n") != nullptr) fuzz::Fail("line end in a field");
  if (n > 0 && s[0] == ' ') fuzz::Fail("field not trimmed");
  if (n > 35) fuzz::Fail("field longer than its record part");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ResetState();
  std::int16_t area = 1;
  if (size >= 2) {
    area = static_cast<std::int16_t>(data[0] | (data[1] << 8));
    data += 2;
    size -= 2;
  }
  fuzz::WriteBytes("AREAS.DAT", data, size);

  std::int16_t count = areas::CountAreas();
  if (count < 1) fuzz::Fail("CountAreas below 1");
  for (std::int16_t a : {area, static_cast<std::int16_t>(1), count,
                         static_cast<std::int16_t>(count - 1)}) {
    for (areas::AreaField field : {areas::kListPath, areas::kDirectory, areas::kDescription}) {
      char out[areas::kAreaField];
      std::memset(out, 'x', sizeof out);
      std::int16_t result = areas::ReadAreaRecord(a, field, "LOCAL", out);
      bool exists = a >= 1 && a < count;
      if (field == areas::kDirectory && result != -1 && (result == 0) != exists) fuzz::Fail("area existence");
      if (result == 0) {
        CheckField(out);
      } else if (result == -1 && field != areas::kDescription) {
        // A path field that leaves the mapped drives (no drive letter, for
        // one) is refused as a system error, as the area list lies on C:.
      } else if (result != 11 || field != areas::kDirectory) {
        fuzz::Fail("ReadAreaRecord result");
      }
    }
  }
  return 0;
}
