// Read-only listing of a message base: walks the headers from offset 128 by
// their block counts and decodes one message's body for display.
#include "msgbase/listing.h"

#include <cstdio>
#include <cstring>

#include "msgbase/mbf.h"

namespace msgbase {

namespace {

// Bytes of the base read at a time by a walk.
constexpr std::size_t kReadAhead = 65536;

// The largest message number or count that a base header holds: what a
// signed 32-bit integer holds, as numbers are read.
constexpr double kLargestNumber = 2147483647.0;

// Copies a fixed-width header field and removes the spaces that pad it.
void CopyField(const unsigned char* field, std::size_t width, char* out) {
  // out must have room for width + 1 bytes; the ListedMessage arrays are declared one longer than
  // their fields for this.
  std::memcpy(out, field, width);
  out[width] = '\0';
  // NUL padding is cut as well as spaces, working back from the end, so blanks inside the field
  // stay.
  for (std::size_t i = width; i > 0 && (out[i - 1] == ' ' || out[i - 1] == '\0'); --i)
    out[i - 1] = '\0';
}

void ParseHeader(const unsigned char* h, long offset, ListedMessage* m) {
  m->offset = offset;
  m->number = MbfToInt(h + kHdrNumber);
  // The floor of 1 keeps NextMessage moving: with 0 blocks its offset would stay on this header
  // and a walk would never end.
  m->blocks = h[kHdrBlocks] == 0 ? 1 : h[kHdrBlocks];
  CopyField(h + kHdrDate, sizeof m->date - 1, m->date);
  CopyField(h + kHdrTime, sizeof m->time - 1, m->time);
  CopyField(h + kHdrTo, kNameField, m->to);
  CopyField(h + kHdrFrom, kNameField, m->from);
  CopyField(h + kHdrSubject, kNameField, m->subject);
  m->retired = h[kHdrActive] == kRetired;
}

}  // namespace

std::string BodyText(const char* body, std::size_t n) {
  while (n > 0 && body[n - 1] == ' ') --n;
  std::string text(body, n);
  // The cast matters where char is signed: byte 227 would then read as -29 and never match
  // kLineSeparator.
  for (char& c : text)
    if (static_cast<unsigned char>(c) == kLineSeparator) c = '\n';
  return text;
}

int ExamineBase(const char* path, long* length, long* count) {
  BaseWalk walk;
  *length = 0;
  *count = 0;
  if (frame::DosOpen(path, frame::kRead, frame::kBinary, frame::kShareDenyNone, &walk.file) != 0)
    return kListingUnreadable;
  *length = frame::DosLength(walk.file);
  if (*length < 0) return kListingUnreadable;
  if (*length < static_cast<long>(kBlock)) return kShapeCut;
  if (frame::DosRead(walk.file, walk.base_header, kBlock) != static_cast<long>(kBlock)) return kListingUnreadable;
  for (int field : {kBaseHighest, kBaseLowest, kBaseCount}) {
    double value = MbfToDouble(walk.base_header + field);
    // The range is tested first, so the conversion to long only sees values that fit; converting
    // back then exposes a fraction, as 2.5 returns as 2.
    if (!(value >= 0 && value <= kLargestNumber) || value != static_cast<double>(static_cast<long>(value)))
      return kShapeNoNumbers;
  }
  *count = static_cast<long>(MbfToDouble(walk.base_header + kBaseCount));
  // Whole blocks behind the base header: a file of 1280 bytes has (1280 - 128) / 128 = 9, so a
  // count of 9 passes and 10 is too high.
  long blocks = (*length - static_cast<long>(kBlock)) / static_cast<long>(kBlock);
  return *count > blocks ? kShapeCountTooHigh : kShapeBase;
}

int OpenBaseWalk(const char* path, BaseWalk* walk) {
  if (frame::DosOpen(path, frame::kRead, frame::kBinary, frame::kShareDenyNone, &walk->file) != 0)
    return kListingUnreadable;
  walk->length = frame::DosLength(walk->file);
  if (frame::DosRead(walk->file, walk->base_header, kBlock) != static_cast<long>(kBlock))
    return kListingUnreadable;
  walk->offset = static_cast<long>(kBlock);
  return kListingOk;
}

int NextMessage(BaseWalk& walk, unsigned char* header, ListedMessage* m) {
  long held = static_cast<long>(walk.ahead.size());
  long from = walk.offset - walk.ahead_start;
  // Refills unless the whole header lies in the buffer. With 65536 bytes held, a header at 65408
  // still fits, while one at 65409 or beyond starts a new read at its own offset. The first call
  // always reads, as the buffer starts empty.
  if (from < 0 || from + static_cast<long>(kBlock) > held) {
    walk.ahead.resize(kReadAhead);
    long got = -1;
    if (frame::DosSeek(walk.file, walk.offset, SEEK_SET) == walk.offset)
      got = frame::DosRead(walk.file, walk.ahead.data(), kReadAhead);
    if (got < 0) return -1;
    // Shrinking to the bytes really read keeps the next call from taking the unfilled tail for
    // headers.
    walk.ahead.resize(static_cast<std::size_t>(got));
    walk.ahead_start = walk.offset;
    from = 0;
    if (got < static_cast<long>(kBlock)) return 0;
  }
  std::memcpy(header, walk.ahead.data() + from, kBlock);
  ParseHeader(header, walk.offset, m);
  // The count includes the header's own block: a header at 128 with 5 blocks puts the next one at
  // 128 + 640 = 768.
  walk.offset += static_cast<long>(m->blocks) * static_cast<long>(kBlock);
  return 1;
}

int ListMessages(const char* path, std::vector<ListedMessage>* messages) {
  messages->clear();
  BaseWalk walk;
  if (OpenBaseWalk(path, &walk) != kListingOk) return kListingUnreadable;
  unsigned char header[kBlock];
  for (;;) {
    ListedMessage m;
    int read = NextMessage(walk, header, &m);
    // Messages gathered before the error stay in the vector.
    if (read < 0) return kListingUnreadable;
    if (read == 0) return kListingOk;
    messages->push_back(m);
  }
}

int ReadMessage(const char* path, std::int32_t number, ListedMessage* message, std::string* text) {
  text->clear();
  BaseWalk walk;
  if (OpenBaseWalk(path, &walk) != kListingOk) return kListingUnreadable;
  unsigned char header[kBlock];
  // Each pass overwrites *message, so after kListingNoMessage it holds the last header read, not a
  // match.
  do {
    int read = NextMessage(walk, header, message);
    if (read < 0) return kListingUnreadable;
    if (read == 0) return kListingNoMessage;
  } while (message->number != number);
  // The stored length is not capped at kMessageText: 255 blocks give 254 x 128 = 32512 bytes.
  std::size_t length = StoredBodyLength(header);
  std::string body(length, ' ');
  // Taken from the message, since NextMessage has already moved walk.offset on to the following
  // header.
  long body_at = message->offset + static_cast<long>(kBlock);
  long got = 0;
  if (length > 0) {
    got = frame::DosSeek(walk.file, body_at, SEEK_SET) == body_at ? frame::DosRead(walk.file, body.data(), length) : -1;
  }
  if (got < 0) return kListingUnreadable;
  *text = BodyText(body.data(), static_cast<std::size_t>(got));
  return kListingOk;
}

}  // namespace msgbase
