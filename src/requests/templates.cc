// Template replies: a template file is copied into the reply text with its
// placeholders ("%NAME%") replaced by the details of the request, then posted
// to the requester from the ToField name with the subject "KARVELO (VERSION) ERROR".
#include "requests/templates.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "areas/area_list.h"
#include "areas/move_request.h"
#include "frame/catalogue.h"
#include "frame/config.h"
#include "frame/console.h"
#include "frame/dos.h"
#include "frame/hint.h"
#include "frame/log.h"
#include "frame/text.h"
#include "frame/version.h"
#include "msgbase/formats.h"
#include "msgbase/post.h"
#include "requests/process.h"

namespace requests {

namespace {

constexpr std::size_t kTextLimit = msgbase::kMessageText;  // characters of one reply
constexpr std::size_t kNameLimit = 16;   // longer than every placeholder name
constexpr std::size_t kValueSize = 128;  // longest value: an area description
constexpr std::size_t kSubjectSize = 32;

constexpr unsigned char kReplyStatus = 42;   // '*'
constexpr unsigned char kReplyStatus2 = 32;  // ' '

// The template read one character at a time through its stream buffer.
struct TemplateStream {
  frame::DosFile file;
  char buffer[kTemplateStream];
  long length = 0;
  long pos = 0;
  int line = 1;  // line of the next character

  // The next character, or -1 at the end of the file (a read error ends it too).
  int Next() {
    if (pos == length) {
      length = frame::DosRead(file, buffer, kTemplateStream);
      pos = 0;
      if (length <= 0) {
        length = 0;
        return -1;
      }
    }
    char c = buffer[pos++];
    if (c == '\n') ++line;
    return static_cast<unsigned char>(c);
  }
};

void AreaNumber(std::int16_t area, char* value) {
  std::snprintf(value, kValueSize, "%02d", static_cast<int>(area));
}

// An area's description as the area list holds it now; empty when the list
// cannot be read (the reader has logged it).
void AreaDescription(std::int16_t area, char* value) {
  value[0] = '\0';
  static_assert(kValueSize >= areas::kAreaField, "a value takes a whole field");
  areas::ReadAreaRecord(area, areas::kDescription, areas::g_move.requester, value);
}

// The value of a placeholder name; names that are no placeholder give "".
// Returns false for a name that is no placeholder.
bool PlaceholderValue(const char* name, char* value) {
  const areas::MoveRequest& move = areas::g_move;
  value[0] = '\0';
  if (std::strcmp(name, "FILE_TO_MOVE") == 0) {
    frame::CopyText(value, RequestFileName(), kValueSize);
  } else if (std::strcmp(name, "GOOD_AREA") == 0) {
    AreaNumber(move.good_area, value);
  } else if (std::strcmp(name, "AREA_ORI") == 0) {
    AreaNumber(move.origin_area, value);
  } else if (std::strcmp(name, "AREA_TAR") == 0) {
    AreaNumber(move.target_area, value);
  } else if (std::strcmp(name, "AREA_ORI_DESC") == 0) {
    AreaDescription(move.origin_area, value);
  } else if (std::strcmp(name, "AREA_TAR_DESC") == 0) {
    AreaDescription(move.target_area, value);
  } else if (std::strcmp(name, "GOOD_AREA_DESC") == 0) {
    AreaDescription(move.good_area, value);
  } else if (std::strcmp(name, "DATE_MESSAGE") == 0) {
    frame::CopyText(value, g_message_date, kValueSize);
  } else if (std::strcmp(name, "HEURE_MESSAGE") == 0) {
    frame::CopyText(value, g_message_time, kValueSize);
  } else if (std::strcmp(name, "SECURITY_MIN") == 0) {
    frame::CopyText(value, frame::g_config.Security, kValueSize);
  } else if (std::strcmp(name, "FORWARD_USER") == 0) {
    frame::CopyText(value, frame::g_config.ForwardUser, kValueSize);
  } else {
    return false;
  }
  return true;
}

// Reads a placeholder name up to the closing '%' or the end of the file. A
// name too long for any placeholder is read to its end and comes back empty.
// Returns false when the end of the file came before a closing '%'.
bool ReadName(TemplateStream& stream, char* name) {
  std::size_t n = 0;
  bool too_long = false;
  int c = stream.Next();
  for (; c != -1 && c != '%'; c = stream.Next()) {
    if (n + 1 < kNameLimit) {
      name[n++] = static_cast<char>(c);
    } else {
      too_long = true;
    }
  }
  name[too_long ? 0 : n] = '\0';
  return c == '%';
}

// Notes a name that is no placeholder, or a '%' that nothing closes.
void NoteName(TemplateDiagnostic* diagnostic, const char* name, int line, bool closed, bool known) {
  if (diagnostic == nullptr) return;
  if (!closed && diagnostic->unclosed_line == 0) diagnostic->unclosed_line = line;
  if (known || (!closed && name[0] == '\0')) return;
  if (diagnostic->unknown++ == 0) {
    diagnostic->unknown_line = line;
    frame::CopyText(diagnostic->unknown_name, name, sizeof diagnostic->unknown_name);
  }
}

}  // namespace

int ExpandTemplate(const char* path, char* out, TemplateDiagnostic* diagnostic) {
  if (diagnostic != nullptr) *diagnostic = TemplateDiagnostic{};
  TemplateStream stream;
  if (frame::DosOpen(path, frame::kRead, frame::kText, frame::kShareCompat, &stream.file) != 0) {
    frame::ErrorPrintf(frame::Msg(frame::kMsgCannotRead), path);
    frame::PrintRecordedHint();
    return -1;
  }
  std::size_t count = 0;
  char name[kNameLimit];
  char value[kValueSize];
  for (int c = stream.Next(); c != -1; c = stream.Next()) {
    const char* piece = value;
    std::size_t length = 1;
    if (c == '%') {
      int line = stream.line;
      bool closed = ReadName(stream, name);
      bool known = PlaceholderValue(name, value);
      NoteName(diagnostic, name, line, closed, known);
      length = std::strlen(value);
    } else {
      value[0] = static_cast<char>(c);
    }
    if (count + length > kTextLimit) {
      if (diagnostic != nullptr) {
        diagnostic->length = static_cast<long>(count);
        diagnostic->too_long = true;
      }
      frame::LogError(frame::Msg(frame::kMsgTooBig));
      return -1;
    }
    std::memcpy(out + count, piece, length);
    count += length;
  }
  out[count] = '\0';
  if (diagnostic != nullptr) diagnostic->length = static_cast<long>(count);
  return 0;
}

int ReplyFromTemplate(const char* path) {
  std::unique_ptr<char[]> text(new (std::nothrow) char[kTextLimit + 1]());
  if (!text) {
    frame::LogError(frame::Msg(frame::kMsgNoMemory), static_cast<int>(kTextLimit));
    return kNoText;
  }
  if (ExpandTemplate(path, text.get()) != 0) return kNoText;
  return ReplyWithText(text.get());
}

int ReplyWithText(const char* text) {
  char subject[kSubjectSize];
  std::snprintf(subject, sizeof subject, "KARVELO (%s) ERROR", frame::kVersion);
  return msgbase::PostMessage(kReplyStatus, kReplyStatus2, frame::g_config.ToField, areas::g_move.requester,
                              subject, text, frame::g_config.MessageBase) == 0
             ? kPosted
             : kNotPosted;
}

}  // namespace requests
