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

// Room for a formatted date (the long date takes 33 characters) and its terminator.
constexpr std::size_t kDateText = 100;

// A whole line: 0xFE, space, 16-character stamp, " : ", the event padded to
// 80 columns (or up to 255 characters), space, 0xFE, line feed.
constexpr std::size_t kLogLine = 2 + kDateText + 3 + kEventText + 3;

// Where a line is echoed: nowhere, or on one of the two streams.
constexpr int kNoEcho = 0;

// Writes the line; echoes it on the stream echo (kNoEcho: not at all), or on
// standard error when the log could not take it; then, with hint set, the
// cause of the failure that it reports, and why the log took nothing. The
// log's own failure never stands for the cause of the line.
void WriteLogLine(const char* path, int echo, bool hint, const char* format, va_list args) {
  if (g_logs_silent) return;
  HostFailure cause = TakeFailure();
  char event[kEventText];
  if (std::vsnprintf(event, sizeof event, format, args) < 0) event[0] = '\0';
  char line[kLogLine];
  int n = std::snprintf(line, sizeof line, "\xFE %s : %-80s \xFE\n", FormatLogDate(DosTime()).c_str(), event);
  if (n < 0) return;
  std::size_t length = static_cast<std::size_t>(n) < sizeof line ? static_cast<std::size_t>(n)
                                                                  : sizeof line - 1;
  // A line that its log cannot take (not opened, not written through: a full
  // disk, a held file, no right) still reaches standard error, followed by
  // why: unattended, the status alone would say nothing.
  DosFile file;
  bool written = DosOpen(path, kAppend, kText | kCreate, kShareDenyNone, &file) == 0 &&
                 DosWrite(file, line, length) == static_cast<long>(length);
  HostFailure log_cause = written ? HostFailure{} : TakeFailure();
  if (file.IsOpen() && DosClose(file) != 0 && written) {
    written = false;
    log_cause = TakeFailure();
  }
  if (!written) {
    g_log_failed = true;
    ConsoleWriteTo(kStderr, line, length);
  } else if (echo != kNoEcho) {
    ConsoleWriteTo(echo, line, length);
  }
  if (hint) PrintFailureHint(cause);
  PrintFailureHint(log_cause);  // nothing when the line was written
  ForgetFailure();
}

}  // namespace

bool g_logs_silent = false;
bool g_log_failed = false;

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

std::string FormatLogDate(std::uint32_t time) {
  DosDateTime t = DosLocalTime(time);
  char text[kDateText];
  std::snprintf(text, sizeof text, "%02d %s %02d  %02d:%02d", t.day, MonthName(t.month), t.year % 100, t.hour,
                t.minute);
  return text;
}

std::string FormatLongDate(std::uint32_t time) {
  DosDateTime t = DosLocalTime(time);
  char text[kDateText];
  std::snprintf(text, sizeof text, "%s %02d %s %d , %02d H %02d mn %02d s", DayName(t.weekday), t.day,
                MonthName(t.month), t.year, t.hour, t.minute, t.second);
  return text;
}

}  // namespace frame
