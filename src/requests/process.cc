// Request processing: takes the sender, date and time from a selected message's
// header, decides by the sender tests whether its requests are ignored, refused,
// forwarded or executed, runs one move per request line and answers failures
// with template replies. Sections: the request line parser, the other-area
// search, the line walk, ProcessRequest.
#include "requests/process.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "areas/area_list.h"
#include "areas/file_list_search.h"
#include "areas/move.h"
#include "areas/move_request.h"
#include "frame/catalogue.h"
#include "frame/config.h"
#include "frame/console.h"
#include "frame/log.h"
#include "frame/text.h"
#include "msgbase/formats.h"
#include "msgbase/scan_journal.h"
#include "requests/forward.h"
#include "requests/templates.h"
#include "requests/texts.h"
#include "requests/user_base.h"

namespace requests {

bool g_request_failed;
char g_message_date[9];
char g_message_time[6];
char g_long_name[frame::kPathSize];

namespace {

constexpr std::size_t kSenderField = msgbase::kNameField;  // 25 characters
constexpr std::size_t kDateField = 8;
constexpr std::size_t kTimeField = 5;
constexpr int kRequestFields = 3;

// The part of the first line not carried out that the reply quotes.
constexpr std::size_t kQuotedLine = 60;
constexpr std::size_t kLimitReply = 512;

// The request lines of the message being walked.
struct LineCount {
  int requests = 0;  // request lines seen
  int left_out = 0;  // of them, past the last one carried out
  char first_left_out[kQuotedLine + 1] = {};
};
LineCount g_lines;

// The white space that the "%s %d %d" scan skips and that ends the word.
bool Blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Reads a decimal integer at text[*pos] ("%d": blanks, a sign, digits). A
// number outside the range of an area number counts as not parsed.
bool ParseNumber(const char* text, std::size_t length, std::size_t* pos, int* value) {
  std::size_t i = *pos;
  while (i < length && Blank(text[i])) ++i;
  bool negative = false;
  if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= length || text[i] < '0' || text[i] > '9') return false;
  long number = 0;
  for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (number <= INT16_MAX + 1L) number = number * 10 + (text[i] - '0');
  }
  if (negative) number = -number;
  *pos = i;
  if (number < INT16_MIN || number > INT16_MAX) return false;
  *value = static_cast<int>(number);
  return true;
}

// Stores the fields of a line into the MoveRequest as far as they parsed. A
// word too long for the file-name field leaves the file name empty and is
// kept in g_long_name, so that it names no entry and is shown as written.
void StoreFields(const RequestLine& line, int fields) {
  areas::MoveRequest& move = areas::g_move;
  if (fields >= 1) {
    g_long_name[0] = '\0';
    if (line.word_length < areas::kFileName) {
      std::memcpy(move.file_name, line.word, line.word_length);
      move.file_name[line.word_length] = '\0';
    } else {
      move.file_name[0] = '\0';
      std::size_t shown = line.word_length < frame::kPathSize ? line.word_length
                                                              : frame::kPathSize - 1;
      std::memcpy(g_long_name, line.word, shown);
      g_long_name[shown] = '\0';
    }
  }
  if (fields >= 2) move.origin_area = static_cast<std::int16_t>(line.origin);
  if (fields >= 3) move.target_area = static_cast<std::int16_t>(line.target);
}

// What a reply's answer means for the request (requests/templates.h).
int ReplyOutcome(int reply) {
  if (reply == kPosted) return kRequestDone;
  return reply == kNotPosted ? kRequestStopped : kRequestDeferred;
}

// The other-area search for a file missing from the origin area's list.
// Returns the first other area whose list holds the file, 0 when none does,
// -1 when the work buffer cannot be had or a list or the area list cannot be
// read (logged): the file may be in that list.
int FindOtherArea() {
  // A name that could reach outside a directory is looked up nowhere.
  if (!areas::SafeFileName(areas::g_move.file_name)) return 0;
  areas::WorkBuffer work;
  if (!work.Ok()) {
    frame::LogError(frame::Msg(frame::kMsgNoWorkBuffer));
    return -1;
  }
  // CountAreas answers one more than the number of records; the number past
  // the last record would only search the last list a second time.
  std::int16_t count = areas::CountAreas();
  if (count < 0) return -1;
  char list_path[frame::kPathSize];
  std::uint32_t offset = 0;
  for (std::int16_t area = 1; area < count; ++area) {
    if (area == areas::g_move.origin_area) continue;
    std::int16_t read = areas::ReadAreaRecord(area, areas::kListPath, areas::g_move.requester, list_path);
    if (read < 0) return -1;
    if (read != 0) continue;
    int found = areas::FindEntry(list_path, areas::g_move.file_name, work.bytes, &offset);
    if (found < 0) return -1;
    if (found == 1) return area;
  }
  return 0;
}

