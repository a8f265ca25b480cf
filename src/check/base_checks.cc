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
  long highest = msgbase::MbfToInt(walk.base_header + msgbase::kBaseHighest);
  long lowest = msgbase::MbfToInt(walk.base_header + msgbase::kBaseLowest);
  long count = msgbase::MbfToInt(walk.base_header + msgbase::kBaseCount);

  IndexReader index;
  msgbase::IndexFileName(index.name);
  CheckHeld(index.name, frame::kReadWrite, frame::kShareDenyNone);
  if (frame::DosOpen(index.name, frame::kRead, frame::kBinary, frame::kShareDenyNone,
                     &index.file) == 0) {
    index.open = true;
    index.length = frame::DosLength(index.file);
    long partial = index.length % static_cast<long>(msgbase::kIndexRecord);
    if (partial != 0)
      Problem(kWarning, index.name, kWholeFile, 0, kIndexPartial, kDoIndexRebuild, partial);
  }

  const std::size_t to_length = std::strlen(frame::g_config.ToField);
  std::vector<Sender> senders;
  unsigned char header[msgbase::kBlock];
  long found = 0;
  long first = 0;
  long top = 0;
  long end = static_cast<long>(msgbase::kBlock);  // where the last whole message ends
  for (;;) {
    msgbase::ListedMessage m;
    long at = walk.offset;
    int read = msgbase::NextMessage(walk, header, &m);
    if (read < 0) {
      Problem(kError, base, kAtOffset, at, kBaseUnreadable, kDoBaseNoHeader);
      return;
    }
    if (read == 0) break;
    if (header[msgbase::kHdrBlocks] == 0)
      Problem(kError, base, kAtMessage, m.number, kBaseNoBlocks, kDoBaseTrailing);
    if (found++ == 0) first = m.number;
    if (m.number > top) top = m.number;
    if (walk.offset > walk.length) {
      Problem(kError, base, kAtMessage, m.number, kBaseOverrun, kDoBaseOverrun, m.blocks, at);
      end = walk.length;
      break;
    }
    end = walk.offset;
    CheckIndexRecord(index, m, header, lowest);
    bool selected = std::memcmp(header + msgbase::kHdrTo, frame::g_config.ToField, to_length) == 0;
    if (selected && !m.retired) NoteSender(m, &senders);
    if (!selected && SameIgnoringCase(m.to, frame::g_config.ToField)) {
      Problem(kWarning, base, kAtMessage, m.number, kBaseToCase, kDoBaseToCase, m.to, frame::g_config.ToField);
    }
  }
  if (walk.length > end) {
    Problem(kError, base, kAtOffset, end, kBaseTrailing, kDoBaseTrailing, walk.length - end);
  }
  if (found > 0 && highest < top) {
    Problem(kError, base, kWholeFile, 0, kBaseHighest, kDoBaseHeader, highest, top);
  } else if (found > 0 && highest > top) {
    Problem(kWarning, base, kWholeFile, 0, kBaseHighestAbove, kDoBaseHeader, highest, top);
  }
  if (found > 0 && lowest != first) {
    Problem(kError, base, kWholeFile, 0, kBaseLowest, kDoBaseHeader, lowest, first);
  }
  if (count != found) Problem(kWarning, base, kWholeFile, 0, kBaseCount, kDoBaseHeader, count, found);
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
