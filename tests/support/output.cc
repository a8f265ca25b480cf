// What the programs print and log, as the checks compare it.
#include "support/output.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "support/files.h"
#include "support/run.h"

namespace karvelo_test {

std::vector<std::string> LogEvents(const std::string& host_path) {
  // "\xFE " + 16-character stamp + " : " + text padded to 80 + " \xFE\r\n"
  constexpr std::size_t kTextStart = 2 + 16 + 3;
  std::vector<std::string> events;
  std::string log = ReadFile(host_path);
  std::size_t pos = 0;
  while (pos < log.size()) {
    std::size_t end = log.find("\r\n", pos);
    // A last line without a line end is still taken; pos then passes the end of the log and the
    // loop stops.
    if (end == std::string::npos) end = log.size();
    std::string line = log.substr(pos, end - pos);
    pos = end + 2;
    // The length is tested first so that the compares stay in range. A full frame around 80
    // characters of text is 103 bytes long.
    bool framed = line.size() >= kTextStart + 2 && line.compare(0, 2, "\xFE ") == 0 &&
                  line.compare(18, 3, " : ") == 0 &&
                  line.compare(line.size() - 2, 2, " \xFE") == 0;
    if (!framed) {
      // A line that breaks the frame is kept with a question mark in front, so it shows up in a
      // comparison instead of vanishing.
      events.push_back("?" + line);
      continue;
    }
    std::string text = line.substr(kTextStart, line.size() - 2 - kTextStart);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    events.push_back(text);
  }
  return events;
}

std::string FormatMessage(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// Masks the host's own error text, which differs between systems: "karvelo: A (/b): No such file;
// skipped" becomes "karvelo: A (/b): <reason>; skipped". Other lines pass unchanged.
std::string MaskReasons(const std::string& err) {
  std::string out;
  std::size_t pos = 0;
  while (pos < err.size()) {
    std::size_t end = err.find('\n', pos);
    std::string line = err.substr(pos, end == std::string::npos ? std::string::npos : end + 1 - pos);
    pos = end == std::string::npos ? err.size() : end + 1;
    bool cause = line.rfind("karvelo", 0) == 0;
    for (const char* sep : {"): ", ") : "}) {
      std::size_t from = line.find(sep);
      if (!cause || from == std::string::npos) continue;
      from += std::strlen(sep);
      // The end mark must belong to the same language as the separator found: "; " for English, "
      // ; " for French. If it is missing, the line stays as it is.
      std::size_t to = line.find(std::strcmp(sep, "): ") == 0 ? "; " : " ; ", from);
      if (to != std::string::npos) line = line.substr(0, from) + "<reason>" + line.substr(to);
      break;
    }
    out += line;
  }
  return out;
}

// Builds the line in the form MaskReasons leaves it, so compare it with masked output.
std::string CauseLine(const std::string& dos_path, const std::string& host_path, const std::string& advice,
                      bool french) {
  return "karvelo: " + dos_path + " (" + ProgramPath(host_path) + (french ? ") : <reason> ; " : "): <reason>; ") +
         advice + "\n";
}

std::string MaskStamps(const std::string& text) {
  // "\xFE " + "dd MMM yy  hh:mm" + " : "
  constexpr std::size_t kStamp = 16;
  std::string out;
  std::size_t pos = 0;
  for (;;) {
    std::size_t at = text.find("\xFE ", pos);
    // The length test comes before the compare, which would otherwise start past the end of a
    // short text.
    if (at == std::string::npos || at + 2 + kStamp + 3 > text.size() ||
        text.compare(at + 2 + kStamp, 3, " : ") != 0) {
      if (at == std::string::npos) break;
      // Only this one byte is passed over, so a real stamp starting soon after it is still found.
      out.append(text, pos, at + 1 - pos);
      pos = at + 1;
      continue;
    }
    out.append(text, pos, at - pos);
    out += "\xFE <stamp> : ";
    pos = at + 2 + kStamp + 3;
  }
  out.append(text, pos, std::string::npos);
  return out;
}

std::map<std::string, std::string> BoardFiles(const std::string& host_dir) {
  std::map<std::string, std::string> files = TreeSnapshot(host_dir);
  for (auto& [path, bytes] : files) {
    // The size test keeps the subtraction from wrapping around on short names.
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".LOG") == 0) bytes = MaskStamps(bytes);
  }
  return files;
}

std::string EchoLine(const std::string& event) {
  std::string padded = event;
  // Longer events are not cut, matching a frame that grows with its text.
  if (padded.size() < 80) padded.resize(80, ' ');
  return "\xFE <stamp> : " + padded + " \xFE\n";
}

}  // namespace karvelo_test
