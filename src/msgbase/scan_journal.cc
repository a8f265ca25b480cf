// The scan journal: a small text file beside the move's journal, rewritten
// in place (one write from its start, then a flush) before each posting and
// each retirement of a mail scan, and whenever a message stays active after
// a system error. It names only the base and its index. The next scan reads
// it before anything else: a posting is taken as made only when the base
// and the index hold its exact bytes where it began; it is rolled back by
// cutting the two files only while they end with what it appended (nothing
// appended by the board after it), forward by counting it in the base
// header; anything else stops the scan with a line naming the journal. A
// recorded retirement is made again (it changes nothing when it was made).
// A text that does not end with its checksum and end marker was cut short
// while it was written, before its step began: the text before it held.
#include "msgbase/scan_journal.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "frame/catalogue.h"
#include "frame/config.h"
#include "frame/dos.h"
#include "frame/log.h"
#include "frame/text.h"
#include "msgbase/formats.h"
#include "msgbase/mbf.h"
#include "msgbase/scan.h"
#include "msgbase/texts.h"

namespace msgbase {

ScanJournal g_scan_journal;

namespace {

constexpr char kTitle[] = "KARVELO scan journal: the next scan finishes the step below";
constexpr std::size_t kJournalText = 8192;  // the longest journal, with kMostTaken entries
constexpr std::size_t kJournalLine = 256;
constexpr std::uint64_t kFnvOffset = 0xCBF29CE484222325u;
constexpr std::uint64_t kFnvPrime = 0x100000001B3u;
constexpr std::size_t kSumChunk = 4096;

// The journal's error line k in the run's language.
const char* Text(int k) { return MsgbaseText(k, frame::FrenchCurrent()); }

frame::DosFile g_file;  // the journal, open while the scan runs

ScanJournal& J() { return g_scan_journal; }

// Appends a formatted line (our own formats only) to the text.
template <typename... Args>
void Line(std::string& text, const char* format, Args... args) {
  char line[kJournalLine];
  int n = std::snprintf(line, sizeof line, format, args...);
  if (n > 0) text.append(line, static_cast<std::size_t>(n) < sizeof line ? static_cast<std::size_t>(n) : sizeof line - 1);
}

std::string Format() {
  const ScanJournal& j = J();
  std::string text;
  Line(text, "%s\r\n", kTitle);
  Line(text, "Base=%s\r\n", frame::g_config.MessageBase);
  Line(text, "Index=%s\r\n", j.index_name);
  for (int i = 0; i < j.taken_count; ++i) {
    const TakenMessage& t = j.taken[i];
    Line(text, "Taken=%ld %ld %d %d\r\n", t.offset, static_cast<long>(t.number), t.handled, t.copy_due ? 1 : 0);
  }
  const ScanStep& s = j.step;
  if (s.kind == kStepPost) {
    Line(text, "Step=post %ld %ld %d %ld %ld %016" PRIX64 " %ld %016" PRIX64 " %ld %ld\r\n", s.offset,
         static_cast<long>(s.number), s.line, s.base_length, s.message_length, s.message_sum, s.index_length,
         s.record_sum, static_cast<long>(s.highest), static_cast<long>(s.count));
  } else if (s.kind == kStepRetire) {
    Line(text, "Step=retire %ld %ld\r\n", s.offset, static_cast<long>(s.number));
  } else {
    text += "Step=none\r\n";
  }
  Line(text, "Sum=%016" PRIX64 "\r\n", JournalSum(text.data(), text.size()));
  text += "End\r\n";
  return text;
}

// Writes the journal from its start and flushes it. A shorter text than the
// last leaves old bytes after its end marker, which are never read.
int Write() {
  std::string text = Format();
  if (frame::DosSeek(g_file, 0, SEEK_SET) != 0 ||
      frame::DosWrite(g_file, text.data(), text.size()) != static_cast<long>(text.size()) ||
      frame::DosSync(g_file) != 0) {
    frame::LogError(Text(kJournalCannotWrite), J().path);
    return -1;
  }
  return 0;
}

// Parses a journal's text. Returns 1 when read, 0 when it was cut short
// before its end marker (its step had not begun), -1 when it cannot be read
// as a journal. Fills base and index with the paths it names.
int Parse(const std::string& text, std::string* base, std::string* index) {
  ScanJournal& j = J();
  j.taken_count = 0;
  j.step = ScanStep{};
  std::size_t pos = 0;
  bool titled = false;
  while (pos < text.size()) {
    std::size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) return 0;
    std::string line = text.substr(pos, end - pos);
    std::size_t next = end + 2;
    if (!titled) {
      if (line != kTitle) return -1;
      titled = true;
    } else if (line.rfind("Base=", 0) == 0) {
      *base = line.substr(5);
    } else if (line.rfind("Index=", 0) == 0) {
      *index = line.substr(6);
    } else if (line.rfind("Taken=", 0) == 0) {
      if (j.taken_count == kMostTaken) return -1;
      TakenMessage& t = j.taken[j.taken_count];
      long number = 0;
      int copy = 0;
      if (std::sscanf(line.c_str() + 6, "%ld %ld %d %d", &t.offset, &number, &t.handled, &copy) != 4) return -1;
      t.number = static_cast<std::int32_t>(number);
      t.copy_due = copy != 0;
      t.seen = false;
      ++j.taken_count;
    } else if (line.rfind("Step=", 0) == 0) {
      ScanStep& s = j.step;
      long number = 0, highest = 0, count = 0;
      if (line == "Step=none") {
        s.kind = kStepNone;
      } else if (std::sscanf(line.c_str(), "Step=retire %ld %ld", &s.offset, &number) == 2 &&
                 line.rfind("Step=retire ", 0) == 0) {
        s.kind = kStepRetire;
        s.number = static_cast<std::int32_t>(number);
      } else if (std::sscanf(line.c_str(), "Step=post %ld %ld %d %ld %ld %" SCNx64 " %ld %" SCNx64 " %ld %ld",
                             &s.offset, &number, &s.line, &s.base_length, &s.message_length, &s.message_sum,
                             &s.index_length, &s.record_sum, &highest, &count) == 10) {
        s.kind = kStepPost;
        s.number = static_cast<std::int32_t>(number);
        s.highest = static_cast<std::int32_t>(highest);
        s.count = static_cast<std::int32_t>(count);
      } else {
        return -1;
      }
    } else if (line.rfind("Sum=", 0) == 0) {
      std::uint64_t sum = 0;
      if (std::sscanf(line.c_str() + 4, "%" SCNx64, &sum) != 1) return -1;
      if (sum != JournalSum(text.data(), pos)) return -1;
      std::size_t end_marker = text.find("\r\n", next);
      if (end_marker == std::string::npos) return 0;
      return text.substr(next, end_marker - next) == "End" ? 1 : -1;
    } else {
      return -1;
    }
    pos = next;
  }
  return 0;
}

TakenMessage* Taken(long offset, std::int32_t number) {
  ScanJournal& j = J();
  for (int i = 0; i < j.taken_count; ++i) {
    if (j.taken[i].offset == offset && j.taken[i].number == number) return &j.taken[i];
  }
  return nullptr;
}

// The entry of the message, made when it has none. nullptr when the list is full.
TakenMessage* Take(long offset, std::int32_t number) {
  ScanJournal& j = J();
  if (TakenMessage* t = Taken(offset, number)) return t;
  if (j.taken_count == kMostTaken) return nullptr;
  TakenMessage& t = j.taken[j.taken_count++];
  t = TakenMessage{};
  t.offset = offset;
  t.number = number;
  return &t;
}

void Forget(long offset, std::int32_t number) {
  ScanJournal& j = J();
  int kept = 0;
  for (int i = 0; i < j.taken_count; ++i) {
    if (j.taken[i].offset == offset && j.taken[i].number == number) continue;
    j.taken[kept++] = j.taken[i];
  }
  j.taken_count = kept;
}

// The checksum of n bytes of the file from offset; false when they cannot be read.
bool SumAt(frame::DosFile& file, long offset, long n, std::uint64_t* sum) {
  if (frame::DosSeek(file, offset, SEEK_SET) != offset) return false;
  unsigned char chunk[kSumChunk];
  std::uint64_t h = kFnvOffset;
  while (n > 0) {
    std::size_t take = n < static_cast<long>(kSumChunk) ? static_cast<std::size_t>(n) : kSumChunk;
    if (frame::DosRead(file, chunk, take) != static_cast<long>(take)) return false;
    for (std::size_t i = 0; i < take; ++i) h = (h ^ chunk[i]) * kFnvPrime;
    n -= static_cast<long>(take);
  }
  *sum = h;
  return true;
}

// A posting that the journal records: made, not made (and undone), or
// neither (the base changed). Returns 1 made, 0 not made, -1 refused (logged).
int FinishPosting(const ScanStep& s) {
  const char* index_name = J().index_name;
  frame::DosFile base, index;
  if (frame::DosOpen(frame::g_config.MessageBase, frame::kReadWrite, frame::kBinary, frame::kShareDenyNone, &base) != 0) {
    frame::LogError(frame::Msg(frame::kMsgNoBase), frame::g_config.MessageBase);
    return -1;
  }
  if (frame::DosOpen(index_name, frame::kReadWrite, frame::kBinary, frame::kShareDenyNone, &index) != 0) {
    frame::LogError(frame::Msg(frame::kMsgNoIndex), index_name);
    return -1;
  }
  long base_length = frame::DosLength(base);
  long index_length = frame::DosLength(index);
  unsigned char header[kBlock];
  if (base_length < static_cast<long>(kBlock) || index_length < 0 || frame::DosSeek(base, 0, SEEK_SET) != 0 ||
      frame::DosRead(base, header, kBlock) != static_cast<long>(kBlock)) {
    frame::LogError(frame::Msg(frame::kMsgNoBase), frame::g_config.MessageBase);
    return -1;
  }
  std::uint64_t sum = 0;
  bool message = base_length >= s.base_length + s.message_length &&
                 SumAt(base, s.base_length, s.message_length, &sum) && sum == s.message_sum;
  bool record = index_length >= s.index_length + static_cast<long>(kIndexRecord) &&
                SumAt(index, s.index_length, static_cast<long>(kIndexRecord), &sum) && sum == s.record_sum;
  bool counted = MbfToInt(header + kBaseHighest) != s.highest;
  bool appended_exactly = base_length == s.base_length + s.message_length &&
                          index_length == s.index_length + static_cast<long>(kIndexRecord);
  if (message && record && counted) return 1;
  if (message && record && appended_exactly) {
    // Whole but not counted: the base header counts it now.
    IntToMbf(s.highest + 1, header + kBaseHighest);
    IntToMbf(s.count + 1, header + kBaseCount);
    if (frame::DosSeek(base, 0, SEEK_SET) != 0 || frame::DosWrite(base, header, kBlock) != static_cast<long>(kBlock) ||
        frame::DosSync(base) != 0) {
      frame::LogError(frame::Msg(frame::kMsgNoBase), frame::g_config.MessageBase);
      return -1;
    }
    return 1;
  }
  // Rolled back only while each file ends with what the posting appended (or
  // where it began): the board appended nothing after it.
  bool base_ours = base_length == s.base_length || (message && base_length == s.base_length + s.message_length);
  bool index_ours = index_length == s.index_length ||
                    (record && index_length == s.index_length + static_cast<long>(kIndexRecord));
  if (!counted && base_ours && index_ours) {
    if ((index_length != s.index_length &&
         (frame::DosTruncate(index, s.index_length) != 0 || frame::DosSync(index) != 0))) {
      frame::LogError(frame::Msg(frame::kMsgNoIndex), index_name);
      return -1;
    }
    if (base_length != s.base_length && (frame::DosTruncate(base, s.base_length) != 0 || frame::DosSync(base) != 0)) {
      frame::LogError(frame::Msg(frame::kMsgNoBase), frame::g_config.MessageBase);
      return -1;
    }
    return 0;
  }
  frame::LogError(Text(kJournalBaseChanged), J().path);
  return -1;
}

// Makes the recorded retirement again: the header flag, then the index record.
int FinishRetirement(const ScanStep& s) {
  frame::DosFile base;
  if (frame::DosOpen(frame::g_config.MessageBase, frame::kReadWrite, frame::kBinary, frame::kShareDenyNone, &base) != 0) {
    frame::LogError(frame::Msg(frame::kMsgNoBase), frame::g_config.MessageBase);
    return -1;
  }
  unsigned char lowest[4] = {};
  unsigned char header[kBlock];
  if (frame::DosSeek(base, kBaseLowest, SEEK_SET) != kBaseLowest || frame::DosRead(base, lowest, 4) != 4) {
    frame::LogError(frame::Msg(frame::kMsgNoBase), frame::g_config.MessageBase);
    return -1;
  }
  // A header that is no longer that message's (the base was rebuilt) is left alone.
  if (frame::DosSeek(base, s.offset, SEEK_SET) != s.offset || frame::DosRead(base, header, kBlock) != static_cast<long>(kBlock) ||
      MbfToInt(header + kHdrNumber) != s.number) {
    return 0;
  }
  if (header[kHdrActive] != kRetired) {
    header[kHdrActive] = kRetired;
    if (frame::DosSeek(base, s.offset, SEEK_SET) != s.offset ||
        frame::DosWrite(base, header, kBlock) != static_cast<long>(kBlock) || frame::DosSync(base) != 0) {
      frame::LogError(frame::Msg(frame::kMsgNoBase), frame::g_config.MessageBase);
      return -1;
    }
  }
  g_lowest = MbfToInt(lowest);
  return RetireIndexEntry(header);
}

// Reads the journal an earlier scan left and finishes its step. Returns 0 or -1 (logged).
int Recover() {
  ScanJournal& j = J();
  frame::DosFile file;
  if (frame::DosOpen(j.path, frame::kRead, frame::kBinary, frame::kShareDenyNone, &file) != 0) {
    frame::LogError(Text(kJournalUnreadable), j.path);
    return -1;
  }
  std::string text(kJournalText, '\0');
  long got = frame::DosRead(file, text.data(), text.size());
  frame::DosClose(file);
  if (got < 0) {
    frame::LogError(Text(kJournalUnreadable), j.path);
    return -1;
  }
  text.resize(static_cast<std::size_t>(got));
  std::string base, index;
  int read = Parse(text, &base, &index);
  if (read < 0) {
    frame::LogError(Text(kJournalUnreadable), j.path);
    return -1;
  }
  if (read == 0) {
    // Cut short while written, before the step it was to record began. The
    // taken list of that text is lost with it only when the first text of
    // the journal was cut: nothing had been taken then.
    j.taken_count = 0;
    j.step = ScanStep{};
    return 0;
  }
  if (base != frame::g_config.MessageBase || index != j.index_name) {
    frame::LogError(Text(kJournalOtherBase), j.path, frame::g_config.MessageBase);
    return -1;
  }
  ScanStep step = j.step;
  if (step.kind == kStepPost) {
    int made = FinishPosting(step);
    if (made < 0) return -1;
    TakenMessage* t = Take(step.offset, step.number);
    if (t == nullptr) {
      frame::LogError(Text(kJournalFull), j.path);
      return -1;
    }
    int handled = made == 1 ? step.line : step.line - 1;
    if (t->handled < handled) t->handled = handled;
  } else if (step.kind == kStepRetire) {
    if (FinishRetirement(step) != 0) return -1;
    Forget(step.offset, step.number);
  }
  j.step = ScanStep{};
  return 0;
}

}  // namespace

