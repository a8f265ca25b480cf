// The argument parity of a bilingual text table: the conversions of a format
// read as the C library reads them, and the ids whose two forms differ.
#include "support/text_parity.h"

#include <cstring>

namespace karvelo_test {

namespace {

std::string Joined(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& a : arguments) text += (text.empty() ? "" : " ") + a;
  return text.empty() ? "(none)" : text;
}

}  // namespace

std::vector<std::string> FormatArguments(const char* format) {
  std::vector<std::string> out;
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') continue;
    if (*++p == '%') continue;
    while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr) ++p;
    for (int part = 0; part < 2; ++part) {  // the width, then the precision
      if (part == 1) {
        if (*p != '.') break;
        ++p;
      }
      if (*p == '*') {
        out.push_back("*");
        ++p;
      }
      while (*p >= '0' && *p <= '9') ++p;
    }
    std::string conversion;
    while (*p != '\0' && std::strchr("hlLqjzt", *p) != nullptr) conversion += *p++;
    if (*p == '\0') {
      out.push_back(conversion + "(cut)");
      break;
    }
    out.push_back(conversion + *p);
  }
  return out;
}

std::vector<int> ArgumentMismatches(int count, const std::function<TextPair(int id)>& text_of) {
  std::vector<int> ids;
  for (int id = 0; id < count; ++id) {
    TextPair text = text_of(id);
    if (FormatArguments(text.english) != FormatArguments(text.french)) ids.push_back(id);
  }
  return ids;
}

std::string DescribeMismatches(int count, const std::function<TextPair(int id)>& text_of) {
  std::string lines;
  for (int id : ArgumentMismatches(count, text_of)) {
    TextPair text = text_of(id);
    lines += std::to_string(id) + ": English " + Joined(FormatArguments(text.english)) + ", French " +
             Joined(FormatArguments(text.french)) + "\n";
  }
  return lines;
}

}  // namespace karvelo_test
