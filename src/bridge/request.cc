// The spool's file contents: request parsing and checks, DOS path completion,
// spool names, and the answer, heartbeat and status encodings.
#include "bridge/request.h"

#include <cstdio>
#include <cstdlib>

#include "frame/info_flags.h"

namespace bridge {

namespace {

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Splits the bytes into lines, each ended by CR LF. Returns kRequestOk or the
// fault of the first line that breaks a rule.
int SplitLines(const std::string& bytes, std::vector<std::string>* lines) {
  // start is the index of the current line's first byte, so i - start is the line's length without
  // its CR LF.
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // As a plain char, a byte from 0x80 up may be negative and would fail the c < 0x20 test;
    // unsigned, code page letters pass.
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\r') {
      if (i + 1 >= bytes.size() || bytes[i + 1] != '\n') return kRequestLineEnd;
      if (i - start > kLineMax) return kRequestLineTooLong;
      lines->push_back(bytes.substr(start, i - start));
      start = i + 2;
      // Steps over the LF of the pair, so the LF branch below meets only an LF without its CR.
      ++i;
    } else if (c == '\n') {
      return kRequestLineEnd;
    } else if (c < 0x20 || c == 0x7F) {
      return kRequestBadByte;
    }
  }
  // Bytes are left over when the last line has no CR LF. Empty input passes with no lines, and
  // ParseRequest then reports the missing header.
  if (start != bytes.size()) return bytes.size() - start > kLineMax ? kRequestLineTooLong : kRequestLineEnd;
  return kRequestOk;
}

// "X:\" or "X:\NAME\NAME...", as DOS reports a current directory: no "." or
// "..", no '/', no empty name. karvelo runs in that directory's host
// directory, which must not lie outside the drive's tree.
bool SoundDirectory(const std::string& d) {
  if (d.size() < 3 || d.size() > kDirectoryMax) return false;
  if (!IsDriveLetter(d[0]) || d[1] != ':' || d[2] != '\\') return false;
  if (d.find_first_of(" /") != std::string::npos) return false;
  if (d.size() == 3) return true;
  // The loop also runs with start equal to d.size(), which catches a trailing backslash: "C:\A\"
  // gives "A", then an empty name at 5, and is refused. "C:\BBS" ends with start at 7, past its
  // size of 6.
  for (std::size_t start = 3; start <= d.size();) {
    std::size_t end = d.find('\\', start);
    if (end == std::string::npos) end = d.size();
    std::string name = d.substr(start, end - start);
    if (name.empty() || name == "." || name == "..") return false;
    start = end + 1;
  }
  return true;
}

// The count line: 1 or 2 decimal digits, 0 to kArgumentsMax.
int ParseCount(const std::string& line) {
  // At most two digits also means that atoi below cannot overflow.
  if (line.empty() || line.size() > 2) return -1;
  for (char c : line)
    if (c < '0' || c > '9') return -1;
  int n = std::atoi(line.c_str());
  return n <= kArgumentsMax ? n : -1;
}

}  // namespace

// Faults found before the directory is stored leave *request untouched. A bad argument is found
// only after both fields are filled, so callers must go by the result and not by the contents.
int ParseRequest(const std::string& bytes, Request* request) {
  if (bytes.size() > kRequestMax) return kRequestTooLong;
  std::vector<std::string> lines;
  int split = SplitLines(bytes, &lines);
  if (split != kRequestOk) return split;
  if (lines.empty() || lines[0] != kRequestMagic) return kRequestNoHeader;
  if (lines.size() < 2 || !SoundDirectory(lines[1])) return kRequestDirectory;
  int count = lines.size() < 3 ? -1 : ParseCount(lines[2]);
  if (count < 0) {
    // A number above the limit is "too many words"; anything else a bad count.
    bool digits = lines.size() >= 3 && !lines[2].empty() &&
                  lines[2].find_first_not_of("0123456789") == std::string::npos;
    // A three-digit count such as "100" fails ParseCount by its length but is all digits, so it
    // reports kRequestWords; "1x" reports kRequestCount.
    return digits ? kRequestWords : kRequestCount;
  }
  // The four extra lines are header, directory, count and end mark: a count of 2 needs exactly 6
  // lines. This also makes the iterator range for args below valid, and empty for a count of 0.
  if (lines.size() != static_cast<std::size_t>(count) + 4) return kRequestWords;
  if (lines.back() != kRequestEnd) return kRequestWords;
  request->directory = lines[1];
  // Prepare in the service compares this letter with the one from AbsoluteDosPath, which is upper
  // case too.
  request->directory[0] = Upper(request->directory[0]);
  request->args.assign(lines.begin() + 3, lines.end() - 1);
  for (const std::string& a : request->args)
    if (a.empty() || a.find(' ') != std::string::npos) return kRequestWords;
  return kRequestOk;
}

