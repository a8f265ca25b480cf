// Posting a message: PostMessage builds everything that one new message
// writes (its header and body blocks, its index record, the base header that
// counts it), then, under locks, appends the index record, then the message,
// and rewrites the base header last.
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

// The message as the caller gives it.
struct Letter {
  unsigned char status;
  unsigned char status2;
  const char* sender;
  const char* recipient;
  const char* subject;
  const char* text;
};

// What a posting writes, all built before the first write: the message (its
// header block, then its body blocks), its index record and the base header
// that counts it.
struct Posting {
  std::unique_ptr<unsigned char[]> blocks;  // kBlock + kPostingBuffer bytes
  std::size_t message_length = 0;           // bytes of blocks that the message takes
  unsigned char record[kIndexRecord] = {};  // its offset is filled in at the append
  unsigned char old_header[kBlock] = {};    // the base header as read
  unsigned char new_header[kBlock] = {};    // the base header counting the message
  std::int32_t highest_before = 0;          // the numbers that old_header holds
  std::int32_t count_before = 0;
};

// Wrapping addition: a damaged header must not make the arithmetic undefined.
std::int32_t PlusOne(std::int32_t n) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(n) + 1u);
}

// Fills the message's header block and body blocks, and the index record but
// for its offset, numbering the message after the highest of old_header.
void BuildMessage(const Letter& letter, Posting* p) {
  unsigned char* header = p->blocks.get();
  std::memset(header, ' ', kBlock);
  header[kHdrStatus] = letter.status;
  PutField(header + kHdrTo, letter.recipient);
  PutField(header + kHdrFrom, letter.sender);
  PutField(header + kHdrSubject, letter.subject);
  header[kHdrActive] = kActive;
  header[kHdrStatus2] = letter.status2;
  StampDateTime(header, p->record, frame::DosTime());
  int block_count = TextToBlocks(letter.text, header + kBlock);
  header[kHdrBlocks] = static_cast<unsigned char>(block_count);
  p->message_length = static_cast<std::size_t>(block_count) * kBlock;
  p->highest_before = MbfToInt(p->old_header + kBaseHighest);
  p->count_before = MbfToInt(p->old_header + kBaseCount);
  std::int32_t number = PlusOne(p->highest_before);
  IntToMbf(number, header + kHdrNumber);
  std::memset(header + kHdrSecond, 0, 4);

  PutInt32(p->record + kIdxNumber, number);
  PutField(p->record + kIdxTo, letter.recipient);
  PutField(p->record + kIdxFrom, letter.sender);
  p->record[kIdxStatus] = letter.status;

  std::memcpy(p->new_header, p->old_header, kBlock);
  IntToMbf(number, p->new_header + kBaseHighest);
  IntToMbf(MbfToInt(p->old_header + kBaseLowest), p->new_header + kBaseLowest);
  IntToMbf(PlusOne(p->count_before), p->new_header + kBaseCount);
}

// The base and its index, opened for the posting.
struct PostFiles {
  const char* base_path = nullptr;
  char index_name[kIndexName] = {};
  frame::DosFile base;
  frame::DosFile index;
};

// Opens the base at base_path and its index (named after the base). Returns
// 0, or -1 when one cannot be opened (logged).
int OpenForPosting(const char* base_path, PostFiles* files) {
  files->base_path = base_path;
  IndexFileName(files->index_name);
  if (frame::DosOpen(base_path, frame::kReadWrite, frame::kBinary, frame::kShareDenyNone, &files->base) != 0) {
    frame::LogError(frame::Msg(frame::kMsgNoBase), base_path);
    return -1;
  }
  if (frame::DosOpen(files->index_name, frame::kReadWrite, frame::kBinary, frame::kShareDenyNone, &files->index) != 0) {
    frame::LogError(frame::Msg(frame::kMsgNoIndex), files->index_name);
    return -1;
  }
  return 0;
}