int SearchOtherAreas() {
  int area = FindOtherArea();
  if (area < 0) {
    g_request_failed = true;
    return kRequestDeferred;
  }
  if (area == 0) return ReplyOutcome(ReplyFromTemplate(frame::g_config.UserFileNameError));
  if (area == areas::g_move.target_area) return kRequestDone;  // already where it is wanted
  areas::g_move.good_area = static_cast<std::int16_t>(area);
  return ReplyOutcome(ReplyFromTemplate(frame::g_config.UserOtherAreaError));
}

// A request whose first word is too long to be a file name: it names no
// entry in any list, so it is answered as a file found nowhere.
int RefuseLongName() {
  frame::LogUser(frame::Msg(frame::kMsgNotInList), g_long_name, static_cast<int>(areas::g_move.origin_area),
                 areas::g_move.requester);
  return ReplyOutcome(ReplyFromTemplate(frame::g_config.UserFileNameError));
}

int ActOnOutcome(int outcome) {
  switch (outcome) {
    case areas::kSystemError:
      g_request_failed = true;
      return kRequestDeferred;
    case areas::kNotInList:
      return SearchOtherAreas();
    case areas::kNoSuchArea:
      return ReplyOutcome(ReplyFromTemplate(frame::g_config.UserAreaError));
    case areas::kOriginForbidden:
      return ReplyOutcome(ReplyFromTemplate(frame::g_config.UserAreaOriForbid));
    case areas::kTargetForbidden:
      return ReplyOutcome(ReplyFromTemplate(frame::g_config.UserAreaTarForbid));
    default:
      return kRequestDone;
  }
}

// Handles one line; a line that an earlier scan carried out (run false) is
// only counted. Returns a request outcome.
int HandleLine(const char* text, std::size_t length, bool run) {
  RequestLine line;
  int fields = ParseRequestLine(text, length, &line);
  bool request = fields == kRequestFields && line.origin != line.target;
  if (!run) {
    if (request) ++g_lines.requests;
    return kRequestDone;
  }
  StoreFields(line, fields);
  areas::MoveRequest& move = areas::g_move;
  if (frame::DebugOn()) {
    frame::ConsolePrintf(frame::Msg(frame::kMsgRequestLine), move.requester, RequestFileName(),
                         static_cast<int>(move.origin_area), static_cast<int>(move.target_area));
  }
  if (fields < kRequestFields || move.origin_area == move.target_area) return kRequestDone;
  if (++g_lines.requests > kMostRequestLines) {
    if (g_lines.left_out++ == 0) {
      std::size_t shown = length < kQuotedLine ? length : kQuotedLine;
      std::memcpy(g_lines.first_left_out, text, shown);
      g_lines.first_left_out[shown] = '\0';
    }
    return kRequestDone;
  }
  if (g_long_name[0] != '\0') {
    frame::UpperCase(g_long_name);
    return RefuseLongName();
  }
  frame::UpperCase(move.file_name);
  return ActOnOutcome(areas::RunMove(move));
}

// Tells the requester which of the message's request lines were left out.
int ReplyLeftOut() {
  char text[kLimitReply];
  std::snprintf(text, sizeof text, RequestText(kTooManyLines, frame::FrenchCurrent()), g_lines.requests,
                g_lines.left_out, g_lines.first_left_out);
  return ReplyOutcome(ReplyWithText(text));
}

// Sets the step about to be handled, which a posting records.
void Step(int step) { msgbase::g_scan_journal.current_line = step; }

// Turns the body into zero-terminated lines and handles each one in order,
// from the step after resume_after on: line k is step k, the reply about the
// lines left out the step after the last line. *step: the step that stopped
// the request, else the steps the message has.
int WalkLines(unsigned char* body, std::size_t length, int resume_after, int* step) {
  g_lines = LineCount{};
  for (std::size_t i = 0; i < length; ++i) {
    if (body[i] == msgbase::kLineSeparator) body[i] = '\0';
  }
  const char* text = reinterpret_cast<const char*>(body);
  std::size_t pos = 0;
  int index = 0;
  while (pos < length) {
    if (text[pos] == '\0') {
      ++pos;
      continue;
    }
    std::size_t end = pos;
    while (end < length && text[end] != '\0') ++end;
    *step = ++index;
    Step(index);
    int outcome = HandleLine(text + pos, end - pos, index > resume_after);
    if (outcome != kRequestDone) return outcome;
    pos = end;
  }
  if (g_lines.left_out == 0) return kRequestDone;
  *step = ++index;
  if (index <= resume_after) return kRequestDone;
  Step(index);
  return ReplyLeftOut();
}

// Drops the trailing spaces of the body; answers the length that is left.
std::size_t DropTrailingSpaces(unsigned char* body, std::size_t length) {
  while (length > 0 && body[length - 1] == ' ') body[--length] = '\0';
  return length;
}

