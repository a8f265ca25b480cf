// Writes the message base, its index and the user base of the demo board: a
// few move requests addressed to the demo configuration's ToField name, and the
// users whose levels decide whether they are obeyed or forwarded. Standalone:
//   g++ -std=c++20 -o make_demo_base examples/make_demo_base.cc
//   ./make_demo_base examples/board      (writes BBS/MSGS/MAIN.MSG, .IDX, BBS/USERS.DAT)
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kBlock = 128;
constexpr std::size_t kUserRecord = 400;
constexpr std::size_t kUserLevel = 107;
constexpr char kSeparator = '\xE3';  // line end inside a message body

struct Message {
  const char* to;
  const char* from;
  const char* subject;
  const char* date;  // MM-DD-YY
  const char* time;  // HH:MM
  int day, month, year;
  const char* body;  // lines end with "\n"
};

// The demo configuration addresses requests to "FILE MOVER".
const Message kMessages[] = {
    {"FILE MOVER", "John Doe", "Sorting my uploads", "03-14-94", "19:42", 14, 3, 1994,
     "Hello,\nplease put my two uploads where they belong:\n\n"
     "CHESS31.ZIP 1 4\nQEDIT30.ZIP 1 5\n\nThanks, John\n"},
    {"All", "Mary Smith", "New pictures", "03-14-94", "20:03", 14, 3, 1994,
     "Has anybody seen the new star charts in the uploads?\n"},
    {"FILE MOVER", "Mary Smith", "Star charts", "03-14-94", "20:11", 14, 3, 1994,
     "STARMAP.ZIP 1 7\nMANDEL.GIF 1 6\n"},
    {"FILE MOVER", "New Caller", "move", "03-15-94", "08:27", 15, 3, 1994,
     "LZPACK15.ZIP 1 5\n"},
};

struct User {
  const char* name;
  unsigned char level;
};
const User kUsers[] = {
    {"SYSOP", 255}, {"JOHN DOE", 60}, {"MARY SMITH", 55}, {"NEW CALLER", 10},
};

// The 4-byte real of the message base holding a small positive integer.
std::string Mbf(std::uint32_t n) {
  std::string b(4, '\0');
  if (n == 0) return b;
  int bits = 0;
  while ((n >> bits) != 0) ++bits;
  std::uint32_t mantissa = (n << (24 - bits)) & 0x7FFFFF;  // the leading 1 is implied
  b[0] = static_cast<char>(mantissa & 0xFF);
  b[1] = static_cast<char>((mantissa >> 8) & 0xFF);
  b[2] = static_cast<char>((mantissa >> 16) & 0x7F);
  b[3] = static_cast<char>(128 + bits);
  return b;
}

std::string Le(std::uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

std::string Field(const std::string& text, std::size_t width) {
  std::string f = text.substr(0, width);
  f.resize(width, ' ');
  return f;
}

// Days from 31 December 1899 (1 January 1900 is day 1).
std::uint16_t DayNumber(int d, int m, int y) {
  if (m <= 2) {
    y -= 1;
    m += 12;
  }
  long a = y / 100;
  long b = 2 - a + a / 4;
  long j = static_cast<long>(365.25 * y) + static_cast<long>(30.6001 * (m + 1)) + b + d + 1720995;
  return static_cast<std::uint16_t>(j - 2415020);
}

std::string Body(const char* text, int* blocks) {
  std::string body;
  for (const char* p = text; *p; ++p) body += *p == '\n' ? kSeparator : *p;
  body.resize((body.size() / kBlock + 1) * kBlock, ' ');
  *blocks = static_cast<int>(body.size() / kBlock) + 1;
  return body;
}

bool Save(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) std::fprintf(stderr, "make_demo_base: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_base BOARD_DIR\n");
    return 2;
  }
  const std::string board = argv[1];
  std::string messages, index;
  std::uint32_t number = 1;
  for (const Message& m : kMessages) {
    int blocks = 0;
    std::string body = Body(m.body, &blocks);
    std::string h(kBlock, ' ');
    h[0] = '*';
    h.replace(1, 4, Mbf(number));
    h.replace(5, 4, std::string(4, '\0'));
    h[9] = static_cast<char>(blocks);
    h.replace(10, 8, m.date);
    h.replace(18, 5, m.time);
    h.replace(23, 25, Field(m.to, 25));
    h[48] = '\0';
    h.replace(58, 25, Field(m.from, 25));
    h.replace(83, 25, Field(m.subject, 25));
    h[108] = '\0';
    h[120] = '\xE1';  // active
    std::uint32_t offset = static_cast<std::uint32_t>(kBlock + messages.size());
    messages += h + body;
    index += Le(offset, 4) + Le(number, 4) + Field(m.to, 25) + Field(m.from, 25) + "*" +
             Le(DayNumber(m.day, m.month, m.year), 2) + std::string(3, '\0');
    ++number;
  }
  std::uint32_t count = number - 1;
  std::string header = Mbf(count) + Mbf(1) + Mbf(count);
  header.resize(kBlock, '\0');

  std::string users;
  for (const User& u : kUsers) {
    std::string r(kUserRecord, '\0');
    r.replace(0, 25, Field(u.name, 25));
    r[kUserLevel] = static_cast<char>(u.level);
    users += r;
  }
  bool ok = Save(board + "/BBS/MSGS/MAIN.MSG", header + messages) &&
            Save(board + "/BBS/MSGS/MAIN.IDX", index) && Save(board + "/BBS/USERS.DAT", users);
  return ok ? 0 : 1;
}
