// The area list reader: counts the records of the DirList file and delivers
// one field (list path, directory or description) of one area's record into
// the caller's buffer. The file is opened anew, shared, for every call.
#include "areas/area_list.h"

#include <cstdint>
#include <cstring>

#include "frame/catalogue.h"
#include "frame/config.h"
#include "frame/dos.h"
#include "frame/log.h"
#include "frame/text.h"

namespace areas {

namespace {

// A record read: at most kAreaRecord bytes and the terminator.
constexpr int kRecordRead = kAreaRecord + 1;

// First byte and the cut just after the last byte of each field.
struct FieldBounds {
  int start;
  int cut;
};
constexpr FieldBounds kFields[] = {
    {0, 30},   // list path
    {30, 60},  // directory
    {60, 95},  // description
};

int OpenAreaList(int flags, frame::DosFile* file) {
  if (frame::DosOpen(frame::g_config.DirList, frame::kRead, flags, frame::kShareDenyNone, file) == 0) {
    return 0;
  }
  frame::LogError(frame::Msg(frame::kMsgCannotRead), frame::g_config.DirList);
  return -1;
}

// Takes the field out of a record (bytes past the record's data are zero),
// trims its spaces and cuts it at its first line end, into out.
void ExtractField(const char* record, AreaField field, char* out) {
  char text[kRecordRead] = {};
  const FieldBounds& bounds = kFields[field];
  std::memcpy(text, record + bounds.start, static_cast<std::size_t>(bounds.cut - bounds.start));
  frame::TrimBlanks(text);
  frame::CutLineEnd(text);
  frame::CopyText(out, text, kAreaField);
}

}  // namespace

std::int16_t CountAreas() {
  frame::DosFile file;
  if (OpenAreaList(frame::kBinary, &file) != 0) return -1;
  char line[kRecordRead];
  std::int16_t count = 0;
  for (;;) {
    int n = frame::DosReadLine(file, line, kRecordRead);
    // No area number goes beyond the largest 16-bit one, so the count stops
    // there instead of wrapping to a negative number that reads as a failure.
    if (count < INT16_MAX) ++count;
    if (n == 0) return count;
    if (n < 0) {
      frame::LogError(frame::Msg(frame::kMsgCannotRead), frame::g_config.DirList);
      return -1;
    }
  }
}

std::int16_t ReadAreaRecord(std::int16_t area, AreaField field, const char* requester, char* out) {
  char text[kAreaField];
  std::int16_t status = ReadAreaRecordAsWritten(area, field, requester, text);
  if (status != 0) return status;
  // The DOS side can write an area list on a mapped drive: its paths must
  // stay on the mapped drives.
  if (field != kDescription && frame::LiesInsideDrives(frame::g_config.DirList) && frame::ConfinePath(text) != 0) {
    frame::LogError(frame::Msg(frame::kMsgCannotRead), text);
    return -1;
  }
  frame::CopyText(out, text, kAreaField);
  return 0;
}

std::int16_t ReadAreaRecordAsWritten(std::int16_t area, AreaField field, const char* requester, char* out) {
  frame::DosFile file;
  int flags = field == kListPath ? frame::kText : frame::kBinary;
  if (OpenAreaList(flags, &file) != 0) return -1;

  // The last record that returned data; an empty list leaves it empty.
  char record[kRecordRead] = {};
  char line[kRecordRead];
  bool exhausted = false;
  for (int read = 0;;) {
    int n = frame::DosReadLine(file, line, kRecordRead);
    if (n < 0) {
      frame::LogError(frame::Msg(frame::kMsgCannotRead), frame::g_config.DirList);
      return -1;
    }
    if (n == 0) {
      exhausted = true;
      break;
    }
    std::memset(record, 0, sizeof record);
    std::memcpy(record, line, static_cast<std::size_t>(n));
    if (++read == area) break;
  }
  frame::DosClose(file);

  if (exhausted && field == kDirectory) {
    frame::LogUser(frame::Msg(frame::kMsgNoArea), static_cast<int>(area), requester);
    return 11;
  }
  ExtractField(record, field, out);
  return 0;
}

}  // namespace areas
