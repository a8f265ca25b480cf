// Fuzz target: the self-check's parser of executable headers on a fuzzed file
// head. Whatever it answers must hold: found ranges lie in the file, in order
// and apart, the seal lies in the head and outside them; a request for more
// head asks for bytes that the file has.
#include <cstddef>
#include <cstdint>

#include "common.h"
#include "frame/selfcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The input as the whole file, and as the head of a longer one.
  const long sizes[] = {static_cast<long>(size), static_cast<long>(size) * 2 + 64};
  for (long file_size : sizes) {
    frame::ExeLayout layout;
    int status = frame::FindSummedRanges(data, size, file_size, &layout);
    if (status == frame::kLayoutDamaged) continue;
    if (status == frame::kLayoutShortHead) {
      if (layout.head_needed <= size || layout.head_needed > static_cast<std::size_t>(file_size) ||
          layout.head_needed > frame::kMaxHead) {
        fuzz::Fail("head_needed");
      }
      continue;
    }
    if (status != frame::kLayoutFound) fuzz::Fail("FindSummedRanges result");
    if (layout.count < 1 || layout.count > frame::kMaxSummedRanges) fuzz::Fail("range count");
    long end = 0;
    for (int i = 0; i < layout.count; ++i) {
      const frame::FileRange& r = layout.ranges[i];
      if (r.offset < end || r.length <= 0 || r.length > file_size - r.offset) fuzz::Fail("range");
      long seal_end = layout.seal_offset + static_cast<long>(frame::kSealSize);
      if (layout.seal_offset < r.offset + r.length && seal_end > r.offset) fuzz::Fail("seal summed");
      end = r.offset + r.length;
    }
    if (layout.seal_offset < 0 ||
        layout.seal_offset + frame::kSealSize > size) {
      fuzz::Fail("seal outside the head");
    }
  }
  return 0;
}
