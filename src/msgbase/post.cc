// Posting a message: PostMessage appends the index record, the header and the
// body blocks of one new message under locks and rewrites the base header last.
// Every write is checked; a failed posting cuts both files back to the lengths
// they had, so the base and the index never keep half a message. Each of the
// three steps is flushed before the next one starts (see "Power cuts" in
// doc/journal.md): the disk writes a file's pages back in any order, and the
// header at the base's start counts what lies at its end.
#include "msgbase/post.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "frame/catalogue.h"
#include "frame/config.h"
#include "frame/dos.h"
#include "frame/log.h"
#include "msgbase/formats.h"
#include "msgbase/mbf.h"
#include "msgbase/scan_journal.h"

namespace msgbase {

long g_posted = 0;

namespace {

// Day number of 31 December 1899 as a Julian Day Number.
constexpr long kDayNumberBase = 2415020L;
// "MM-DD-YYHH:MM" at header offsets 10 to 22.
constexpr std::size_t kStampLength = 13;
// Texts longer than this are cut so that their padded blocks fit the buffer.
constexpr std::size_t kPostedText = kPostingBuffer - 1;

constexpr char kBaseFull[] = "Erreur, base de messages pleine ?\n";

// Writes text left-aligned in a field of kNameField characters, cut to the
// field and padded with spaces, followed by a zero byte, like "%-25.25s".
void PutField(unsigned char* field, const char* text) {
  std::size_t n = std::strlen(text);
  if (n > kNameField) n = kNameField;
  std::memcpy(field, text, n);
  std::memset(field + n, ' ', kNameField - n);
  field[kNameField] = 0;
}

// The lengths of both files when the posting began, to cut them back to.
struct Rollback {
  frame::DosFile* base;
  frame::DosFile* index;
  long base_length;
  long index_length;
};

// Cuts both files back after a failed write and answers -1.
int Abandon(const Rollback& r) {
  frame::DosTruncate(*r.index, r.index_length);
  frame::DosTruncate(*r.base, r.base_length);
  return -1;
}

bool WriteAt(frame::DosFile& file, long offset, const void* data, std::size_t n) {
  if (frame::DosSeek(file, offset, SEEK_SET) != offset) return false;
  return frame::DosWrite(file, data, n) == static_cast<long>(n);
}

}  // namespace

int TextToBlocks(const char* text, unsigned char* buffer) {
  int blocks = 2;
  std::size_t column = 0;
  std::size_t written = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (*p == '\r') continue;
    if (written == kPostedText) break;
    buffer[written++] = *p == '\n' ? kLineSeparator : *p;
    if (++column == kBlock) {
      ++blocks;
      column = 0;
    }
  }
  std::memset(buffer + written, ' ', kBlock - column);
  return blocks;
}

void StampDateTime(unsigned char* header, unsigned char* index_record, std::uint32_t now) {
  frame::DosDateTime t = frame::DosLocalTime(now);
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, "%02d-%02d-%02d%02d:%02d", t.month + 1, t.day,
                t.year % 100, t.hour, t.minute);
  std::memcpy(header + kHdrDate, stamp, kStampLength);
  long day = DayNumber(t.day, t.month + 1, t.year) - kDayNumberBase;
  PutUint16(index_record + kIdxDay, static_cast<std::uint16_t>(day & 0xFFFF));
}

