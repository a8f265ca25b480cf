// Fuzz target: the two file-list searches and the rewrite on fuzzed lists.
// The input gives the file name, a filler line repeated to make lists longer
// than one window, the two lists, and optionally the offsets themselves. The
// results are compared with a plain reading of the list layout: the entry is
// the first line start that holds the name, the insertion point follows the
// window rule, the rewrite refuses offsets that do not start the entry or a
// line, and the temporary files are the lists with the block moved.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "areas/file_list_rewrite.h"
#include "areas/file_list_search.h"
#include "areas/move_request.h"
#include "common.h"
#include "frame/config.h"
#include "frame/text.h"

namespace {

constexpr long kStep = 64900;      // new list bytes per window
constexpr long kExamined = 64915;  // line feeds examined per window
constexpr int kMaxFiller = 4000;   // filler lines per list

unsigned char At(const std::string& s, long i) {
  return i < static_cast<long>(s.size()) ? static_cast<unsigned char>(s[static_cast<std::size_t>(i)]) : 0;
}

// The first line start holding the name and then a blank, a line end or the end.
long ReferenceEntry(const std::string& list, const std::string& name) {
  long len = static_cast<long>(list.size());
  for (long i = 0; i < len; ++i) {
    if (list[static_cast<std::size_t>(i)] != '\n') continue;
    long s = i + 1;
    if (list.compare(static_cast<std::size_t>(s), name.size(), name) != 0) continue;
    long after = s + static_cast<long>(name.size());
    unsigned char c = At(list, after);
    if (after >= len || c == ' ' || c == '\t' || c == '\r' || c == '\n') return s;
  }
  return -1;
}

bool Whitespace(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int Compare(const std::string& list, long s, const std::string& name) {
  for (std::size_t i = 0; i < 12; ++i) {
    unsigned char a = At(list, s + static_cast<long>(i));
    unsigned char b = i < name.size() ? static_cast<unsigned char>(name[i]) : 0;
    if (a != b) return a < b ? -1 : 1;
    if (a == 0) return 0;
  }
  return name.size() <= 12 ? 0 : -1;
}

// The window rule: window d examines the line feeds at list offsets 64,900 d
// to 64,900 d + 64,914; a window after the first exists while the list holds
// bytes whose line feeds were not yet examined.
long ReferenceInsert(const std::string& list, const std::string& name) {
  long len = static_cast<long>(list.size());
  int previous = -1;
  for (long d = 0; d == 0 || len > kStep * d + (kExamined - kStep); ++d) {
    long begin = kStep * d;
    long end = begin + kExamined < len ? begin + kExamined : len;
    for (long i = begin; i < end; ++i) {
      if (list[static_cast<std::size_t>(i)] != '\n') continue;
      long s = i + 1;
      if (Whitespace(At(list, s))) continue;
      int result = Compare(list, s, name);
      if (result + previous == 0) return s;
      previous = result;
      if (At(list, s + 13) == 0) return len;
    }
  }
  return len;
}

// The block length at s, 0 when it is longer than 2,000 bytes.
long ReferenceBlock(const std::string& list, long s) {
  long len = static_cast<long>(list.size());
  for (long i = 0; i < 2000 && s + i < len; ++i) {
    if (list[static_cast<std::size_t>(s + i)] != '\n') continue;
    if (s + i + 1 >= len || list[static_cast<std::size_t>(s + i + 1)] != ' ') return i + 1;
  }
  return len - s <= 2000 ? len - s : 0;
}

std::string Filler(FuzzedDataProvider& in, const std::string& line) {
  int count = in.ConsumeIntegralInRange<int>(0, kMaxFiller);
  std::string filler;
  if (line.empty()) return filler;
  filler.reserve(static_cast<std::size_t>(count) * line.size());
  for (int i = 0; i < count; ++i) filler += line;
  return filler;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ResetState();
  FuzzedDataProvider in(data, size);
  std::uint8_t mode = in.ConsumeIntegral<std::uint8_t>();
  std::uint32_t source_pick = in.ConsumeIntegral<std::uint32_t>();
  std::uint32_t insert_pick = in.ConsumeIntegral<std::uint32_t>();
  std::string name = in.ConsumeRandomLengthString(12);
  name = name.substr(0, std::strlen(name.c_str()));
  std::string line = in.ConsumeRandomLengthString(40);
  std::string source = Filler(in, line);
  std::string target = Filler(in, line);
  source += in.ConsumeRandomLengthString(size);
  target += in.ConsumeRemainingBytesAsString();

  fuzz::WriteBytes("SRC.LST", source.data(), source.size());
  fuzz::WriteBytes("TGT.LST", target.data(), target.size());
  char file_name[areas::kFileName];
  frame::CopyText(file_name, name.c_str(), sizeof file_name);
  areas::MovePaths paths{};
  frame::CopyText(paths.source_list, "C:\\SRC.LST", sizeof paths.source_list);
  frame::CopyText(paths.target_list, "C:\\TGT.LST", sizeof paths.target_list);
  areas::WorkBuffer work;
  if (!work.Ok()) fuzz::Fail("work buffer");

  areas::ListOffsets offsets{};
  std::int16_t found = areas::FindEntry(paths.source_list, file_name, work.bytes, &offsets.source_offset);
  long entry = ReferenceEntry(source, name);
  if (name.empty()) entry = -1;
  if (found != (entry >= 0 ? 1 : 2)) fuzz::Fail("FindEntry result");
  if (found == 1 && offsets.source_offset != static_cast<std::uint32_t>(entry)) fuzz::Fail("entry offset");

  if (areas::FindInsertPoint(paths.target_list, file_name, work.bytes, &offsets.insert_offset) != 0) {
    fuzz::Fail("FindInsertPoint result");
  }
  if (offsets.insert_offset != static_cast<std::uint32_t>(ReferenceInsert(target, name))) {
    fuzz::Fail("insert offset");
  }

  // Offsets from the input reach the rewrite as the concurrently changed lists would.
  // Bit 2 keeps the raw values, far past the ends of the lists.
  if (!(mode & 4)) {
    source_pick = static_cast<std::uint32_t>(source_pick % (source.size() + 3));
    insert_pick = static_cast<std::uint32_t>(insert_pick % (target.size() + 3));
  }
  if (mode & 1) offsets.source_offset = source_pick;
  if (mode & 2) offsets.insert_offset = insert_pick;
  if (!(mode & 1) && found != 1) return 0;

  long s = static_cast<long>(offsets.source_offset);
  long t = static_cast<long>(offsets.insert_offset);
  long block = s < static_cast<long>(source.size()) ? ReferenceBlock(source, s) : 0;
  // The rewrite cuts only the file's own entry line and inserts only at a line
  // start or at the end, whatever the offsets say.
  bool entry_at_s = s < static_cast<long>(source.size()) && (s == 0 || source[static_cast<std::size_t>(s - 1)] == '\n') &&
                    !name.empty() && source.compare(static_cast<std::size_t>(s), name.size(), name) == 0;
  if (entry_at_s) {
    long after = s + static_cast<long>(name.size());
    unsigned char c = At(source, after);
    entry_at_s = after >= static_cast<long>(source.size()) || c == ' ' || c == '\t' || c == '\r' || c == '\n';
  }
  bool line_at_t = t == 0 || t >= static_cast<long>(target.size()) || target[static_cast<std::size_t>(t - 1)] == '\n';
  bool possible = entry_at_s && block > 0 && line_at_t && t <= static_cast<long>(target.size());
  areas::RewrittenLists rewritten{};
  std::int16_t result = areas::RewriteLists(paths, file_name, offsets, work.bytes, &rewritten);
  if (result != (possible ? 0 : -1)) {
    std::fprintf(stderr, "source %zu bytes, offset %ld, block %ld; target %zu bytes, offset %ld; result %d\n%s",
                 source.size(), s, block, target.size(), t, result, fuzz::ReadBytes("ERROR.LOG").c_str());
    fuzz::Fail("RewriteLists result");
  }
  if (!possible) return 0;
  if (rewritten.block_length != block) fuzz::Fail("block length");

  std::string cut = source.substr(static_cast<std::size_t>(s), static_cast<std::size_t>(block));
  std::string want1 = source.substr(0, static_cast<std::size_t>(s)) + source.substr(static_cast<std::size_t>(s + block));
  // A CR LF keeps the block off an unended last line on either side.
  std::string head = target.substr(0, static_cast<std::size_t>(t));
  std::string tail = target.substr(static_cast<std::size_t>(t));
  if (!head.empty() && tail.empty() && head.back() != '\n') head += "\r\n";
  if (!cut.empty() && cut.back() != '\n' && !tail.empty()) cut += "\r\n";
  std::string want2 = head + cut + tail;
  if (fuzz::ReadBytes("TEMP1.$$$") != want1) fuzz::Fail("TempFile1 bytes");
  if (fuzz::ReadBytes("TEMP2.$$$") != want2) fuzz::Fail("TempFile2 bytes");
  if (fuzz::ReadBytes("SRC.LST") != source || fuzz::ReadBytes("TGT.LST") != target) {
    fuzz::Fail("a list changed");
  }
  return 0;
}
