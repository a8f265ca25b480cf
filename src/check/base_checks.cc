// Checks of the message base and its index (base header against the messages
// found, block counts, a trailing piece, index records, retire marks, messages
// addressed to ToField in another case) and of the user base (record size,
// the validating user, the senders of pending requests). The base is walked
// one header at a time and the index read in windows: any size, same memory.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "check/checks.h"
#include "check/report.h"
#include "frame/config.h"
#include "frame/dos.h"
#include "frame/text.h"
#include "msgbase/formats.h"
#include "msgbase/listing.h"
#include "msgbase/mbf.h"
#include "requests/user_base.h"

namespace check {

namespace {

// Bytes of the index read at a time (whole records).
constexpr long kIndexWindow = 1024 * static_cast<long>(msgbase::kIndexRecord);
// Senders of pending requests looked up in the user base (each lookup reads
// the whole user base).
constexpr std::size_t kSenders = 64;

// The index file, read through one window.
struct IndexReader {
  char name[msgbase::kIndexName] = {};
  frame::DosFile file;
  bool open = false;
  long length = 0;
  long start = -1;  // offset of the window in the file
  long held = 0;    // bytes in the window
  std::vector<unsigned char> window = std::vector<unsigned char>(static_cast<std::size_t>(kIndexWindow));
};

// The record at offset, or nullptr when the index does not hold it whole.
const unsigned char* IndexRecordAt(IndexReader& index, long long offset) {
  long long size = static_cast<long long>(msgbase::kIndexRecord);
  if (!index.open || offset < 0 || offset + size > index.length) return nullptr;
  if (index.start < 0 || offset < index.start || offset + size > index.start + index.held) {
    long at = static_cast<long>(offset - offset % kIndexWindow);
    if (frame::DosSeek(index.file, at, SEEK_SET) != at) return nullptr;
    long got = frame::DosRead(index.file, index.window.data(), index.window.size());
    if (got < 0) return nullptr;
    index.start = at;
    index.held = got;
    if (offset + size > index.start + index.held) return nullptr;
  }
  return index.window.data() + (offset - index.start);
}

// A sender of a pending request, with the first message from them.
struct Sender {
  std::string name;
  long message;
};

void NoteSender(const msgbase::ListedMessage& m, std::vector<Sender>* senders) {
  char name[msgbase::kNameField + 1];
  frame::CopyText(name, m.from, sizeof name);
  frame::TrimBlanks(name);
  frame::UpperCase(name);
  // The program's own messages are never obeyed: nothing to look up.
  if (std::strcmp(name, frame::g_config.ToField) == 0) return;
  for (const Sender& s : *senders)
    if (s.name == name) return;
  if (senders->size() < kSenders) senders->push_back({name, static_cast<long>(m.number)});
}

void CheckIndexRecord(IndexReader& index, const msgbase::ListedMessage& m, const unsigned char* header,
                      long lowest) {
  const char* base = frame::g_config.MessageBase;
  long long at = (static_cast<long long>(m.number) - lowest) * static_cast<long long>(msgbase::kIndexRecord);
  const unsigned char* record = IndexRecordAt(index, at);
  if (record == nullptr) {
    if (index.open) Problem(kWarning, base, kAtMessage, m.number, kIndexNoRecord, kDoIndexRebuild,
                            index.name);
    return;
  }
  std::int32_t number = msgbase::GetInt32(record + msgbase::kIdxNumber);
  if (number != m.number) {
    Problem(kError, index.name, kAtRecord, static_cast<long>(at / 64) + 1, kIndexOtherNumber,
            kDoIndexRebuild, static_cast<long>(number), static_cast<long>(m.number));
    return;
  }
  std::int32_t offset = msgbase::GetInt32(record + msgbase::kIdxOffset);
  long pointed = offset < 0 ? -static_cast<long>(offset) : static_cast<long>(offset);
  if (pointed != m.offset) {
    Problem(kError, index.name, kAtRecord, static_cast<long>(at / 64) + 1, kIndexPointer,
            kDoIndexRebuild, static_cast<long>(m.number), pointed, m.offset);
  }
  bool header_retired = header[msgbase::kHdrActive] == msgbase::kRetired;
  if (header_retired != (offset < 0)) {
    Problem(kWarning, base, kAtMessage, m.number, header_retired ? kIndexNotRetired : kHeaderNotRetired,
            kDoRetireMarks);
  }
}

void CheckSenders(const std::vector<Sender>& senders) {
  for (const Sender& s : senders) {
    if (requests::FindUserSecurity(s.name.c_str()) < 0) {
      Problem(kWarning, frame::g_config.MessageBase, kAtMessage, s.message, kSenderUnknown, kDoSenderUnknown,
              s.name.c_str(), frame::g_config.UserBase);
    }
  }
}

// What the base header says, and what the walk found.
struct BaseTotals {
  long highest = 0;  // the header's highest number
  long lowest = 0;   // the header's lowest number
  long count = 0;    // the header's message count
  long found = 0;    // messages walked
  long first = 0;    // number of the first of them
  long top = 0;      // highest number among them
  long end = static_cast<long>(msgbase::kBlock);  // where the last whole message ends
};

BaseTotals HeaderTotals(const unsigned char* base_header) {
  BaseTotals t;
  t.highest = msgbase::MbfToInt(base_header + msgbase::kBaseHighest);
  t.lowest = msgbase::MbfToInt(base_header + msgbase::kBaseLowest);
  t.count = msgbase::MbfToInt(base_header + msgbase::kBaseCount);
  return t;
}

// Opens the index named after the base, when it can, and reports a trailing
// piece of a record.
void OpenIndex(IndexReader* index) {
  msgbase::IndexFileName(index->name);
  CheckHeld(index->name, frame::kReadWrite, frame::kShareDenyNone);
  if (frame::DosOpen(index->name, frame::kRead, frame::kBinary, frame::kShareDenyNone,
                     &index->file) != 0)
    return;
  index->open = true;
  index->length = frame::DosLength(index->file);
  long partial = index->length % static_cast<long>(msgbase::kIndexRecord);
  if (partial != 0)
    Problem(kWarning, index->name, kWholeFile, 0, kIndexPartial, kDoIndexRebuild, partial);
}

// A message addressed to ToField: the sender of a pending request, or a
// recipient that differs only in case, which the scan does not select.
void CheckAddressee(const msgbase::ListedMessage& m, const unsigned char* header, std::vector<Sender>* senders) {
  const char* to_field = frame::g_config.ToField;
  bool selected = std::memcmp(header + msgbase::kHdrTo, to_field, std::strlen(to_field)) == 0;
  if (selected && !m.retired) NoteSender(m, senders);
  if (!selected && SameIgnoringCase(m.to, to_field)) {
    Problem(kWarning, frame::g_config.MessageBase, kAtMessage, m.number, kBaseToCase, kDoBaseToCase, m.to,
            to_field);
  }
}

// Walks the messages one header at a time, checking each against its index
// record and noting the totals. Returns false when the base cannot be read
// through (reported), in which case the totals say nothing.
bool WalkMessages(msgbase::BaseWalk& walk, IndexReader& index, BaseTotals* t, std::vector<Sender>* senders) {
  const char* base = frame::g_config.MessageBase;
  unsigned char header[msgbase::kBlock];
  for (;;) {
    msgbase::ListedMessage m;
    long at = walk.offset;
    int read = msgbase::NextMessage(walk, header, &m);
    if (read < 0) {
      Problem(kError, base, kAtOffset, at, kBaseUnreadable, kDoBaseNoHeader);
      return false;
    }
    if (read == 0) return true;
    if (header[msgbase::kHdrBlocks] == 0)
      Problem(kError, base, kAtMessage, m.number, kBaseNoBlocks, kDoBaseTrailing);
    if (t->found++ == 0) t->first = m.number;
    if (m.number > t->top) t->top = m.number;
    if (walk.offset > walk.length) {
      Problem(kError, base, kAtMessage, m.number, kBaseOverrun, kDoBaseOverrun, m.blocks, at);
      t->end = walk.length;
      return true;
    }
    t->end = walk.offset;
    CheckIndexRecord(index, m, header, t->lowest);
    CheckAddressee(m, header, senders);
  }
}

// The base header's numbers against the messages walked, and bytes after
// the last whole message.
void CheckTotals(const BaseTotals& t, long length) {
  const char* base = frame::g_config.MessageBase;
  if (length > t.end) {
    Problem(kError, base, kAtOffset, t.end, kBaseTrailing, kDoBaseTrailing, length - t.end);
  }
  if (t.found > 0 && t.highest < t.top) {
    Problem(kError, base, kWholeFile, 0, kBaseHighest, kDoBaseHeader, t.highest, t.top);
  } else if (t.found > 0 && t.highest > t.top) {
    Problem(kWarning, base, kWholeFile, 0, kBaseHighestAbove, kDoBaseHeader, t.highest, t.top);
  }
  if (t.found > 0 && t.lowest != t.first) {
    Problem(kError, base, kWholeFile, 0, kBaseLowest, kDoBaseHeader, t.lowest, t.first);
  }
  if (t.count != t.found) Problem(kWarning, base, kWholeFile, 0, kBaseCount, kDoBaseHeader, t.count, t.found);
}

}  // namespace

void CheckMessageBase() {
  const char* base = frame::g_config.MessageBase;
  if (frame::DosAccess(base, frame::kMayRead) != 0) return;  // reported with the paths
  CheckHeld(base, frame::kReadWrite, frame::kShareDenyNone);
  msgbase::BaseWalk walk;
  if (msgbase::OpenBaseWalk(base, &walk) != msgbase::kListingOk) {
    Problem(kError, base, kWholeFile, 0, kBaseNoHeader, kDoBaseNoHeader);
    return;
  }
  BaseTotals totals = HeaderTotals(walk.base_header);
  IndexReader index;
  OpenIndex(&index);
  std::vector<Sender> senders;
  if (!WalkMessages(walk, index, &totals, &senders)) return;
  CheckTotals(totals, walk.length);
  // Without a user base (reported with the paths) every sender would be named.
  if (frame::DosAccess(frame::g_config.UserBase, frame::kMayRead) == 0) CheckSenders(senders);
}

void CheckUserBase() {
  const char* users = frame::g_config.UserBase;
  CheckHeld(users, frame::kRead, frame::kShareDenyNone);
  frame::DosFile file;
  if (frame::DosOpen(users, frame::kRead, frame::kBinary, frame::kShareDenyNone, &file) != 0) return;
  long length = frame::DosLength(file);
  frame::DosClose(file);
  long rest = length % requests::kUserRecord;
  if (rest != 0) Problem(kError, users, kWholeFile, 0, kUserSize, kDoUserSize, length, rest);
  const char* validator = frame::g_config.ForwardUser;
  int level = requests::FindUserSecurity(validator);
  long minimum = static_cast<std::uint16_t>(frame::ReadInteger(frame::g_config.Security));
  if (level < 0) {
    Problem(kError, users, kWholeFile, 0, kUserNoValidator, kDoUserValidator, validator);
  } else if (level < minimum) {
    Problem(kError, users, kWholeFile, 0, kUserValidatorLow, kDoUserValidator, validator, level, minimum);
  }
}

}  // namespace check
