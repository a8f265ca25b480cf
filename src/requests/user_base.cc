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
    frame::LogError(frame::Msg(21), frame::g_config.UserBase);
    return -1;
  }
  std::unique_ptr<unsigned char[]> record(new (std::nothrow) unsigned char[kUserRecord]);
  if (!record) {
    frame::LogError(frame::Msg(31), kUserRecord);
    return -1;
  }
  char record_name[kUserNameField + 1];
  // A short last record, or a read error, ends the search.
  while (frame::DosRead(file, record.get(), kUserRecord) == kUserRecord) {
    RecordName(record.get(), record_name);
    if (std::strncmp(record_name, name, kUserNameField) == 0) return record[kUserSecurity];
  }
  return -1;
}

}  // namespace requests