// True when the requester is the name that the program's own messages carry:
// ToField as a posting writes it into the sender field (cut to the field),
// trimmed and upper-cased as a sender is. A ToField with blanks at its ends
// or in lower case must still make every reply and forward the program's own.
bool IsOwnName(const char* requester) {
  char own[kSenderField + 1];
  std::size_t n = strnlen(frame::g_config.ToField, kSenderField);
  std::memcpy(own, frame::g_config.ToField, n);
  own[n] = '\0';
  frame::TrimBlanks(own);
  frame::UpperCase(own);
  return std::strcmp(requester, own) == 0;
}

void TakeHeaderFields(const unsigned char* header) {
  char sender[kSenderField + 1];
  std::memcpy(sender, header + msgbase::kHdrFrom, kSenderField);
  sender[kSenderField] = '\0';
  frame::TrimBlanks(sender);
  frame::UpperCase(sender);
  frame::CopyText(areas::g_move.requester, sender, areas::kUserName);
  std::memcpy(g_message_date, header + msgbase::kHdrDate, kDateField);
  g_message_date[kDateField] = '\0';
  std::memcpy(g_message_time, header + msgbase::kHdrTime, kTimeField);
  g_message_time[kTimeField] = '\0';
}

// The two steps of a forward: the request posted to the validator, then the
// notice to the requester.
constexpr int kForwardStep = 1;
constexpr int kNoticeStep = 2;

int Forward(unsigned char* body, std::size_t length, int resume_after, int* step) {
  DropTrailingSpaces(body, length);
  if (resume_after < kForwardStep) {
    *step = kForwardStep;
    Step(kForwardStep);
    int outcome = ReplyOutcome(ForwardRequest(body));
    if (outcome != kRequestDone) return outcome;
  }
  *step = kNoticeStep;
  if (resume_after < kNoticeStep) {
    Step(kNoticeStep);
    int outcome = ReplyOutcome(ReplyFromTemplate(frame::g_config.UserNeedForward));
    if (outcome != kRequestDone) return outcome;
    frame::LogUser(frame::Msg(frame::kMsgForwarded), areas::g_move.requester, frame::g_config.ForwardUser);
  }
  return kRequestDone;
}

}  // namespace

int ParseRequestLine(const char* line, std::size_t length, RequestLine* fields) {
  std::size_t pos = 0;
  while (pos < length && Blank(line[pos])) ++pos;
  if (pos == length) return 0;
  fields->word = line + pos;
  while (pos < length && !Blank(line[pos])) ++pos;
  fields->word_length = static_cast<std::size_t>(line + pos - fields->word);
  if (!ParseNumber(line, length, &pos, &fields->origin)) return 1;
  if (!ParseNumber(line, length, &pos, &fields->target)) return 2;
  return 3;
}

const char* RequestFileName() {
  return g_long_name[0] != '\0' ? g_long_name : areas::g_move.file_name;
}

int ProcessRequest(const unsigned char* header, unsigned char* body, int resume_after, int* step) {
  int unused = 0;
  if (step == nullptr) step = &unused;
  *step = 0;
  // A reply shows the fields of its own message's lines: none are left from
  // another caller's message (a forward notice would name that one's file),
  // and a request taken up again by a later scan is answered as by one scan.
  areas::MoveRequest& move = areas::g_move;
  move.file_name[0] = '\0';
  move.origin_area = 0;
  move.target_area = 0;
  move.good_area = 0;
  g_long_name[0] = '\0';
  TakeHeaderFields(header);
  std::size_t length = msgbase::BodyLength(header);
  // The buffer past the body holds what earlier messages left there.
  std::memset(body + length, 0, msgbase::kMessageText - length);

  const char* requester = areas::g_move.requester;
  if (IsOwnName(requester)) return kRequestDone;  // one of our own

  // Every sender, "SYSOP" included, must be in the user base with the level.
  // A sender missing from a user base that lost records may be in them.
  int level = FindUserSecurity(requester);
  if (level == kUserBaseUnreadable) return kRequestStopped;
  if (level == kUserBaseBroken) {
    frame::LogError(frame::Msg(frame::kMsgUnknownUser), requester);
    return kRequestDeferred;
  }
  if (level < 0) {
    frame::LogError(frame::Msg(frame::kMsgUnknownUser), requester);
    g_request_failed = true;
    return kRequestDone;
  }
  auto minimum = static_cast<std::uint16_t>(frame::ReadInteger(frame::g_config.Security));
  if (static_cast<std::uint16_t>(level) < minimum) return Forward(body, length, resume_after, step);
  return WalkLines(body, DropTrailingSpaces(body, length), resume_after, step);
}

}  // namespace requests