std::uint64_t JournalSum(const void* data, std::size_t n) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  std::uint64_t h = kFnvOffset;
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * kFnvPrime;
  return h;
}

int BeginScanJournal() {
  ScanJournal& j = J();
  j = ScanJournal{};
  IndexFileName(j.index_name);
  int n = std::snprintf(j.path, sizeof j.path, "%s%s", frame::g_config.TempFile1, kScanJournalSuffix);
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof j.path) {
    frame::LogError(Text(kJournalCannotWrite), j.path);
    return -1;
  }
  bool existed = frame::DosAccess(j.path, frame::kExists) == 0;
  if (existed && Recover() != 0) return -1;
  if (frame::DosOpen(j.path, frame::kReadWrite, frame::kBinary | frame::kCreate, frame::kShareDenyNone, &g_file) != 0) {
    frame::LogError(Text(kJournalCannotWrite), j.path);
    return -1;
  }
  if (Write() != 0) return -1;
  // A new journal's name is on the disk before any step relies on it.
  if (!existed && frame::DosSyncDir(j.path) != 0) {
    frame::LogError(Text(kJournalCannotWrite), j.path);
    return -1;
  }
  j.active = true;
  return 0;
}

int JournalPosting(const ScanStep& posting) {
  ScanJournal& j = J();
  j.step = posting;
  j.step.kind = kStepPost;
  j.step.offset = j.current_offset;
  j.step.number = j.current_number;
  j.step.line = j.current_line;
  return Write();
}

