// Fuzz target: the message scan on a fuzzed message base, index and user base,
// beside the fixed board (area list, lists, files, templates) that the moves
// and replies of the scanned requests use. The input is split into parts: a
// flags byte, optional ToField, Security and user base, the index, the base.
// Nothing of the old base or index may be lost: only the active flags of the
// walked headers, the base header and the retired index offsets may change,
// and whatever is added is appended.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "common.h"
#include "frame/config.h"
#include "frame/text.h"
#include "msgbase/formats.h"
#include "entry/mail_scan.h"
#include "msgbase/scan.h"

namespace {

constexpr std::size_t kHeader = msgbase::kBlock;

void CheckBase(const std::string& before, const std::string& after) {
  if (after.size() < before.size()) fuzz::Fail("base shorter");
  std::string allowed(before.size(), '\0');
  for (std::size_t i = 0; i < kHeader && i < before.size(); ++i) allowed[i] = 1;
  std::size_t p = kHeader;
  while (p + kHeader <= before.size()) {
    allowed[p + msgbase::kHdrActive] = 1;
    unsigned blocks = static_cast<unsigned char>(before[p + msgbase::kHdrBlocks]);
    p += kHeader * (blocks == 0 ? 1 : blocks);
  }
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] == after[i] || allowed[i]) continue;
    std::fprintf(stderr, "base byte %zu: %d became %d\n", i, before[i] & 0xFF, after[i] & 0xFF);
    fuzz::Fail("base byte changed");
  }
  for (p = kHeader; p + kHeader <= before.size();) {
    unsigned char was = static_cast<unsigned char>(before[p + msgbase::kHdrActive]);
    unsigned char now = static_cast<unsigned char>(after[p + msgbase::kHdrActive]);
    if (was != now && now != msgbase::kRetired) fuzz::Fail("active flag not retired");
    unsigned blocks = static_cast<unsigned char>(before[p + msgbase::kHdrBlocks]);
    p += kHeader * (blocks == 0 ? 1 : blocks);
  }
}

void CheckIndex(const std::string& before, const std::string& after) {
  if (after.size() < before.size()) fuzz::Fail("index shorter");
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] == after[i]) continue;
    std::size_t record = i - i % msgbase::kIndexRecord;
    if (i - record >= 4 || record + 4 > before.size()) {
      std::fprintf(stderr, "index byte %zu: %d became %d\n", i, before[i] & 0xFF, after[i] & 0xFF);
      fuzz::Fail("index byte changed");
    }
    auto was = msgbase::GetInt32(reinterpret_cast<const unsigned char*>(before.data() + record));
    auto now = msgbase::GetInt32(reinterpret_cast<const unsigned char*>(after.data() + record));
    if (was <= 0 || now != -was) fuzz::Fail("index offset not retired");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ResetState();
  fuzz::WriteBoard();
  FuzzedDataProvider in(data, size);
  std::uint8_t flags = in.ConsumeIntegral<std::uint8_t>();
  frame::Config& c = frame::g_config;
  if (flags & 1) c.DebugFlag[0] = 1;
  if (flags & 2) frame::CopyText(c.ToField, in.ConsumeRandomLengthString(29).c_str(), frame::kNameValue);
  if (flags & 4) frame::CopyText(c.Security, in.ConsumeRandomLengthString(9).c_str(), frame::kSecurityValue);
  if (flags & 8) {
    std::string users = in.ConsumeRandomLengthString(4000);
    fuzz::WriteBytes("USERS.DAT", users.data(), users.size());
  }
  if (flags & 16) c.NotAreaTar[0] = 2;
  std::string index = in.ConsumeRandomLengthString(size);
  std::string base = in.ConsumeRemainingBytesAsString();
  fuzz::WriteBytes("MAIN.MSG", base.data(), base.size());
  fuzz::WriteBytes("MAIN.IDX", index.data(), index.size());

  int result = entry::ScanMessages();
  if (result != 0 && result != -1) fuzz::Fail("ScanMessages result");
  CheckBase(base, fuzz::ReadBytes("MAIN.MSG"));
  CheckIndex(index, fuzz::ReadBytes("MAIN.IDX"));
  return 0;
}
