// The three logs (error, user, usage) and the two time-stamp formatters.
// Every line is "\xFE %s : %-80s \xFE\n", appended in text mode (CR LF).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace frame {

// Capacity of an event text (255 characters and the terminator); longer texts are cut.
constexpr std::size_t kEventText = 256;

// When set, the three logs write and echo nothing. Only the read-only board
// check sets it, so that the operations it shares with a move leave no line.
extern bool g_logs_silent;

// Set once a line could not be written to its log (and was said on standard
// error instead): a mail scan stops before its next message then.
extern bool g_log_failed;

// Each formats the event with a catalogue message as format, appends the line
// to its log and echoes it: LogError always, on standard error, followed there
// by the hint of the recorded host failure (which it forgets); LogUser only
// with debugging on, on standard error (a request refused or passed on is no
// move made); LogUsage only with debugging on, on standard output. A line that
// its log cannot take is said on standard error, followed by why. The hint
// never reaches the log, and every call forgets the recorded failure.
void LogError(const char* format, ...);
void LogUser(const char* format, ...);
void LogUsage(const char* format, ...);

// "dd MMM yy  hh:mm" of a calendar time in local time.
std::string FormatLogDate(std::uint32_t time);

// "DDD dd MMM yyyy , hh H mm mn ss s" of a calendar time in local time.
std::string FormatLongDate(std::uint32_t time);

}  // namespace frame
