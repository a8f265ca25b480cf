// Fixture builder for message bases, index files and user bases, their
// readers, the in-process base set-up and the strace-driven fault runs.
#include "support/msgbase_fixture.h"

#include <cstring>

#include "msgbase/mbf.h"

namespace karvelo_test {

namespace {

// Gives exactly width bytes, cutting or padding as needed, so that the replace calls and record
// sums of the callers keep their fixed offsets.
std::string Field(const std::string& text, std::size_t width) {
  std::string f = text.substr(0, width);
  f.resize(width, ' ');
  return f;
}

std::string Mbf(std::int32_t value) {
  unsigned char b[4];
  msgbase::IntToMbf(value, b);
  // The explicit length keeps zero bytes, at which a plain C-string conversion would stop.
  return std::string(reinterpret_cast<char*>(b), 4);
}

std::string Le32(std::int32_t v) {
  // The shifts work on the unsigned value, so a negative offset comes out in two's complement:
  // -128 gives the bytes 80 FF FF FF.
  std::uint32_t u = static_cast<std::uint32_t>(v);
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
  return s;
}

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Nothing checks the range here: the caller must make sure that s holds four bytes from at
// onwards.
std::int32_t MbfAt(const std::string& s, std::size_t at) {
  unsigned char b[4];
  std::memcpy(b, s.data() + at, 4);
  return msgbase::MbfToInt(b);
}

}  // namespace

std::string BodyBlocks(const std::string& text, int* blocks) {
  std::string body;
  for (char c : text) body += (c == '\n') ? static_cast<char>(227) : c;
  // At least one space is always added: 100 bytes become 128, exactly 128 become 256, and an empty
  // text still fills one block.
  std::size_t padded = (body.size() / 128 + 1) * 128;
  body.resize(padded, ' ');
  // The stored count includes the header's own block, so a body of 128 bytes answers 2.
  if (blocks) *blocks = static_cast<int>(padded / 128) + 1;
  return body;
}

// Each replacement is as long as the range it replaces, which keeps the header at 128 bytes and
// the later offsets valid.
std::string MessageHeader(const FixtureMessage& m, std::int32_t number, int blocks) {
  std::string h(128, ' ');
  h[0] = '*';
  h.replace(1, 4, Mbf(number));
  h.replace(5, 4, std::string(4, '\0'));
  // The count has one byte, so only 0 to 255 survive; 256 would be stored as 0.
  h[9] = static_cast<char>(blocks);
  h.replace(10, 8, Field(m.date, 8));
  h.replace(18, 5, Field(m.time, 5));
  h.replace(23, 25, Field(m.to, 25));
  h[48] = '\0';
  h.replace(58, 25, Field(m.from, 25));
  h.replace(83, 25, Field(m.subject, 25));
  h[108] = '\0';
  h[120] = static_cast<char>(m.active);
  h[121] = ' ';
  return h;
}

std::string IndexRecord(std::int32_t offset, std::int32_t number, const std::string& to,
                        const std::string& from, unsigned char status, std::uint16_t day) {
  // The parts add up to 64 bytes: 4 + 4 + 25 + 25, one status byte, two day bytes with the low one
  // first, and three zeros.
  std::string r = Le32(offset) + Le32(number) + Field(to, 25) + Field(from, 25);
  r += static_cast<char>(status);
  r += static_cast<char>(day & 0xFF);
  r += static_cast<char>(day >> 8);
  r += std::string(3, '\0');
  return r;
}

FixtureBase BuildBase(const std::vector<FixtureMessage>& messages, std::int32_t lowest) {
  FixtureBase out;
  std::string body;
  std::int32_t number = messages.empty() || messages[0].number == 0 ? lowest : messages[0].number;
  // With no messages this stays one below lowest, so an empty base starting at 1 has a highest
  // number of 0.
  std::int32_t highest = lowest - 1;
  for (const FixtureMessage& m : messages) {
    // A given number also restarts the count: with lowest 5, the numbers 0, 0, 10, 0 become 5, 6,
    // 10, 11.
    if (m.number != 0) number = m.number;
    int blocks = 0;
    std::string blocks_text = BodyBlocks(m.body, &blocks);
    // A forced count also cuts or space-fills the body to fit, so the next header stays where the
    // count says: 3 leaves 256 body bytes, while 0 and 1 leave none.
    if (m.blocks >= 0) {
      blocks = m.blocks;
      std::size_t want = blocks > 0 ? static_cast<std::size_t>(blocks - 1) * 128 : 0;
      blocks_text.resize(want, ' ');
    }
    // Offsets count from the start of the file, so the 128-byte base header is added: after a
    // first message of 2 blocks, the second starts at 384.
    std::int32_t offset = static_cast<std::int32_t>(128 + body.size());
    body += MessageHeader(m, number, blocks) + blocks_text;
    // A retired message keeps its place in the base, but its index record carries the offset
    // negated, such as -384.
    out.index += IndexRecord(m.active == 226 ? -offset : offset, number, m.to, m.from, '*', 34355);
    highest = number;
    ++number;
  }
  std::string header = Mbf(highest) + Mbf(lowest) + Mbf(static_cast<std::int32_t>(messages.size()));
  header.resize(128, '\0');
  out.base = header + body;
  return out;
}

std::string UserRecord(const std::string& name, unsigned char level) {
  std::string r(400, '\0');
  r.replace(0, 25, Field(name, 25));
  r[107] = static_cast<char>(level);
  return r;
}

std::vector<ParsedMessage> ParseBase(const std::string& base) {
  std::vector<ParsedMessage> out;
  std::size_t at = 128;
  while (at + 128 <= base.size()) {
    ParsedMessage m;
    m.offset = static_cast<long>(at);
    m.header = base.substr(at, 128);
    int blocks = static_cast<unsigned char>(m.header[9]);
    // A stored count of 0 is stepped over as a lone header; without this, at would never advance
    // and the loop would not end.
    if (blocks == 0) blocks = 1;
    // substr stops at the end of the file, so a body cut short is returned with the bytes that are
    // there.
    m.body = base.substr(at + 128, static_cast<std::size_t>(blocks - 1) * 128);
    m.number = MbfAt(m.header, 1);
    m.to = Trimmed(m.header.substr(23, 25));
    m.from = Trimmed(m.header.substr(58, 25));
    m.subject = Trimmed(m.header.substr(83, 25));
    // Without the cast, a signed char holding this byte would be negative and never equal 227.
    for (char c : m.body) m.text += (static_cast<unsigned char>(c) == 227) ? '\n' : c;
    m.text = Trimmed(m.text);
    out.push_back(m);
    at += static_cast<std::size_t>(blocks) * 128;
  }
  return out;
}

std::int32_t BaseHighest(const std::string& base) { return MbfAt(base, 0); }
std::int32_t BaseLowest(const std::string& base) { return MbfAt(base, 4); }
std::int32_t BaseCount(const std::string& base) { return MbfAt(base, 8); }

}  // namespace karvelo_test

