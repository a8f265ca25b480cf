// The user base lookup: a sender's security level from the board's 400-byte
// user records, and where the name and the level stand in a record.
#pragma once

namespace requests {

constexpr int kUserRecord = 400;
constexpr int kUserName = 0;       // 25 bytes, space padded
constexpr int kUserSecurity = 107; // unsigned byte

// The security level (0 to 255) of the first record whose name matches, or -1
// when none does or the user base cannot be read (logged).
int FindUserSecurity(const char* name);

}  // namespace requests