int PostMessage(unsigned char status, unsigned char status2, const char* sender,
                const char* recipient, const char* subject, const char* text,
                const char* base_path) {
  unsigned char header[kBlock];
  std::memset(header, ' ', sizeof header);
  char index_name[kIndexName];
  IndexFileName(index_name);

  frame::DosFile base;
  if (frame::DosOpen(base_path, frame::kReadWrite, frame::kBinary, frame::kShareDenyNone, &base) != 0) {
    frame::LogError(frame::Msg(28), base_path);
    return -1;
  }
  frame::DosFile index;
  if (frame::DosOpen(index_name, frame::kReadWrite, frame::kBinary, frame::kShareDenyNone, &index) != 0) {
    frame::LogError(frame::Msg(39), index_name);
    return -1;
  }
  // The message's header and its body blocks, written by one call.
  std::unique_ptr<unsigned char[]> blocks(new (std::nothrow) unsigned char[kBlock + kPostingBuffer]());
  if (!blocks) {
    frame::LogError(frame::Msg(31), static_cast<int>(kBlock + kPostingBuffer));
    return -1;
  }

  // The locks are what keeps the board out; the posting goes on without them.
  frame::DosLock(base, 0, frame::DosLength(base));
  frame::DosLock(index, 0, frame::DosLength(index));

  // Without a whole base header the appended message would be overwritten by it.
  unsigned char base_header[kBlock];
  if (frame::DosSeek(base, 0, SEEK_SET) != 0 ||
      frame::DosRead(base, base_header, kBlock) != static_cast<long>(kBlock)) {
    frame::LogError(frame::Msg(28), base_path);
    return -1;
  }
  std::int32_t highest = MbfToInt(base_header + kBaseHighest);
  std::int32_t lowest = MbfToInt(base_header + kBaseLowest);
  std::int32_t count = MbfToInt(base_header + kBaseCount);

  unsigned char record[kIndexRecord] = {};
  header[kHdrStatus] = status;
  PutField(header + kHdrTo, recipient);
  PutField(header + kHdrFrom, sender);
  PutField(header + kHdrSubject, subject);
  header[kHdrActive] = kActive;
  header[kHdrStatus2] = status2;
  StampDateTime(header, record, frame::DosTime());
  int block_count = TextToBlocks(text, blocks.get() + kBlock);
  header[kHdrBlocks] = static_cast<unsigned char>(block_count);
  const std::int32_t highest_before = highest;
  const std::int32_t count_before = count;
  // Wrapping additions: a damaged header must not make the arithmetic undefined.
  highest = static_cast<std::int32_t>(static_cast<std::uint32_t>(highest) + 1u);
  count = static_cast<std::int32_t>(static_cast<std::uint32_t>(count) + 1u);
  IntToMbf(highest, header + kHdrNumber);
  std::memset(header + kHdrSecond, 0, 4);

  long index_end = frame::DosSeek(index, 0, SEEK_END);
  if (index_end < 0) {
    frame::LogError(kBaseFull);
    return -1;
  }
  long base_end = frame::DosSeek(base, 0, SEEK_END);
  if (base_end < 0) {
    frame::LogError(frame::Msg(28), base_path);
    return -1;
  }
  Rollback rollback{&base, &index, base_end, index_end};

  PutInt32(record + kIdxOffset, static_cast<std::int32_t>(base_end));
  PutInt32(record + kIdxNumber, highest);
  PutField(record + kIdxTo, recipient);
  PutField(record + kIdxFrom, sender);
  record[kIdxStatus] = status;
  std::size_t message_length = static_cast<std::size_t>(block_count) * kBlock;
  std::memcpy(blocks.get(), header, kBlock);
  // A scan records the posting before it starts, so that its next run can
  // tell it made, roll it back or finish it.
  if (g_scan_journal.active) {
    ScanStep posting;
    posting.base_length = base_end;
    posting.message_length = static_cast<long>(message_length);
    posting.message_sum = JournalSum(blocks.get(), message_length);
    posting.index_length = index_end;
    posting.record_sum = JournalSum(record, kIndexRecord);
    posting.highest = highest_before;
    posting.count = count_before;
    if (JournalPosting(posting) != 0) return -1;
  }

  // The index record on the disk before the message it points to, the message
  // before the header that counts it: a cut then leaves at most the record of
  // an uncounted message, or that message too, as a kill there would.
  if (!WriteAt(index, index_end, record, kIndexRecord) || frame::DosSync(index) != 0) {
    frame::LogError(frame::Msg(39), index_name);
    return Abandon(rollback);
  }
  if (!WriteAt(base, base_end, blocks.get(), message_length) || frame::DosSync(base) != 0) {
    frame::LogError(frame::Msg(28), base_path);
    return Abandon(rollback);
  }

  unsigned char new_header[kBlock];
  std::memcpy(new_header, base_header, kBlock);
  IntToMbf(highest, new_header + kBaseHighest);
  IntToMbf(lowest, new_header + kBaseLowest);
  IntToMbf(count, new_header + kBaseCount);
  // The header on the disk before anything later in the base (a retirement,
  // the next posting) can be, so that no later change outlives the count.
  if (!WriteAt(base, 0, new_header, kBlock) || frame::DosSync(base) != 0) {
    // A short write may have changed part of the old header: put it back.
    WriteAt(base, 0, base_header, kBlock);
    frame::LogError(frame::Msg(28), base_path);
    return Abandon(rollback);
  }

  frame::DosClose(index);
  frame::DosClose(base);
  ++g_posted;
  return 0;
}

}  // namespace msgbase
