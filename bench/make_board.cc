// Generator of benchmark boards. "move" writes two areas whose file lists have
// a given size, the file to move in the middle of the source list; "scan" a
// message base and index of a given number of messages, none addressed to the
// request name; "mail" many areas with one request message per move, a user
// base and the reply templates; "check" the lists of "move" with the base of
// "scan", for karvelo-check. Each gets its configuration and a manifest.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "board_layout.h"

namespace {

constexpr std::size_t kBlock = 128;
constexpr std::size_t kIndexRecord = 64;
constexpr std::size_t kUserRecord = 400;
constexpr std::size_t kAreaRecordWidth = 96;
constexpr unsigned char kLineSeparator = 227;
constexpr std::size_t kMaxBodyText = 3 * kBlock - 1;  // at most 3 body blocks
constexpr std::size_t kOutBuffer = 1 << 20;
constexpr std::size_t kMovedFileBytes = 64 * 1024;
constexpr int kDefaultUsers = 300;  // records in the user base of a mail board

// ---------------------------------------------------------------- random words

// A small deterministic generator, so that the same sizes give the same board.
struct Rng {
  std::uint64_t state;
  std::uint64_t Next() {
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
};

const char* const kWords[] = {
    "game",     "utility",  "shareware", "version", "update",   "new",      "fast",
    "disk",     "viewer",   "editor",    "archive", "graphics", "sound",    "modem",
    "terminal", "for",      "with",      "and",     "the",      "of",       "a",
    "DOS",      "VGA",      "EGA",      "mouse",   "support",  "files",    "text",
    "player",   "driver",   "printer",  "menu",    "system",   "tools",    "demo",
    "registered", "full",   "source",   "code",    "Pascal",   "C",        "library",
    "adventure", "arcade",  "chess",    "cards",   "puzzle",   "picture",  "collection",
    "fixed",    "bugs",     "release",  "BBS",     "door",     "offline",  "reader",
    "mail",     "packer",   "unpacker", "virus",   "scanner",  "backup",   "compression",
    "fonts",    "icons",    "Windows",  "setup",   "install",  "help",     "docs",
    "includes", "requires", "286",      "386",     "640K",     "hard",     "drive",
};

const char* const kFirstNames[] = {
    "ALAIN", "BRIGITTE", "CLAUDE", "DENISE", "ERIC", "FRANCOISE", "GERARD", "HELENE",
    "ISABELLE", "JACQUES", "KARINE", "LOUIS", "MARIE", "NICOLAS", "ODILE", "PIERRE",
    "RENE", "SYLVIE", "THIERRY", "VALERIE", "ANNE", "BRUNO", "CHRISTOPHE", "DANIEL"};
const char* const kLastNames[] = {
    "MARTIN", "BERNARD", "DUBOIS", "THOMAS", "ROBERT", "RICHARD", "PETIT", "DURAND",
    "LEROY", "MOREAU", "SIMON", "LAURENT", "LEFEBVRE", "MICHEL", "GARCIA", "DAVID",
    "BERTRAND", "ROUX", "VINCENT", "FOURNIER", "GIRARD", "BONNET", "DUPONT", "LAMBERT"};
const char* const kSubjects[] = {
    "Re: new uploads", "Question", "Hello", "Modem settings", "Re: Re: door games",
    "File request", "Thanks!", "Meeting on friday", "Problem with zmodem", "Re: Question"};
const char* const kExtensions[] = {"ZIP", "ZIP", "ZIP", "ARJ", "LZH", "GIF", "EXE", "TXT", "ARC"};

template <typename T, std::size_t N>
const char* Pick(Rng& rng, T (&table)[N]) {
  return table[rng.Below(static_cast<int>(N))];
}

// Words joined by spaces, at most max_len characters long.
std::string Words(Rng& rng, std::size_t max_len) {
  std::string text;
  while (true) {
    const char* w = Pick(rng, kWords);
    std::size_t need = (text.empty() ? 0 : 1) + std::strlen(w);
    if (text.size() + need > max_len) return text;
    if (!text.empty()) text += ' ';
    text += w;
  }
}

// An upper-case 8.3 name: 3 to 8 letters and digits, a full stop, an extension.
std::string FileName(Rng& rng) {
  static const char kConsonants[] = "BCDFGHJKLMNPRSTVWXZ";
  static const char kVowels[] = "AEIOUY";
  int len = rng.Between(3, 8);
  std::string name;
  for (int i = 0; i < len; ++i) {
    if (i >= len - 2 && rng.Below(3) == 0) {
      name += static_cast<char>('0' + rng.Below(10));
    } else if (i % 2 == 0) {
      name += kConsonants[rng.Below(static_cast<int>(sizeof kConsonants - 1))];
    } else {
      name += kVowels[rng.Below(static_cast<int>(sizeof kVowels - 1))];
    }
  }
  return name + "." + Pick(rng, kExtensions);
}

// count distinct names in byte order, which is the order of the lists.
std::vector<std::string> SortedNames(Rng& rng, std::size_t count) {
  std::set<std::string> names;
  while (names.size() < count) names.insert(FileName(rng));
  return std::vector<std::string>(names.begin(), names.end());
}

std::string PersonName(Rng& rng) {
  return std::string(Pick(rng, kFirstNames)) + " " + Pick(rng, kLastNames);
}

std::string Padded(const std::string& text, std::size_t width) {
  std::string f = text.substr(0, width);
  f.resize(width, ' ');
  return f;
}

// ---------------------------------------------------------------- files

void Fail(const std::string& what) {
  std::fprintf(stderr, "karvelo_make_board: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(1);
}

void MakeDirs(const std::string& path) {
  for (std::size_t at = 1; at <= path.size(); ++at) {
    if (at != path.size() && path[at] != '/') continue;
    std::string part = path.substr(0, at);
    if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) Fail("mkdir " + part);
  }
}

// A buffered output file that ends the program on any failure.
struct OutFile {
  explicit OutFile(const std::string& path) : path_(path) {
    f_ = std::fopen(path.c_str(), "wb");
    if (f_ == nullptr) Fail("create " + path);
    std::setvbuf(f_, nullptr, _IOFBF, kOutBuffer);
  }
  ~OutFile() {
    if (std::fclose(f_) != 0) Fail("close " + path_);
  }
  OutFile(const OutFile&) = delete;
  OutFile& operator=(const OutFile&) = delete;
  void Put(const std::string& bytes) { Put(bytes.data(), bytes.size()); }
  void Put(const void* data, std::size_t n) {
    if (std::fwrite(data, 1, n, f_) != n) Fail("write " + path_);
    written += n;
  }
  // Overwrites bytes already put, then goes on at the end.
  void PutAt(long offset, const void* data, std::size_t n) {
    if (std::fseek(f_, offset, SEEK_SET) != 0 || std::fwrite(data, 1, n, f_) != n ||
        std::fseek(f_, 0, SEEK_END) != 0) {
      Fail("rewrite " + path_);
    }
  }
  std::uint64_t written = 0;

