// The walk over the message base: from the first header to the end, it stops
// at every active message addressed to ToField, and retires such a message in
// its header and its index record (RetireIndexEntry) once it has been handled,
// each flushed before the next step: a cut leaves a retirement whole, not yet
// made, or in the header alone, never in the index alone.
// The walk reads ahead in large pieces and keeps the logical position itself,
// so that the header rewrite lands exactly where the header was read.
#include "msgbase/scan.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "frame/catalogue.h"
#include "frame/config.h"
#include "frame/dos.h"
#include "frame/log.h"
#include "msgbase/formats.h"
#include "msgbase/listing.h"
#include "msgbase/mbf.h"
#include "msgbase/scan_journal.h"
#include "msgbase/texts.h"

namespace msgbase {

long g_lowest;

namespace {

// Makes sure that n bytes from the logical position lie in the read-ahead,
// reading afresh from the file at that position when they do not. Returns
// false when the file holds fewer bytes there (or the read failed). While
// the walk goes on from its own last read, it reads on from where the file
// stands, as a plain read of the base does: the bytes not walked past yet
// move to the front, or the rest of a message that ran past the read-ahead
// is read and passed over; only a longer jump needs a seek.
bool Ensure(ScanWalk& w, std::size_t n) {
  if (w.length - w.used >= n) return true;
  long at = w.Position();
  bool in_step = w.file_at >= 0;
  std::size_t kept = 0;  // bytes from `at` on already in the read-ahead
  std::size_t passed = 0;  // bytes before `at` that the read takes in
  if (in_step && at <= w.file_at && w.file_at == w.start + static_cast<long>(w.length) && at >= w.start) {
    kept = static_cast<std::size_t>(w.file_at - at);
    std::memmove(w.ahead.get(), w.ahead.get() + w.used, kept);
  } else if (in_step && at - w.file_at < static_cast<long>(kReadAhead - n)) {
    passed = static_cast<std::size_t>(at - w.file_at);
  } else {
    in_step = false;
  }
  w.start = at - static_cast<long>(passed);
  w.used = passed;
  w.length = kept;
  w.failed = false;
  long got = -1;
  if (in_step || frame::DosSeek(w.base, w.start, SEEK_SET) == w.start) {
    got = frame::DosRead(w.base, w.ahead.get() + kept, kReadAhead - kept);
  }
  if (got < 0) {
    w.failed = true;
    w.start = at;
    w.used = 0;
    w.length = 0;
    w.file_at = -1;
    return false;
  }
  w.length = kept + static_cast<std::size_t>(got);
  w.file_at = w.start + static_cast<long>(w.length);
  if (w.length < w.used) {  // the file ends before `at`
    w.start = at;
    w.used = 0;
    w.length = 0;
    return false;
  }
  return w.length - w.used >= n;
}

// Moves the logical position n bytes on, past the read-ahead if need be.
void Skip(ScanWalk& w, std::size_t n) {
  if (w.length - w.used >= n) {
    w.used += n;
    return;
  }
  w.start = w.Position() + static_cast<long>(n);
  w.used = 0;
  w.length = 0;
}

}  // namespace

int OpenScan(ScanWalk& walk) {
  const char* path = frame::g_config.MessageBase;
  if (frame::DosOpen(path, frame::kReadWrite, frame::kBinary, frame::kShareDenyNone, &walk.base) != 0) {
    frame::LogError(frame::Msg(frame::kMsgNoBase), path);
    return -1;
  }
  // A file that is no message base (another file named, random bytes) would
  // be walked as one and written into: refused before anything is written.
  long length = 0;
  long count = 0;
  int shape = ExamineBase(path, &length, &count);
  if (shape == kListingUnreadable) {
    frame::LogError(frame::Msg(frame::kMsgNoBase), path);
    return -1;
  }
  if (shape != kShapeBase) {
    frame::LogError(MsgbaseText(kScanNotABase, frame::FrenchCurrent()), path);
    return -1;
  }
  unsigned char lowest[4] = {};
  if (frame::DosSeek(walk.base, kBaseLowest, SEEK_SET) == kBaseLowest) frame::DosRead(walk.base, lowest, sizeof lowest);
  g_lowest = MbfToInt(lowest);
  return 0;
}

int StartWalk(ScanWalk& walk) {
  walk.ahead.reset(new (std::nothrow) unsigned char[kReadAhead]);
  if (!walk.ahead) {
    frame::LogError(frame::Msg(frame::kMsgNoMemory), static_cast<int>(kReadAhead));
    return -1;
  }
  walk.start = static_cast<long>(kBlock);
  walk.used = 0;
  walk.length = 0;
  walk.selected = false;
  walk.file_at = -1;
  // The end of the base when the walk starts. Postings append behind it; a
  // base cut short there (a partial header or body) would put what they
  // append out of step with the walk, so the walk goes past that end only
  // from a message that ends exactly there.
  walk.initial_end = frame::DosLength(walk.base);
  return 0;
}

int NextSelected(ScanWalk& w) {
  if (w.selected) {
    w.selected = false;
    if (w.overruns) return 0;
    // Processing may have appended to the file or changed it: read afresh.
    w.start = w.at + static_cast<long>(kBlock + w.stored_body);
    w.used = 0;
    w.length = 0;
    w.file_at = -1;
  }
  const char* to = frame::g_config.ToField;
  std::size_t n = std::strlen(to);
  for (;;) {
    // A trailing piece shorter than a header ends the walk like the file's end.
    if (!Ensure(w, kBlock)) return w.failed ? -1 : 0;
    const unsigned char* stored = w.ahead.get() + w.used;
    long p = w.Position();
    if (p < w.initial_end && p + static_cast<long>(kBlock) > w.initial_end) return 0;
    std::size_t stored_body = StoredBodyLength(stored);
    bool overruns = p < w.initial_end && p + static_cast<long>(kBlock + stored_body) > w.initial_end;
    // The first byte alone turns most messages away, without a call.
    bool selected = (n == 0 || stored[kHdrTo] == static_cast<unsigned char>(to[0])) &&
                    std::memcmp(stored + kHdrTo, to, n) == 0 && stored[kHdrActive] != kRetired;
    if (!selected) {
      if (overruns) return 0;
      Skip(w, kBlock + stored_body);
      continue;
    }
    std::memcpy(w.header, stored, kBlock);
    w.at = p;
    w.stored_body = stored_body;
    w.overruns = overruns;
    w.selected = true;
    return 1;
  }
}

void ReadSelectedBody(ScanWalk& w, unsigned char* body) {
  long offset = w.at + static_cast<long>(kBlock);
  std::size_t length = BodyLength(w.header);
  long got = 0;
  if (length > 0 && frame::DosSeek(w.base, offset, SEEK_SET) == offset) got = frame::DosRead(w.base, body, length);
  if (got < 0) got = 0;
  std::memset(body + got, 0, kMessageText - static_cast<std::size_t>(got));
}

int RetireSelected(ScanWalk& w) {
  // Recorded first: the next scan makes a retirement that a cut tore.
  if (g_scan_journal.active && JournalRetirement(w.at, MbfToInt(w.header + kHdrNumber)) != 0) return -1;
  unsigned char active = w.header[kHdrActive];
  w.header[kHdrActive] = kRetired;
  if (frame::DosSeek(w.base, w.at, SEEK_SET) != w.at ||
      frame::DosWrite(w.base, w.header, kBlock) != static_cast<long>(kBlock)) {
    frame::LogError(frame::Msg(frame::kMsgNoBase), frame::g_config.MessageBase);
    return -1;
  }
  // A flag that may not be on the disk is taken back, so that the index is
  // never negated for it and the message stays as a failed write leaves it.
  if (frame::DosSync(w.base) != 0) {
    w.header[kHdrActive] = active;
    if (frame::DosSeek(w.base, w.at, SEEK_SET) == w.at) frame::DosWrite(w.base, w.header, kBlock);
    frame::LogError(frame::Msg(frame::kMsgNoBase), frame::g_config.MessageBase);
    return -1;
  }
  return RetireIndexEntry(w.header);
}

int RetireIndexEntry(const unsigned char* header) {
  long long number = MbfToInt(header + kHdrNumber);
  char index_name[kIndexName];
  IndexFileName(index_name);
  frame::DosFile index;
  if (frame::DosOpen(index_name, frame::kReadWrite, frame::kBinary, frame::kShareDenyNone, &index) != 0) {
    frame::LogError(frame::Msg(frame::kMsgNoIndex), index_name);
    return -1;
  }
  // A record outside the index file (a number below the lowest, an index
  // shorter than the base) is left alone.
  long long at = (number - g_lowest) * static_cast<long long>(kIndexRecord);
  long length = frame::DosLength(index);
  if (at < 0 || at + 4 > length) return 0;

  long offset = static_cast<long>(at);
  unsigned char field[kIdxNumber + 4];
  if (frame::DosSeek(index, offset, SEEK_SET) != offset || frame::DosRead(index, field, 4) != 4) {
    frame::LogError(frame::Msg(frame::kMsgNoIndex), index_name);
    return -1;
  }
  // A record that names another message is left alone: in an index cut short
  // inside a record, the bytes there belong partly to the record that a
  // posting appended behind the cut.
  if (at + kIdxNumber + 4 <= length) {
    if (frame::DosRead(index, field + 4, kIdxNumber) != kIdxNumber) {
      frame::LogError(frame::Msg(frame::kMsgNoIndex), index_name);
      return -1;
    }
    if (GetInt32(field + kIdxNumber) != number) return 0;
  }
  // The stored offset becomes negative; one that is negative already stays so.
  // Flushed before the scan goes on: the next scan passes over the message,
  // retired in its header, and would never negate it.
  std::int32_t value = GetInt32(field);
  if (value > 0) PutInt32(field, -value);
  if (frame::DosSeek(index, offset, SEEK_SET) != offset || frame::DosWrite(index, field, 4) != 4 ||
      frame::DosSync(index) != 0 || frame::DosClose(index) != 0) {
    frame::LogError(frame::Msg(frame::kMsgNoIndex), index_name);
    return -1;
  }
  return 0;
}

}  // namespace msgbase
