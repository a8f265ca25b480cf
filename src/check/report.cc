// The report: each problem as a line of where and what and a line of what to
// do, counted by severity; the plain lines of a preview; the exit status.
// Texts from the board (names, list lines) are shown with their control bytes
// as '.', so that no file can drive the terminal.
#include "check/report.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "frame/console.h"

namespace check {

namespace {

// Longest line of the report; longer ones are cut.
constexpr std::size_t kReportLine = 1024;

// Problems of one kind shown before the rest are only counted: a broken
// index or a directory of thousands of unlisted files gives a report that
// can still be read.
constexpr int kShownOfAKind = 10;

// Problems of each kind so far, and those counted without being shown.
int g_of_kind[kCheckTexts];
int g_hidden = 0;

void Show(std::string text) {
  for (char& c : text) {
    unsigned char b = static_cast<unsigned char>(c);
    if ((b < 0x20 && c != '\n') || b == 0x7F) c = '.';
  }
  frame::ConsoleWrite(text.data(), text.size());
}

std::string Where(const char* file, int place, long number) {
  char where[kReportLine];
  const int words[] = {-1, kPlaceLine, kPlaceRecord, kPlaceMessage, kPlaceOffset};
  if (place <= kWholeFile || place > kAtOffset) {
    std::snprintf(where, sizeof where, "%s", file);
  } else {
    std::snprintf(where, sizeof where, "%s, %s %ld", file, Text(words[place]), number);
  }
  return where;
}

}  // namespace

Report g_report;

void ResetReport() {
  g_report = Report{};
  for (int& n : g_of_kind) n = 0;
  g_hidden = 0;
}

void Problem(int severity, const char* file, int place, long number, int what, int todo, ...) {
  if (severity == kError) ++g_report.errors;
  else ++g_report.warnings;
  int seen = what >= 0 && what < kCheckTexts ? ++g_of_kind[what] : 0;
  if (seen > kShownOfAKind) {
    if (seen == kShownOfAKind + 1) Say(kRepeatsHidden);
    ++g_hidden;
    return;
  }
  char what_text[kReportLine];
  char todo_text[kReportLine];
  va_list args;
  va_start(args, todo);
  va_list again;
  va_copy(again, args);
  std::vsnprintf(what_text, sizeof what_text, Text(what), args);
  std::vsnprintf(todo_text, sizeof todo_text, Text(todo), again);
  va_end(again);
  va_end(args);
  const char* colon = FrenchTexts() ? " : " : ": ";
  std::string line = std::string(Text(severity == kError ? kLabelError : kLabelWarning)) + colon +
                     Where(file, place, number) + colon + what_text + "\n   " + Text(kLabelTodo) + colon +
                     todo_text + "\n";
  Show(line);
}

void Say(int text, ...) {
  char line[kReportLine];
  va_list args;
  va_start(args, text);
  std::vsnprintf(line, sizeof line, Text(text), args);
  va_end(args);
  Show(std::string(line) + "\n");
}

void EndReport(const char* config_path) {
  if (g_hidden > 0) Say(kRepeatsCounted, g_hidden);
  Say(kSummary, g_report.errors, g_report.warnings, config_path);
}

int ReportStatus() {
  if (g_report.errors > 0) return 2;
  return g_report.warnings > 0 ? 1 : 0;
}

}  // namespace check