// A scan records the posting before it starts, so that its next run can tell
// it made, roll it back or finish it. Returns the journal's status.
int JournalThePosting(const Posting& p, const Rollback& r) {
  ScanStep posting;
  posting.base_length = r.base_length;
  posting.message_length = static_cast<long>(p.message_length);
  posting.message_sum = JournalSum(p.blocks.get(), p.message_length);
  posting.index_length = r.index_length;
  posting.record_sum = JournalSum(p.record, kIndexRecord);
  posting.highest = p.highest_before;
  posting.count = p.count_before;
  return JournalPosting(posting);
}

// Writes the index record, then the message, then the base header, each
// flushed before the next: a cut then leaves at most the record of an
// uncounted message, or that message too, as a kill there would; and the
// header is on the disk before anything later in the base (a retirement, the
// next posting) can be, so that no later change outlives the count. Returns 0,
// or -1 with both files cut back to their lengths before (logged).
int WriteInOrder(PostFiles& f, const Posting& p, const Rollback& rollback) {
  if (!WriteAt(f.index, rollback.index_length, p.record, kIndexRecord) || frame::DosSync(f.index) != 0) {
    frame::LogError(frame::Msg(frame::kMsgNoIndex), f.index_name);
    return Abandon(rollback);
  }
  if (!WriteAt(f.base, rollback.base_length, p.blocks.get(), p.message_length) || frame::DosSync(f.base) != 0) {
    frame::LogError(frame::Msg(frame::kMsgNoBase), f.base_path);
    return Abandon(rollback);
  }
  if (!WriteAt(f.base, 0, p.new_header, kBlock) || frame::DosSync(f.base) != 0) {
    // A short write may have changed part of the old header: put it back.
    WriteAt(f.base, 0, p.old_header, kBlock);
    frame::LogError(frame::Msg(frame::kMsgNoBase), f.base_path);
    return Abandon(rollback);
  }
  return 0;
}

// Appends the built posting at the ends of both files: records in the journal
// first when a scan keeps one, then writes in order. Returns 0 or -1 (logged).
int AppendInOrder(PostFiles& f, Posting& p) {
  long index_end = frame::DosSeek(f.index, 0, SEEK_END);
  if (index_end < 0) {
    frame::LogError(kBaseFull);
    return -1;
  }
  long base_end = frame::DosSeek(f.base, 0, SEEK_END);
  if (base_end < 0) {
    frame::LogError(frame::Msg(frame::kMsgNoBase), f.base_path);
    return -1;
  }
  Rollback rollback{&f.base, &f.index, base_end, index_end};
  PutInt32(p.record + kIdxOffset, static_cast<std::int32_t>(base_end));
  if (g_scan_journal.active && JournalThePosting(p, rollback) != 0) return -1;
  return WriteInOrder(f, p, rollback);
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
  PostFiles files;
  if (OpenForPosting(base_path, &files) != 0) return -1;
  Posting posting;
  // The message's header and its body blocks, written by one call.
  posting.blocks.reset(new (std::nothrow) unsigned char[kBlock + kPostingBuffer]());
  if (!posting.blocks) {
    frame::LogError(frame::Msg(frame::kMsgNoMemory), static_cast<int>(kBlock + kPostingBuffer));
    return -1;
  }
  // The locks are what keeps the board out; the posting goes on without them.
  frame::DosLock(files.base, 0, frame::DosLength(files.base));
  frame::DosLock(files.index, 0, frame::DosLength(files.index));
  // Without a whole base header the appended message would be overwritten by it.
  if (frame::DosSeek(files.base, 0, SEEK_SET) != 0 ||
      frame::DosRead(files.base, posting.old_header, kBlock) != static_cast<long>(kBlock)) {
    frame::LogError(frame::Msg(frame::kMsgNoBase), base_path);
    return -1;
  }
  BuildMessage({status, status2, sender, recipient, subject, text}, &posting);
  if (AppendInOrder(files, posting) != 0) return -1;
  frame::DosClose(files.index);
  frame::DosClose(files.base);
  ++g_posted;
  return 0;
}

}  // namespace msgbase
