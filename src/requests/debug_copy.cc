// The debug copy: appends to "debug.msg" in the current directory a readable
// record of a processed message (separator, sender, date and time, body with
// line feeds for its separators and without its space fill), LF line ends.
#include "requests/debug_copy.h"

#include <cstdio>
#include <cstring>

#include "areas/move_request.h"
#include "frame/catalogue.h"
#include "frame/dos.h"
#include "frame/log.h"
#include "msgbase/formats.h"
#include "requests/process.h"

namespace requests {

namespace {

constexpr char kDebugFile[] = "debug.msg";
constexpr char kSeparator[] = "\n===================================\n";
constexpr std::size_t kHeaderLine = 128;  // the longest header line, with names of 25

bool WriteFormatted(frame::DosFile& file, const char* format, const char* a, const char* b) {
  char line[kHeaderLine];
  int n = std::snprintf(line, sizeof line, format, a, b);
  if (n < 0) return true;
  std::size_t length = static_cast<std::size_t>(n) < sizeof line ? static_cast<std::size_t>(n)
                                                                 : sizeof line - 1;
  return frame::DosWrite(file, line, length) == static_cast<long>(length);
}

}  // namespace

int DumpDebugMessage(unsigned char* body, std::size_t length) {
  frame::DosFile file;
  frame::OwnPaths own;  // the program's own name in the current directory
  if (frame::DosOpen(kDebugFile, frame::kAppend, frame::kBinary | frame::kCreate,
                     frame::kShareDenyNone, &file) != 0) {
    frame::LogError(frame::Msg(frame::kMsgNoDebugFile));
    return -1;
  }
  // A copy that cannot be written keeps its message for the next scan.
  bool written = frame::DosWrite(file, kSeparator, sizeof kSeparator - 1) == static_cast<long>(sizeof kSeparator - 1);
  written = WriteFormatted(file, frame::Msg(frame::kMsgDebugFrom), areas::g_move.requester, "") && written;
  written = WriteFormatted(file, frame::Msg(frame::kMsgDebugDate), g_message_date, g_message_time) && written;
  for (std::size_t i = 0; i < length; ++i) {
    if (body[i] == msgbase::kLineSeparator) body[i] = '\n';
  }
  while (length > 0 && body[length - 1] == ' ') --length;
  if (length > 0) written = frame::DosWrite(file, body, length) == static_cast<long>(length) && written;
  if (frame::DosClose(file) != 0) written = false;
  if (!written) {
    frame::LogError(frame::Msg(frame::kMsgNoDebugFile));
    return -1;
  }
  return 0;
}

}  // namespace requests
