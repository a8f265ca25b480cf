// Fixture builder for message bases, index files and user bases, built byte by
// byte, and readers that take them apart again for the checks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace karvelo_test {

struct FixtureMessage {
  std::string to = "MOVER";
  std::string from = "JOHN DOE";
  std::string subject = "move";
  std::string date = "01-22-94";
  std::string time = "14:05";
  std::string body;                 // lines separated by "\n" (stored as byte 227)
  unsigned char active = 225;       // 226: retired
  int blocks = -1;                  // block count to store; -1: computed from the body
  std::int32_t number = 0;          // 0: next number after the previous message
};

struct FixtureBase {
  std::string base;   // the message base file
  std::string index;  // its index file
};

// Builds a base whose lowest number is `lowest` (the first message's number
// when not given), with the header's highest number and count set to match.
FixtureBase BuildBase(const std::vector<FixtureMessage>& messages, std::int32_t lowest = 1);

// A 128-byte message header as the board writes it.
std::string MessageHeader(const FixtureMessage& m, std::int32_t number, int blocks);

// A message's body blocks: text with "\n" as byte 227, space-filled.
std::string BodyBlocks(const std::string& text, int* blocks);

// A 64-byte index record.
std::string IndexRecord(std::int32_t offset, std::int32_t number, const std::string& to,
                        const std::string& from, unsigned char status, std::uint16_t day);

// One 400-byte user record with the name field as given (padded) and the level.
std::string UserRecord(const std::string& name, unsigned char level);

// A parsed message of a base file, for checks.
struct ParsedMessage {
  long offset;            // header offset in the base file
  std::string header;     // 128 bytes
  std::string body;       // as stored, (blocks - 1) x 128 bytes
  std::int32_t number;
  std::string to, from, subject;  // trailing spaces removed
  std::string text;       // body with 227 as "\n", trailing spaces removed
};

// The messages of a base file from offset 128, stepping by their block counts;
// a header cut short by the end of the file ends the list.
std::vector<ParsedMessage> ParseBase(const std::string& base);

// The three numbers of a base header.
std::int32_t BaseHighest(const std::string& base);
std::int32_t BaseLowest(const std::string& base);
std::int32_t BaseCount(const std::string& base);

}  // namespace karvelo_test

#include "support/run.h"

namespace karvelo_test {

// In-process set-up of a message base for the tests that call the message base
// operations directly: drive C: is `dir` (KARVELO_DRIVE_C), the configuration
// names C:\BBS\MAIN.MSG (index C:\BBS\MAIN.IDX) and the three logs C:\ERROR.LOG,
// C:\USER.LOG, C:\USAGE.LOG, ToField is MOVER, debugging is off, English.
struct InProcessBase {
  std::string dir;
  std::string BasePath() const { return dir + "/BBS/MAIN.MSG"; }
  std::string IndexPath() const { return dir + "/BBS/MAIN.IDX"; }
  std::string ErrorLogPath() const { return dir + "/ERROR.LOG"; }
  std::string UsageLogPath() const { return dir + "/USAGE.LOG"; }
  void Write(const FixtureBase& files) const;  // writes base and index
};
InProcessBase SetUpInProcessBase(const std::string& dir);

// A catalogue message formatted with one text argument, as the logs show it.
std::string Formatted(const char* format, const char* argument);

// The path of the running executable (a test re-runs itself as a driver).
std::string SelfExe();

// True when strace can be run for the fault loops.
bool HaveStrace();

// Runs argv under strace -f and answers how many write calls the run made
// into the files named by paths (host paths).
int CountWrites(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                const std::string& cwd, const std::vector<std::string>& paths);

// Runs argv under strace -f with the n-th write call into the files named by
// paths failing with ENOSPC.
RunResult RunWithFailedWrite(const std::vector<std::string>& argv,
                             const std::vector<std::string>& env, const std::string& cwd,
                             const std::vector<std::string>& paths, int n);

// The same for the n-th call of another system call (read, lseek ...) on those files.
RunResult RunWithFailedCall(const std::vector<std::string>& argv,
                            const std::vector<std::string>& env, const std::string& cwd,
                            const std::vector<std::string>& paths, const std::string& call, int n);

}  // namespace karvelo_test