// Chooses a drive and a base directory, then resolves both texts on one stack of names. From
// "C:\BBS", "..\X\A.CFG" pushes BBS, pops it, pushes X and A.CFG, and gives "C:\X\A.CFG";
// "C:A.CFG" gives "C:\BBS\A.CFG" and "D:A.CFG" gives "D:\A.CFG".
std::string AbsoluteDosPath(const std::string& directory, const std::string& path) {
  char drive = Upper(directory.empty() ? 'C' : directory[0]);
  std::size_t rest = 0;
  std::string base;  // the directory the path starts from, without the drive
  if (path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':') {
    char named = Upper(path[0]);
    rest = 2;
    if (named == drive && !(path.size() > 2 && IsSeparator(path[2])))
      base = directory.size() > 2 ? directory.substr(2) : "\\";
    // Set only after the comparison above, which needs the caller's own drive.
    drive = named;
  } else if (!(!path.empty() && IsSeparator(path[0]))) {
    base = directory.size() > 2 ? directory.substr(2) : "\\";
  }
  std::vector<std::string> parts;
  auto walk = [&parts](const std::string& text) {
    std::string part;
    // The extra pass at i == text.size() acts as a final separator, so the last name is handled
    // too.
    for (std::size_t i = 0; i <= text.size(); ++i) {
      if (i < text.size() && !IsSeparator(text[i])) {
        part += text[i];
        continue;
      }
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      part.clear();
    }
  };
  // The base goes first, so that ".." in the path can remove its names.
  walk(base);
  walk(path.substr(rest));
  std::string out = std::string(1, drive) + ":\\";
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? "\\" : "") + parts[i];
  return out;
}

bool NamesConfiguration(const Request& request) {
  // karvelo reads a configuration with one argument (mail scan) or four
  // (batch move); the other words are a file name and two area numbers.
  const std::vector<std::string>& args = request.args;
  // The size test comes first because args may be empty, and args[0] must exist for the rest.
  if (!(args.size() == 1 || args.size() == 4) || args[0][0] == '?') return false;
  std::string first = args[0];
  // ReadInfoFlag gets an argument vector in main's form, with the first word alone after an unused
  // program name. The word is a copy because argv needs writable characters and request is const.
  char* argv[] = {nullptr, first.data(), nullptr};
  return frame::ReadInfoFlag(2, argv) == frame::kNoInfoFlag;
}

int KarveloArguments(const Request& request, std::vector<std::string>* args) {
  *args = request.args;
  if (!NamesConfiguration(request)) return kRequestOk;
  (*args)[0] = AbsoluteDosPath(request.directory, (*args)[0]);
  // On kRequestPathTooLong, *args already holds the overlong path.
  return (*args)[0].size() > kConfigPathMax ? kRequestPathTooLong : kRequestOk;
}

std::string DosDirectoryOf(const std::string& path) {
  std::size_t cut = path.find_last_of("\\/");
  if (cut == std::string::npos) return path.substr(0, 2) + "\\";
  // A cut at index 2 or below is the root's own backslash, which must stay: "C:\B.CFG" gives
  // "C:\", while "C:\A\B.CFG" is cut at 4 and gives "C:\A".
  return cut <= 2 ? path.substr(0, 2) + "\\" : path.substr(0, cut);
}

// *stem is set as soon as the base name is sound, even if the extension then proves unknown; a
// caller must look at the kind first.
int SpoolName(const std::string& name, std::string* stem) {
  std::size_t dot = name.find('.');
  std::string base = name.substr(0, dot);
  if (base.size() != kStemLength) return kNotOurs;
  for (char& c : base) {
    c = Upper(c);
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return kNotOurs;
  }
  *stem = base;
  if (dot == std::string::npos) return kAnswer;
  // The extension runs from the first dot to the end, so a name ending in ".REQ.BAK" matches no
  // kind.
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) c = Upper(c);
  static const struct {
    const char* ext;
    int kind;
  } kKinds[] = {{kWritingExtension, kWriting}, {kWaitingExtension, kWaiting}, {"RUN", kClaimed},
                {"OUT", kOutput}, {"ERR", kErrors}, {"STS", kStatus}, {"HST", kHostTemp},
                {kReservedExtension, kReserved}};
  for (const auto& k : kKinds)
    if (ext == k.ext) return k.kind;
  return kNotOurs;
}