int JournalRetirement(long offset, std::int32_t number) {
  ScanJournal& j = J();
  Forget(offset, number);
  j.step = ScanStep{};
  j.step.kind = kStepRetire;
  j.step.offset = offset;
  j.step.number = number;
  return Write();
}

int JournalDeferral(long offset, std::int32_t number, int handled, bool copy_due) {
  TakenMessage* t = Take(offset, number);
  if (t == nullptr) {
    frame::LogError(Text(kJournalFull), J().path);
    return -1;
  }
  t->handled = handled;
  t->copy_due = copy_due;
  t->seen = true;
  // The step under way stays recorded: a posting that failed and was taken
  // back is found not made, one that was made is found made.
  return Write();
}

TakenMessage* FindTaken(long offset, std::int32_t number) {
  TakenMessage* t = Taken(offset, number);
  if (t != nullptr) t->seen = true;
  return t;
}

int EndScanJournal(bool walked_to_end, bool stopped) {
  ScanJournal& j = J();
  if (!j.active) return 0;
  j.active = false;
  // A step that a fault stopped stays recorded for the next scan.
  if (stopped) {
    int status = Write();
    frame::DosClose(g_file);
    return status;
  }
  if (walked_to_end) {
    int kept = 0;
    for (int i = 0; i < j.taken_count; ++i) {
      if (j.taken[i].seen) j.taken[kept++] = j.taken[i];
    }
    j.taken_count = kept;
  }
  if (j.taken_count == 0) {
    frame::DosClose(g_file);
    if (frame::DosDelete(j.path) != 0) {
      frame::LogError(Text(kJournalCannotWrite), j.path);
      return -1;
    }
    return 0;
  }
  j.step = ScanStep{};
  int status = Write();
  frame::DosClose(g_file);
  return status;
}

}  // namespace msgbase
