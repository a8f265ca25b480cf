// The user base lookup: a sender's security level from the board's 400-byte
// user records, and where the name and the level stand in a record.
#pragma once

namespace requests {

constexpr int kUserRecord = 400;
constexpr int kUserName = 0;       // 25 bytes, space padded
constexpr int kUserSecurity = 107; // unsigned byte

// What the lookup answers when no level: every answer below 0 finds nobody.
constexpr int kUserNotFound = -1;      // no record matches in a sound user base
constexpr int kUserBaseBroken = -2;    // none matches, and the file is no whole number of records
constexpr int kUserBaseUnreadable = -3;  // the file cannot be opened or read (logged)

// The security level (0 to 255) of the first record whose name matches, or
// one of the answers above. The complete records of a file that is no whole
// number of records are read as any others.
int FindUserSecurity(const char* name);

}  // namespace requests