std::string DosLineEnds(const std::string& text) {
  std::string out;
  // Room for one added CR per 16 bytes is only a guess that saves reallocations; the string still
  // grows as needed.
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Looks back in the input, not the output: "a\nb\r\n" becomes "a\r\nb\r\n", with the existing
    // pair unchanged.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

// The sizes are taken after the line ends are converted, since they must count the bytes that
// follow the header: "hi\n" counts as 00000004. Only the low byte of the errorlevel is kept, so
// 256 reads 00.
std::string EncodeAnswer(int errorlevel, const std::string& out, const std::string& err) {
  std::string dos_out = DosLineEnds(out);
  std::string dos_err = DosLineEnds(err);
  char header[32];
  std::snprintf(header, sizeof header, "%s %02X %08lX %08lX\r\n", kAnswerMagic, errorlevel & 0xFF,
                static_cast<unsigned long>(dos_out.size()), static_cast<unsigned long>(dos_err.size()));
  return header + dos_out + dos_err;
}

// The zero-padded counter keeps the length constant, so PutAnswer can write one beat over another
// in place without leaving old bytes behind.
std::string EncodeHeartbeat(std::uint32_t counter) {
  char text[24];
  std::snprintf(text, sizeof text, "%s %08lX\r\n", kRunningMagic, static_cast<unsigned long>(counter));
  return text;
}

std::string EncodeLost(int errorlevel) {
  char text[16];
  std::snprintf(text, sizeof text, "%s %02X\r\n", kLostMagic, errorlevel & 0xFF);
  return text;
}

std::string EncodeDrives(const std::string& letters) {
  return std::string(kDrivesMagic) + " " + letters + "\r\n";
}

// The different first word makes HeartbeatCounter refuse this text, so a request that leaves the
// queue starts its running beats from 0.
std::string EncodeQueued(std::uint32_t counter) {
  char text[24];
  std::snprintf(text, sizeof text, "%s %08lX\r\n", kQueuedMagic, static_cast<unsigned long>(counter));
  return text;
}

long long HeartbeatCounter(const std::string& bytes) {
  const std::string word = std::string(kRunningMagic) + " ";
  // The exact length is tested first, which keeps the later compares and the digit loop within the
  // bytes.
  if (bytes.size() != kHeartbeatLength || bytes.compare(0, word.size(), word) != 0 ||
      bytes.compare(kHeartbeatLength - 2, 2, "\r\n") != 0)
    return -1;
  long long value = 0;
  for (std::size_t i = word.size(); i < kHeartbeatLength - 2; ++i) {
    char c = bytes[i];
    // Takes upper-case hex only, as EncodeHeartbeat writes it: "0000001A" gives 1 * 16 + 10 = 26.
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

namespace {

// Both directions use this one table, so a new end kind needs only a row here to be written and
// read back.
constexpr struct {
  int kind;
  const char* word;
} kEndWords[] = {{kEndExit, "EXIT"}, {kEndSignal, "SIGNAL"}, {kEndNoStart, "NOSTART"},
                 {kEndNoDirectory, "NODIR"}, {kEndLimit, "LIMIT"}};

}  // namespace

std::string EncodeStatus(const RunEnd& end) {
  for (const auto& w : kEndWords)
    if (w.kind == end.kind) return std::string(w.word) + " " + std::to_string(end.code) + "\n";
  // kEndUnknown has no row and gives an empty text, which ParseStatus reads back as kEndUnknown.
  return "";
}

RunEnd ParseStatus(const std::string& text) {
  RunEnd end;
  std::size_t blank = text.find(' ');
  // The closing LF shows that the text is complete: "EXIT 1" cut off from "EXIT 13\n" is not taken
  // for code 1. It also guarantees a byte after the blank, so the length computed below cannot
  // wrap.
  if (blank == std::string::npos || text.empty() || text.back() != '\n') return end;
  std::string word = text.substr(0, blank);
  std::string number = text.substr(blank + 1, text.size() - blank - 2);
  // Nine digits at most fit an int; a sign is refused as well.
  if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos)
    return end;
  for (const auto& w : kEndWords) {
    if (word == w.word) {
      end.kind = w.kind;
      end.code = std::atoi(number.c_str());
    }
  }
  return end;
}

}  // namespace bridge
