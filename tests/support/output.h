// What the programs print and log, as the checks compare it: the event texts
// of a log, catalogue messages filled in, console echoes with their time
// stamps masked, and cause lines with the host's own reason masked.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace karvelo_test {

// The event texts of a log file, one per line in order, without the 0xFE
// frame, the time stamp and the spaces that pad a text to 80 columns. A line
// that is not of the log format is given whole, prefixed with "?".
std::vector<std::string> LogEvents(const std::string& host_path);

// A catalogue message filled in as the program fills it (the message is the format).
std::string FormatMessage(const char* format, ...);

// Replaces the time stamps of log lines echoed on the console
// ("\xFE dd MMM yy  hh:mm : ") by "\xFE <stamp> : ".
std::string MaskStamps(const std::string& text);

// A log line as the console echo shows it after MaskStamps: the event text
// padded to 80 columns, framed, with a line feed.
std::string EchoLine(const std::string& event);

// Every regular file under a board's host directory, as TreeSnapshot gives
// them, with the time stamps in its logs (*.LOG) masked as MaskStamps does:
// for comparing the boards that two runs left.
std::map<std::string, std::string> BoardFiles(const std::string& host_dir);

// Standard error with the system's reason in each cause line ("karvelo: DOS
// (HOST): REASON; ADVICE", French " : " and " ; ") replaced by "<reason>",
// since that text is the host's own.
std::string MaskReasons(const std::string& err);

// The cause line of a failed call on dos_path as the program under test
// prints it after MaskReasons, in English or in French.
std::string CauseLine(const std::string& dos_path, const std::string& host_path, const std::string& advice,
                      bool french = false);

}  // namespace karvelo_test