// In-process base set-up (the strace fault loop helpers are in
// msgbase_fixture_posix.cc).
#include <cstdio>
#include <cstdlib>

#include "frame/catalogue.h"
#include "frame/config.h"
#include "frame/dos.h"
#include "frame/text.h"
#include "support/files.h"
#include "support/host.h"

namespace karvelo_test {

void InProcessBase::Write(const FixtureBase& files) const {
  WriteFile(BasePath(), files.base);
  WriteFile(IndexPath(), files.index);
}

// The environment and configuration changes outlast the returned object, which restores nothing.
// No base files exist until Write is called.
InProcessBase SetUpInProcessBase(const std::string& dir) {
  InProcessBase b{dir};
  MakeDirs(dir + "/BBS");
  SetEnv("KARVELO_DRIVE_C", dir);
  SetEnv("TZ", "UTC");
  frame::ResetDriveHints();
  frame::ResetConfig();
  frame::Config& c = frame::g_config;
  frame::CopyText(c.MessageBase, "C:\\BBS\\MAIN.MSG", sizeof c.MessageBase);
  frame::CopyText(c.ErrorLogFile, "C:\\ERROR.LOG", sizeof c.ErrorLogFile);
  frame::CopyText(c.UserLogFile, "C:\\USER.LOG", sizeof c.UserLogFile);
  frame::CopyText(c.UseLogFile, "C:\\USAGE.LOG", sizeof c.UseLogFile);
  frame::CopyText(c.ToField, "MOVER", sizeof c.ToField);
  frame::CopyText(c.TempFile1, "C:\\TEMP1.$$$", sizeof c.TempFile1);
  frame::CopyText(c.DebugFlag, "0", sizeof c.DebugFlag);
  frame::CopyText(c.Language, "ENGLISH", sizeof c.Language);
  frame::SelectLanguage();
  return b;
}

std::string Formatted(const char* format, const char* argument) {
  char text[512];
  // The format must take exactly one text argument; a result over 511 characters is cut.
  std::snprintf(text, sizeof text, format, argument);
  return text;
}

}  // namespace karvelo_test
