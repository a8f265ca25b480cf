// The message scan: ScanMessages walks the base from the first header to the
// end, hands every active message addressed to ToField to request processing
// and retires it in its header and its index record (RetireIndexEntry).
// The walk reads ahead in large pieces and keeps the logical position itself,
// so that the header rewrite lands exactly where the header was read.
#include "msgbase/scan.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "frame/catalogue.h"
#include "frame/config.h"
#include "frame/console.h"
#include "frame/dos.h"
#include "frame/log.h"
#include "msgbase/formats.h"
#include "msgbase/mbf.h"
#include "requests/debug_copy.h"
#include "requests/process.h"

namespace msgbase {

long g_lowest;

namespace {

// Read-ahead of the walk: holds a header and the largest body (255 blocks in
// all, 32,640 bytes) in one piece, and a run of small messages.
constexpr std::size_t kReadAhead = 65536;

// The walk's view of the base: the read-ahead holds the bytes of the file
// from `start` on, `used` of them already walked past.
struct Walk {
  frame::DosFile* base;
  unsigned char* ahead;
  long start = 0;
  std::size_t length = 0;
  std::size_t used = 0;
  bool failed = false;  // the last refill's read failed

  long Position() const { return start + static_cast<long>(used); }
};

// Makes sure that n bytes from the logical position lie in the read-ahead,
// reading afresh from the file at that position when they do not. Returns
// false when the file holds fewer bytes there (or the read failed).
bool Ensure(Walk& w, std::size_t n) {
  if (w.length - w.used >= n) return true;
  w.start = w.Position();
  w.used = 0;
  w.length = 0;
  w.failed = false;
  long got = -1;
  if (frame::DosSeek(*w.base, w.start, SEEK_SET) == w.start) got = frame::DosRead(*w.base, w.ahead, kReadAhead);
  if (got < 0) {
    w.failed = true;
    return false;
  }
  w.length = static_cast<std::size_t>(got);
  return w.length >= n;
}

// Moves the logical position n bytes on, past the read-ahead if need be.
void Skip(Walk& w, std::size_t n) {
  if (w.length - w.used >= n) {
    w.used += n;
    return;
  }
  w.start = w.Position() + static_cast<long>(n);
  w.used = 0;
  w.length = 0;
}

// Reads the processed part of a body at offset into body; whatever the file
// does not hold reads as zero bytes, as does the rest of the buffer.
void ReadBody(frame::DosFile& base, long offset, std::size_t length, unsigned char* body) {
  long got = 0;
  if (length > 0 && frame::DosSeek(base, offset, SEEK_SET) == offset) got = frame::DosRead(base, body, length);
  if (got < 0) got = 0;
  std::memset(body + got, 0, kMessageText - static_cast<std::size_t>(got));
}

// Processes and retires the selected message whose header was read at offset p.
// Returns 0, or -1 when its header could not be written back (logged).
int HandleMessage(frame::DosFile& base, long p, unsigned char* header, unsigned char* body) {
  long body_at = p + static_cast<long>(kBlock);
  ReadBody(base, body_at, BodyLength(header), body);
  requests::g_request_failed = false;
  requests::ProcessRequest(header, body);

  header[kHdrActive] = kRetired;
  if (frame::DosSeek(base, p, SEEK_SET) != p || frame::DosWrite(base, header, kBlock) != static_cast<long>(kBlock)) {
    frame::LogError(frame::Msg(28), frame::g_config.MessageBase);
    return -1;
  }
  RetireIndexEntry(header);

  // Request processing may have changed the buffer: the copy shows the body as stored.
  ReadBody(base, body_at, BodyLength(header), body);
  if (frame::DebugOn() || requests::g_request_failed) requests::DumpDebugMessage(body, BodyLength(header));
  return 0;
}

int WalkMessages(frame::DosFile& base) {
  std::size_t n = std::strlen(frame::g_config.ToField);
  std::unique_ptr<unsigned char[]> body(new (std::nothrow) unsigned char[kMessageText]);
  if (!body) {
    frame::LogError(frame::Msg(31), static_cast<int>(kMessageText));
    return -1;
  }
  std::unique_ptr<unsigned char[]> ahead(new (std::nothrow) unsigned char[kReadAhead]);
  if (!ahead) {
    frame::LogError(frame::Msg(31), static_cast<int>(kReadAhead));
    return -1;
  }
  Walk w{&base, ahead.get()};
  w.start = static_cast<long>(kBlock);
  // The end of the base when the walk starts. Postings append behind it; a
  // base cut short there (a partial header or body) would put what they
  // append out of step with the walk, so the walk goes past that end only
  // from a message that ends exactly there.
  const long initial_end = frame::DosLength(base);
  for (;;) {
    // A trailing piece shorter than a header ends the walk like the file's end.
    if (!Ensure(w, kBlock)) return w.failed ? -1 : 0;
    const unsigned char* stored = w.ahead + w.used;
    long p = w.Position();
    if (p < initial_end && p + static_cast<long>(kBlock) > initial_end) return 0;
    std::size_t stored_body = StoredBodyLength(stored);
    bool overruns = p < initial_end && p + static_cast<long>(kBlock + stored_body) > initial_end;
    bool selected = std::memcmp(stored + kHdrTo, frame::g_config.ToField, n) == 0 &&
                    stored[kHdrActive] != kRetired;
    if (!selected) {
      if (overruns) return 0;
      Skip(w, kBlock + stored_body);
      continue;
    }
    unsigned char header[kBlock];
    std::memcpy(header, stored, kBlock);
    if (HandleMessage(base, p, header, body.get()) != 0) return -1;
    if (overruns) return 0;
    // Processing may have appended to the file or changed it: read afresh.
    w.start = p + static_cast<long>(kBlock + stored_body);
    w.used = 0;
    w.length = 0;
  }
}

}  // namespace

int ScanMessages() {
  const char* path = frame::g_config.MessageBase;
  frame::DosFile base;
  if (frame::DosOpen(path, frame::kReadWrite, frame::kBinary, frame::kShareDenyNone, &base) != 0) {
    frame::LogError(frame::Msg(28), path);
    return -1;
  }
  unsigned char lowest[4] = {};
  if (frame::DosSeek(base, kBaseLowest, SEEK_SET) == kBaseLowest) frame::DosRead(base, lowest, sizeof lowest);
  g_lowest = MbfToInt(lowest);

  frame::ConsolePrintf(frame::Msg(29), path);
  frame::LogUsage(frame::Msg(30), path);
  int result = WalkMessages(base);
  frame::ConsolePuts("\n");
  frame::DosClose(base);
  return result;
}

int RetireIndexEntry(const unsigned char* header) {
  long long number = MbfToInt(header + kHdrNumber);
  IndexFileName();
  frame::DosFile index;
  if (frame::DosOpen(g_index_name, frame::kReadWrite, frame::kBinary, frame::kShareDenyNone, &index) != 0) {
    frame::LogError(frame::Msg(39), g_index_name);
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
    frame::LogError(frame::Msg(39), g_index_name);
    return -1;
  }
  // A record that names another message is left alone: in an index cut short
  // inside a record, the bytes there belong partly to the record that a
  // posting appended behind the cut.
  if (at + kIdxNumber + 4 <= length) {
    if (frame::DosRead(index, field + 4, kIdxNumber) != kIdxNumber) {
      frame::LogError(frame::Msg(39), g_index_name);
      return -1;
    }
    if (GetInt32(field + kIdxNumber) != number) return 0;
  }
  // The stored offset becomes negative; one that is negative already stays so.
  std::int32_t value = GetInt32(field);
  if (value > 0) PutInt32(field, -value);
  if (frame::DosSeek(index, offset, SEEK_SET) != offset || frame::DosWrite(index, field, 4) != 4 ||
      frame::DosClose(index) != 0) {
    frame::LogError(frame::Msg(39), g_index_name);
    return -1;
  }
  return 0;
}

}  // namespace msgbase