 private:
  std::string path_;
  std::FILE* f_;
};

void WriteWhole(const std::string& path, const std::string& bytes) {
  OutFile out(path);
  out.Put(bytes);
}

// ---------------------------------------------------------------- file lists

std::string DosDate(Rng& rng) {
  char date[16];
  std::snprintf(date, sizeof date, "%02d-%02d-%02d", rng.Between(1, 12), rng.Between(1, 28),
                rng.Between(88, 95));
  return date;
}

// One description block: the entry line (name field of 12, size, date,
// description) and zero to three continuation lines that begin with spaces.
std::string ListEntry(Rng& rng, const std::string& name) {
  char size[16];
  std::snprintf(size, sizeof size, "%8d", rng.Between(1200, 1450000));
  std::string block = Padded(name, 12) + " " + size + "  " + DosDate(rng) + "  " +
                      Words(rng, static_cast<std::size_t>(rng.Between(20, 45))) + "\r\n";
  static const int kContinuations[] = {0, 0, 1, 1, 1, 2, 2, 3};
  int more = kContinuations[rng.Below(8)];
  for (int i = 0; i < more; ++i) {
    block += std::string(33, ' ') + Words(rng, static_cast<std::size_t>(rng.Between(25, 45))) +
             "\r\n";
  }
  return block;
}

std::string ListHeader(int area) {
  char text[96];
  std::snprintf(text, sizeof text, "Files of area %d - uploads checked by the sysop\r\n\r\n", area);
  return text;
}

// ---------------------------------------------------------------- area list, config

std::string AreaListPath(int area) {
  char path[40];
  std::snprintf(path, sizeof path, "C:\\BBS\\LISTS\\AREA%02d.LST", area);
  return path;
}
std::string AreaDirPath(int area) {
  char path[40];
  std::snprintf(path, sizeof path, "C:\\FILES\\AREA%02d\\", area);
  return path;
}
std::string AreaListHost(int area) {
  char path[40];
  std::snprintf(path, sizeof path, "c/BBS/LISTS/AREA%02d.LST", area);
  return path;
}
std::string AreaDirHost(int area) {
  char path[40];
  std::snprintf(path, sizeof path, "c/FILES/AREA%02d/", area);
  return path;
}

std::string AreaRecord(int area, Rng& rng) {
  std::string desc = "Area " + std::to_string(area) + " " + Words(rng, 25);
  std::string rec = Padded(AreaListPath(area), 30) + Padded(AreaDirPath(area), 30) +
                    Padded(desc, 34) + "\r\n";
  if (rec.size() != kAreaRecordWidth) Fail("area record width");
  return rec;
}

void WriteAreaList(const std::string& root, int areas, Rng& rng) {
  OutFile out(root + "/c/BBS/AREAS.DAT");
  for (int a = 1; a <= areas; ++a) out.Put(AreaRecord(a, rng));
  MakeDirs(root + "/c/BBS/LISTS");
  for (int a = 1; a <= areas; ++a) MakeDirs(root + "/" + AreaDirHost(a));
}

// The 21 keys, CR LF line ends, every path a DOS path on drive C:.
void WriteConfig(const std::string& root) {
  const char* const lines[][2] = {
      {"DirList", bench::kAreaListDos},
      {"MessageBase", bench::kBaseDos},
      {"UserBase", bench::kUserBaseDos},
      {"UserFileNameError", "C:\\KARVELO\\NOFILE.TPL"},
      {"UserAreaError", "C:\\KARVELO\\NOAREA.TPL"},
      {"UserOtherAreaError", "C:\\KARVELO\\OTHER.TPL"},
      {"UserAreaOriForbid", "C:\\KARVELO\\ORIFORB.TPL"},
      {"UserAreaTarForbid", "C:\\KARVELO\\TARFORB.TPL"},
      {"UserNeedForward", "C:\\KARVELO\\FORWARD.TPL"},
      {"ErrorLogFile", "C:\\KARVELO\\ERROR.LOG"},
      {"UserLogFile", "C:\\KARVELO\\USER.LOG"},
      {"UseLogFile", "C:\\KARVELO\\USAGE.LOG"},
      {"TempFile1", "C:\\KARVELO\\TEMP1.$$$"},
      {"TempFile2", "C:\\KARVELO\\TEMP2.$$$"},
      {"ToField", bench::kToField},
      {"ForwardUser", "VALIDATOR"},
      {"Security", "50"},
      {"NotAreaOri", ""},
      {"NotAreaTar", ""},
      {"DebugFlag", "OFF"},
      {"Language", "ENGLISH"},
  };
  std::string text = "# Benchmark board\r\n";
  for (const auto& line : lines) text += std::string(line[0]) + "=" + line[1] + "\r\n";
  WriteWhole(root + "/" + bench::kConfigHost, text);
}

void WriteTemplates(const std::string& root) {
  const char* const names[] = {"NOFILE", "NOAREA", "OTHER", "ORIFORB", "TARFORB", "FORWARD"};
  for (const char* n : names) {
    WriteWhole(root + "/c/KARVELO/" + n + ".TPL",
               "Hello REQUESTER_NAME,\r\n\r\nYour request for FILE_TO_MOVE could not be done.\r\n");
  }
}

// The directories every board has, its configuration and its templates.
void CommonBoard(const std::string& root) {
  MakeDirs(root + "/c/BBS");
  MakeDirs(root + "/c/KARVELO");
  MakeDirs(root + "/" + bench::kWorkDir);
  WriteConfig(root);
  WriteTemplates(root);
}

void WriteFileOfSize(const std::string& path, std::size_t bytes, Rng& rng) {
  std::string data(bytes, '\0');
  for (char& c : data) c = static_cast<char>(rng.Next() & 0xFF);
  WriteWhole(path, data);
}

// ---------------------------------------------------------------- message base

void PutLe32(unsigned char* p, std::int32_t value) {
  auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// The 4-byte MBF form of an integer (exact below 2^24), written from its bits
// here rather than taken from the product, so that the board does not inherit
// a fault of the code under test.
void PutMbf(unsigned char* p, std::int32_t value) {
  std::memset(p, 0, 4);
  if (value == 0) return;
  std::uint32_t magnitude = value < 0 ? static_cast<std::uint32_t>(-value)
                                      : static_cast<std::uint32_t>(value);
  int top = 31;
  while ((magnitude >> top) == 0) --top;  // position of the leading 1
  std::uint32_t mantissa = top <= 23 ? magnitude << (23 - top) : magnitude >> (top - 23);
  mantissa &= 0x7FFFFF;                   // the leading 1 is not stored
  p[0] = static_cast<unsigned char>(mantissa);
  p[1] = static_cast<unsigned char>(mantissa >> 8);
  p[2] = static_cast<unsigned char>((mantissa >> 16) | (value < 0 ? 0x80 : 0));
  p[3] = static_cast<unsigned char>(top + 1 + 128);  // 1 is exponent 129
}

// Days from 31 December 1899 (1 January 1900 is day 1), low 16 bits.
std::uint16_t DayNumber(int day, int month, int year) {
  if (month <= 2) {
    year -= 1;
    month += 12;
  }
  long a = year / 100;
  long b = 2 - a + a / 4;
  long jdn = static_cast<long>(std::trunc(365.25 * year)) +
             static_cast<long>(std::trunc(30.6001 * (month + 1))) + b + day + 1720995;
  return static_cast<std::uint16_t>(jdn - 2415020);
}

struct Message {
  std::string to, from, subject, text;  // text lines end with "\n"
  int month, day, year;                 // year 1988 to 2000
  int hour, minute;
};

// Writes the base header, then the messages as they arrive, and the index.
struct BaseWriter {
  BaseWriter(const std::string& root, std::int32_t lowest_number)
      : base(root + "/" + bench::kBaseHost), index(root + "/" + bench::kIndexHost),
        lowest(lowest_number), next(lowest_number) {
    unsigned char header[kBlock] = {};
    base.Put(header, kBlock);  // rewritten by Finish
  }

  void Add(const Message& m) {
    std::string body;
    for (char c : m.text) body += (c == '\n') ? static_cast<char>(kLineSeparator) : c;
    std::size_t blocks = body.size() / kBlock + 1;  // a full last block gets one of spaces
    body.resize(blocks * kBlock, ' ');

    unsigned char h[kBlock];
    std::memset(h, ' ', kBlock);
    h[0] = '*';
    PutMbf(h + 1, next);
    std::memset(h + 5, 0, 4);
    h[9] = static_cast<unsigned char>(blocks + 1);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d-%02d-%02d%02d:%02d", m.month, m.day, m.year % 100,
                  m.hour, m.minute);
    std::memcpy(h + 10, stamp, 13);
    std::memcpy(h + 23, Padded(m.to, 25).data(), 25);
    h[48] = 0;
    std::memcpy(h + 58, Padded(m.from, 25).data(), 25);
    std::memcpy(h + 83, Padded(m.subject, 25).data(), 25);
    h[108] = 0;
    h[120] = 225;
    h[121] = ' ';

    unsigned char r[kIndexRecord] = {};
    PutLe32(r, static_cast<std::int32_t>(base.written));
    PutLe32(r + 4, next);
    std::memcpy(r + 8, Padded(m.to, 25).data(), 25);
    std::memcpy(r + 33, Padded(m.from, 25).data(), 25);
    r[58] = '*';
    std::uint16_t day = DayNumber(m.day, m.month, m.year);
    r[59] = static_cast<unsigned char>(day);
    r[60] = static_cast<unsigned char>(day >> 8);

    base.Put(h, kBlock);
    base.Put(body);
    index.Put(r, kIndexRecord);
    ++next;
    ++count;
  }

  // The base header: highest number, lowest number, count; the rest zero.
  void Finish() {
    unsigned char header[kBlock] = {};
    PutMbf(header, next - 1);
    PutMbf(header + 4, lowest);
    PutMbf(header + 8, count);
    base.PutAt(0, header, kBlock);
  }

  OutFile base, index;
  std::int32_t lowest, next, count = 0;
};

// Lines of words separated by line ends, exactly `length` characters long.
std::string BodyText(Rng& rng, std::size_t length) {
  std::string text;
  while (text.size() < length) {
    text += Words(rng, static_cast<std::size_t>(rng.Between(30, 72)));
    text += '\n';
  }
  text.resize(length);
  return text;
}

// ---------------------------------------------------------------- boards

void WriteManifest(const std::string& root, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  WriteWhole(root + "/" + bench::kManifest, text);
}

// Areas 1 (source) and 2 (target), each list about `list_bytes` long. The
// lists take turns at the names of one sorted sequence, so the middle entry of
// the source list also sorts into the middle of the target list.
int MakeMoveBoard(const std::string& root, std::uint64_t list_bytes) {
  Rng rng{0x4B41525645ull + list_bytes};
  CommonBoard(root);
  WriteAreaList(root, 2, rng);
  std::vector<std::string> names = SortedNames(rng, 2 * (list_bytes / 100 + 16));

  std::string lists[2] = {ListHeader(1), ListHeader(2)};
  std::vector<std::string> source_names;
  std::size_t next = 0;
  while (lists[0].size() < list_bytes || lists[1].size() < list_bytes) {
    if (next >= names.size()) {
      std::fprintf(stderr, "karvelo_make_board: not enough names\n");
      return 1;
    }
    const std::string& name = names[next];
    int side = static_cast<int>(next % 2);
    ++next;
    if (lists[side].size() >= list_bytes) continue;
    lists[side] += ListEntry(rng, name);
    if (side == 0) source_names.push_back(name);
  }
  std::string moved = source_names[source_names.size() / 2];
  WriteWhole(root + "/" + AreaListHost(1), lists[0]);
  WriteWhole(root + "/" + AreaListHost(2), lists[1]);
  WriteFileOfSize(root + "/" + AreaDirHost(1) + moved, kMovedFileBytes, rng);

  WriteManifest(root, {"kind=move", "args=" + moved + " 1 2",
                       "source_list=" + AreaListHost(1), "target_list=" + AreaListHost(2),
                       "source_file=" + AreaDirHost(1) + moved,
                       "target_file=" + AreaDirHost(2) + moved,
                       "list_bytes=" + std::to_string(lists[0].size())});
  std::printf("move board: lists of %zu and %zu bytes, %s from 1 to 2\n", lists[0].size(),
              lists[1].size(), moved.c_str());
  return 0;
}

Message RandomMessage(Rng& rng, long serial) {
  Message m;
  static const char* const kOthers[] = {"ALL", "SYSOP"};
  m.to = rng.Below(5) == 0 ? Pick(rng, kOthers) : PersonName(rng);
  m.from = PersonName(rng);
  m.subject = Pick(rng, kSubjects);
  m.text = BodyText(rng, static_cast<std::size_t>(rng.Between(40, kMaxBodyText)));
  long day = serial / 300;  // about 300 messages a day, from 1 January 1990
  m.year = 1990 + static_cast<int>(day / 336);
  m.month = 1 + static_cast<int>(day % 336) / 28;
  m.day = 1 + static_cast<int>(day % 28);
  m.hour = rng.Between(0, 23);
  m.minute = rng.Between(0, 59);
  return m;
}

// `count` messages to people other than the request name, 1 to 3 body blocks.
int MakeScanBoard(const std::string& root, long count) {
  Rng rng{0x5343414E00ull + static_cast<std::uint64_t>(count)};
  CommonBoard(root);
  WriteAreaList(root, 2, rng);
  {
    BaseWriter writer(root, 1);
    for (long i = 0; i < count; ++i) writer.Add(RandomMessage(rng, i));
    writer.Finish();
  }
  {
    OutFile users(root + "/c/BBS/USERS.DAT");
    std::string rec(kUserRecord, '\0');
    std::memcpy(rec.data(), Padded(bench::kRequester, 25).data(), 25);
    rec[107] = static_cast<char>(bench::kRequesterLevel);
    users.Put(rec);
  }
  struct stat st;
  if (::stat((root + "/" + bench::kBaseHost).c_str(), &st) != 0) Fail("stat base");
  WriteManifest(root, {"kind=scan", "args=", "messages=" + std::to_string(count),
                       "base=" + std::string(bench::kBaseHost),
                       "base_bytes=" + std::to_string(st.st_size)});
  std::printf("scan board: %ld messages, base of %lld bytes\n", count,
              static_cast<long long>(st.st_size));
  return 0;
}

// `areas` areas of `entries` entries each; `requests` messages to the request
// name, each with one line that moves a different file to another area; a
// user base of `users` records with the requester among the last ones.
int MakeMailBoard(const std::string& root, int requests, int areas, int entries, int users) {
  Rng rng{0x4D41494C00ull + static_cast<std::uint64_t>(requests)};
  CommonBoard(root);
  WriteAreaList(root, areas, rng);
  std::size_t total = static_cast<std::size_t>(areas) * static_cast<std::size_t>(entries);
  std::vector<std::string> names = SortedNames(rng, total);

  // Shuffle a copy to choose the moved files; lists stay in sorted order.
  std::vector<std::size_t> order(total);
  for (std::size_t i = 0; i < total; ++i) order[i] = i;
  for (std::size_t i = total - 1; i > 0; --i) {
    std::swap(order[i], order[static_cast<std::size_t>(rng.Next() % (i + 1))]);
  }
  // Each name goes to an area at random; every list stays in sorted order.
  std::vector<int> area_of(total);
  for (std::size_t i = 0; i < total; ++i) area_of[i] = 1 + rng.Below(areas);

  std::vector<std::string> lists(static_cast<std::size_t>(areas) + 1);
  for (int a = 1; a <= areas; ++a) lists[a] = ListHeader(a);
  for (std::size_t i = 0; i < total; ++i) lists[area_of[i]] += ListEntry(rng, names[i]);
  for (int a = 1; a <= areas; ++a) WriteWhole(root + "/" + AreaListHost(a), lists[a]);

  std::vector<std::string> manifest = {"kind=mail", "args=",
                                       "requests=" + std::to_string(requests),
                                       "areas=" + std::to_string(areas),
                                       "users=" + std::to_string(users)};
  {
    BaseWriter writer(root, 1);
    for (int k = 0; k < requests; ++k) {
      std::size_t pick = order[static_cast<std::size_t>(k)];
      int from = area_of[pick];
      int to = 1 + (from - 1 + rng.Between(1, areas - 1)) % areas;
      const std::string& name = names[pick];
      WriteFileOfSize(root + "/" + AreaDirHost(from) + name,
                      static_cast<std::size_t>(rng.Between(2000, 40000)), rng);
      Message m = RandomMessage(rng, k);
      m.to = bench::kToField;
      m.from = bench::kRequester;
      m.subject = "move";
      m.text = name + " " + std::to_string(from) + " " + std::to_string(to) + "\n";
      writer.Add(m);
      manifest.push_back("moved=" + AreaDirHost(to) + name);
    }
    writer.Finish();
  }
  {
    // The requester stands late in the user base, so that the lookup reads
    // most of it; the other names never equal the requester's.
    OutFile base(root + "/c/BBS/USERS.DAT");
    int requester_at = users > 50 ? users - 50 : users - 1;
    for (int u = 0; u < users; ++u) {
      std::string rec(kUserRecord, '\0');
      std::string name = u == requester_at ? bench::kRequester : PersonName(rng);
      std::memcpy(rec.data(), Padded(name, 25).data(), 25);
      rec[107] = static_cast<char>(u == requester_at ? bench::kRequesterLevel : rng.Between(0, 255));
      base.Put(rec);
    }
  }
  WriteManifest(root, manifest);
  std::printf("mail board: %d areas of %d entries, %d request messages, %d users\n", areas,
              entries, requests, users);
  return 0;
}

// The two lists of a move board and the base of a scan board in one board,
// for the board check: the lists' entries name files that are not on disk
// (only the moved one is), which the check counts.
int MakeCheckBoard(const std::string& root, std::uint64_t list_bytes, long count) {
  if (MakeMoveBoard(root, list_bytes) != 0) return 1;
  Rng rng{0x434845434Bull + static_cast<std::uint64_t>(count)};
  {
    BaseWriter writer(root, 1);
    for (long i = 0; i < count; ++i) writer.Add(RandomMessage(rng, i));
    writer.Finish();
  }
  WriteManifest(root, {"kind=check", "program=karvelo-check", "args=",
                       "list_bytes=" + std::to_string(list_bytes), "messages=" + std::to_string(count),
                       "source_list=" + AreaListHost(1), "target_list=" + AreaListHost(2),
                       "base=" + std::string(bench::kBaseHost), "index=" + std::string(bench::kIndexHost)});
  std::printf("check board: lists of %llu bytes, %ld messages\n",
              static_cast<unsigned long long>(list_bytes), count);
  return 0;
}

void Usage() {
  std::fprintf(stderr,
               "usage: karvelo_make_board move MEGABYTES DIR\n"
               "       karvelo_make_board scan MESSAGES DIR\n"
               "       karvelo_make_board mail REQUESTS AREAS ENTRIES_PER_AREA [USERS] DIR\n"
               "       karvelo_make_board check MEGABYTES MESSAGES DIR\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    Usage();
    return 2;
  }
  std::string kind = argv[1];
  if (kind == "move" && argc == 4) {
    double megabytes = std::atof(argv[2]);
    if (megabytes <= 0) return Usage(), 2;
    return MakeMoveBoard(argv[3], static_cast<std::uint64_t>(megabytes * 1024 * 1024));
  }
  if (kind == "scan" && argc == 4) {
    long count = std::atol(argv[2]);
    if (count < 0 || count > 16000000) return Usage(), 2;
    return MakeScanBoard(argv[3], count);
  }
  if (kind == "check" && argc == 5) {
    double megabytes = std::atof(argv[2]);
    long count = std::atol(argv[3]);
    if (megabytes <= 0 || count < 0 || count > 16000000) return Usage(), 2;
    return MakeCheckBoard(argv[4], static_cast<std::uint64_t>(megabytes * 1024 * 1024), count);
  }
  if (kind == "mail" && (argc == 6 || argc == 7)) {
    int requests = std::atoi(argv[2]);
    int areas = std::atoi(argv[3]);
    int entries = std::atoi(argv[4]);
    int users = argc == 7 ? std::atoi(argv[5]) : kDefaultUsers;
    if (areas < 2 || areas > 99 || entries < 1 || requests < 0 ||
        requests > areas * entries || users < 1) {
      return Usage(), 2;
    }
    return MakeMailBoard(argv[argc - 1], requests, areas, entries, users);
  }
  Usage();
  return 2;
}
