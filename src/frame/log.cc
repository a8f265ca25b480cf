// The error, user and usage logs, and the two time-stamp formatters. A log
// line is opened, appended in text mode and closed within one call, so each
// line reaches the disk at once and the board may read the log between lines.
// The echo of a line goes to standard error, except the usage log's (a move
// made, a scan begun), which is a run going well and goes to standard output;
// an error line is followed there by the hint of its cause.
#include "frame/log.h"

#include <cstdarg>
#include <cstdio>

#include "frame/catalogue.h"
#include "frame/config.h"
#include "frame/console.h"
#include "frame/dos.h"
#include "frame/hint.h"
#include "frame/text.h"

namespace frame {

namespace {

// A whole line: 0xFE, space, 16-character stamp, " : ", the event padded to
// 80 columns (or up to 255 characters), space, 0xFE, line feed.
constexpr std::size_t kLogLine = 2 + kSharedBuffer + 3 + kEventText + 3;

// Where a line is echoed: nowhere, or on one of the two streams.
constexpr int kNoEcho = 0;

// Writes the line; echoes it on the stream echo (kNoEcho: not at all), then,
// with hint set, the cause of the failure that it reports. The log's own open
// never stands for that cause.
void WriteLogLine(const char* path, int echo, bool hint, const char* format, va_list args) {
  if (g_logs_silent) return;
  HostFailure cause = TakeFailure();
  char event[kEventText];
  if (std::vsnprintf(event, sizeof event, format, args) < 0) event[0] = '\0';
  char line[kLogLine];
  int n = std::snprintf(line, sizeof line, "\xFE %s : %-80s \xFE\n", FormatLogDate(DosTime()), event);
  if (n < 0) return;
  std::size_t length = static_cast<std::size_t>(n) < sizeof line ? static_cast<std::size_t>(n)
                                                                  : sizeof line - 1;
  // An error still reaches standard error when its log cannot take it,
  // followed by why the log could not be written: unattended, the status
  // alone would say nothing. Other lines are then not shown.
  DosFile file;
  bool opened = DosOpen(path, kAppend, kText | kCreate, kShareDenyNone, &file) == 0;
  HostFailure log_cause = opened ? HostFailure{} : TakeFailure();
  if (opened) DosWrite(file, line, length);
  if (opened || hint) {
    if (echo != kNoEcho) ConsoleWriteTo(echo, line, length);
    if (hint) {
      PrintFailureHint(cause);
      PrintFailureHint(log_cause);  // nothing when the log was opened
    }
  }
  if (opened) DosClose(file);
  ForgetFailure();
}

}  // namespace

bool g_logs_silent = false;

void LogError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteLogLine(g_config.ErrorLogFile, kStderr, true, format, args);
  va_end(args);
}

void LogUser(const char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteLogLine(g_config.UserLogFile, DebugOn() ? kStderr : kNoEcho, false, format, args);
  va_end(args);
}

void LogUsage(const char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteLogLine(g_config.UseLogFile, DebugOn() ? kStdout : kNoEcho, false, format, args);
  va_end(args);
}

char* FormatLogDate(std::uint32_t time) {
  DosDateTime t = DosLocalTime(time);
  std::snprintf(g_shared, kSharedBuffer, "%02d %s %02d  %02d:%02d", t.day, MonthName(t.month),
                t.year % 100, t.hour, t.minute);
  return g_shared;
}

char* FormatLongDate(std::uint32_t time) {
  DosDateTime t = DosLocalTime(time);
  std::snprintf(g_shared, kSharedBuffer, "%s %02d %s %d , %02d H %02d mn %02d s",
                DayName(t.weekday), t.day, MonthName(t.month), t.year, t.hour, t.minute,
                t.second);
  return g_shared;
}

}  // namespace frame
