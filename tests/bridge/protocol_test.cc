// The protocol's words and numbers on both sides: the DOS side's generated
// protocol.inc says what the service's table says, the DOS sources type none
// of it themselves, and the service's encodings have the table's sizes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bridge/protocol.h"
#include "bridge/request.h"
#include "support/fixture.h"

namespace {

// The table as the DOS side should see it: its name, then its text in quotes
// or its number.
const std::map<std::string, std::string>& TableForDos() {
#define KV_WORD(name, dos_name, text) {#dos_name, std::string("\"") + bridge::name + "\""},
#define KV_NUMBER(type, name, dos_name, value) {#dos_name, std::to_string(bridge::name)},
  static const std::map<std::string, std::string> table = {
#include "bridge/protocol_table.h"
  };
#undef KV_WORD
#undef KV_NUMBER
  return table;
}

std::vector<std::string> TableWords() {
  std::vector<std::string> words;
#define KV_WORD(name, dos_name, text) words.push_back(bridge::name);
#define KV_NUMBER(type, name, dos_name, value)
#include "bridge/protocol_table.h"
#undef KV_WORD
#undef KV_NUMBER
  return words;
}

// A line of NASM without its comment (a ';' outside quotes starts one).
std::string CodeOf(const std::string& line) {
  char quote = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      return line.substr(0, i);
    }
  }
  return line;
}

TEST(ProtocolShared, GeneratedDosIncludeSaysWhatTheTableSays) {
  const std::string inc = karvelo_test::ReadFile(KARVELO_PROTOCOL_INC);
  ASSERT_FALSE(inc.empty()) << KARVELO_PROTOCOL_INC << " was not generated";
  std::map<std::string, std::string> seen;
  std::istringstream lines(inc);
  const std::regex define(R"(%define ([A-Z0-9_]+) ("[^"]*"))"), assign(R"(%assign ([A-Z0-9_]+) ([0-9]+))");
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (CodeOf(line).empty()) continue;
    ASSERT_TRUE(std::regex_match(line, m, define) || std::regex_match(line, m, assign)) << line;
    EXPECT_TRUE(seen.emplace(m[1], m[2]).second) << "defined twice: " << m[1];
  }
  EXPECT_EQ(seen, TableForDos());
}

TEST(ProtocolShared, DosSourcesTakeEveryWordAndNumberFromTheInclude) {
  const std::filesystem::path dos = std::filesystem::path(KARVELO_SOURCE_DIR) / "dos";
  const std::vector<std::string> words = TableWords();
  std::vector<std::pair<std::string, std::regex>> definitions;
  for (const auto& [name, value] : TableForDos())
    definitions.emplace_back(name, std::regex("^\\s*(%(x|i)?(define|assign)\\s+" + name + "\\b|" + name + "\\s+equ\\b)",
                                              std::regex::icase));
  int sources = 0;
  bool included = false;
  for (const auto& entry : std::filesystem::directory_iterator(dos)) {
    if (entry.path().extension() != ".asm") continue;
    ++sources;
    std::istringstream lines(karvelo_test::ReadFile(entry.path().string()));
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
      ++number;
      const std::string code = CodeOf(line);
      const std::string where = entry.path().filename().string() + ":" + std::to_string(number) + ": " + line;
      if (code.find("%include \"protocol.inc\"") != std::string::npos) included = true;
      // A quoted copy of a word would go on saying the old one after the
      // table changed; so would a definition of its own of a shared name.
      for (std::size_t open = code.find('"'); open != std::string::npos; open = code.find('"', open + 1)) {
        std::size_t close = code.find('"', open + 1);
        if (close == std::string::npos) break;
        const std::string quoted = code.substr(open + 1, close - open - 1);
        for (const std::string& w : words)
          EXPECT_EQ(quoted.find(w), std::string::npos) << "the word " << w << " typed again: " << where;
        open = close;
      }
      for (const auto& [name, own] : definitions)
        EXPECT_FALSE(std::regex_search(code, own)) << name << " defined again: " << where;
    }
  }
  EXPECT_GT(sources, 0) << "no DOS source in " << dos.string();
  EXPECT_TRUE(included) << "no DOS source includes protocol.inc";
}

// The DOS side reads the answer's head and finds the heartbeats by the
// table's words and sizes, and its answer file starts with a room of the
// head's size that a heartbeat and the errorlevel alone must fit in.
TEST(ProtocolShared, ServiceEncodingsHaveTheTablesWordsAndSizes) {
  const std::string answer = bridge::EncodeAnswer(0x1C, "out\n", "err\n");
  const struct {
    std::string bytes;
    const char* word;
    std::size_t size;  // 0: any
    bool in_room;      // written over the room where the disk is full
  } kCases[] = {
      {answer.substr(0, bridge::kAnswerHeadLength), bridge::kAnswerMagic, bridge::kAnswerHeadLength, true},
      {bridge::EncodeHeartbeat(0xFFFFFFFFu), bridge::kRunningMagic, bridge::kHeartbeatLength, true},
      {bridge::EncodeQueued(7), bridge::kQueuedMagic, bridge::kHeartbeatLength, true},
      {bridge::EncodeLost(0xFF), bridge::kLostMagic, 0, true},
      {bridge::EncodeDrives("CD"), bridge::kDrivesMagic, 0, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(c.bytes.rfind(std::string(c.word) + " ", 0), 0u) << c.bytes;
    EXPECT_EQ(c.bytes.substr(c.bytes.size() - 2), "\r\n");
    if (c.size) {
      EXPECT_EQ(c.bytes.size(), c.size);
    }
    if (c.in_room) {
      EXPECT_LE(c.bytes.size(), bridge::kAnswerHeadLength) << "does not fit in the DOS side's room";
    }
  }
  EXPECT_EQ(answer.size(), bridge::kAnswerHeadLength + 10);  // the two parts, with CR LF
}

}  // namespace
