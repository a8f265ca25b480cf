// The user base lookup: reads the board's 400-byte user records in order and
// answers the security level of the first one whose name matches the sender.
// The board keeps the file open while it runs, so it is shared without limit.
#include "requests/user_base.h"

#include <cstring>
#include <memory>
#include <new>

#include "frame/catalogue.h"
#include "frame/config.h"
#include "frame/dos.h"
#include "frame/log.h"
#include "frame/text.h"

namespace requests {

namespace {

constexpr std::size_t kUserNameField = 25;

// Bytes read at a time: 160 whole records.
constexpr std::size_t kUserChunk = 160 * kUserRecord;

// The record's name as it is compared: 25 bytes, upper case, spaces trimmed.
void RecordName(const unsigned char* record, char* name) {
  std::memcpy(name, record + kUserName, kUserNameField);
  name[kUserNameField] = '\0';
  frame::UpperCase(name);
  frame::TrimBlanks(name);
}

}  // namespace

int FindUserSecurity(const char* name) {
  frame::DosFile file;
  if (frame::DosOpen(frame::g_config.UserBase, frame::kRead, frame::kBinary,
                     frame::kShareDenyNone, &file) != 0) {
    frame::LogError(frame::Msg(frame::kMsgCannotRead), frame::g_config.UserBase);
    return kUserBaseUnreadable;
  }
  // Whole runs of records per read: a base of thousands of users costs a few
  // reads instead of one per record.
  std::unique_ptr<unsigned char[]> records(new (std::nothrow) unsigned char[kUserChunk]);
  if (!records) {
    frame::LogError(frame::Msg(frame::kMsgNoMemory), static_cast<int>(kUserChunk));
    return kUserBaseUnreadable;
  }
  char record_name[kUserNameField + 1];
  for (;;) {
    long got = frame::DosRead(file, records.get(), kUserChunk);
    if (got < 0) {
      frame::LogError(frame::Msg(frame::kMsgCannotRead), frame::g_config.UserBase);
      return kUserBaseUnreadable;
    }
    // A short last record is ignored; it makes the base broken, so that a
    // sender missing from it may be in the records it lost.
    for (long at = 0; at + kUserRecord <= got; at += kUserRecord) {
      const unsigned char* record = records.get() + at;
      RecordName(record, record_name);
      if (std::strncmp(record_name, name, kUserNameField) == 0) return record[kUserSecurity];
    }
    if (got % kUserRecord != 0) return kUserBaseBroken;
    if (got < static_cast<long>(kUserChunk)) return kUserNotFound;
  }
}

}  // namespace requests
