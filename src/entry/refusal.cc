// Why a batch move was not made, on standard error in the run's language
// (the texts are in entry/text_list.h): the move's own values are arguments,
// never the format.
#include "entry/refusal.h"

#include <string>

#include "areas/area_list.h"
#include "areas/move.h"
#include "areas/move_request.h"
#include "entry/texts.h"
#include "frame/catalogue.h"
#include "frame/config.h"
#include "frame/console.h"
#include "frame/hint.h"

namespace entry {

namespace {

const char* Text(int id) { return EntryText(id, frame::FrenchCurrent()); }

// The number of the area list's records, 0 when it cannot be read.
int Records() {
  int n = areas::CountAreas();
  return n > 0 ? n - 1 : 0;
}

bool Exists(int area, int records) { return area >= 1 && area <= records; }

}  // namespace

void SayRefusal(std::int16_t status, const char* source_list) {
  const areas::MoveRequest& m = areas::g_move;
  const char* program = frame::g_program_name;
  int records = Records();
  int origin = m.origin_area;
  int target = m.target_area;
  frame::ErrorNewLine();
  switch (status) {
    case areas::kNotInList:
      frame::ErrorPrintf(Text(kRefusalNotListed), program, m.file_name, source_list, origin);
      break;
    case areas::kNoSuchArea: {
      int area = Exists(origin, records) ? target : origin;
      frame::ErrorPrintf(Text(kRefusalNoArea), program, m.file_name, area, frame::g_config.DirList, records, records);
      break;
    }
    case areas::kOriginForbidden:
    case areas::kTargetForbidden: {
      // The forbidden lists' unused places hold 0, which refuses area 0 (what
      // a word reads as) without its being listed: it is no area at all.
      int area = status == areas::kOriginForbidden ? origin : target;
      if (!Exists(area, records)) {
        frame::ErrorPrintf(Text(kRefusalNoArea), program, m.file_name, area, frame::g_config.DirList, records,
                           records);
        break;
      }
      int text = status == areas::kOriginForbidden ? kRefusalOriginForbidden : kRefusalTargetForbidden;
      frame::ErrorPrintf(Text(text), program, m.file_name, frame::g_config_path, area, area);
      break;
    }
    default:
      break;
  }
}

void SaySameArea() {
  frame::ErrorNewLine();
  frame::ErrorPrintf(Text(kRefusalSameArea), frame::g_program_name, areas::g_move.file_name,
                     static_cast<int>(areas::g_move.origin_area));
}

void SayNoDosName(const char* typed) {
  frame::ErrorNewLine();
  frame::ErrorPrintf(Text(kRefusalNoDosNameBefore), frame::g_program_name);
  frame::ConsoleWriteHost(frame::kStderr, typed);
  frame::ErrorPuts(Text(kRefusalNoDosNameAfter));
}

void SayHelpPointer() {
  frame::ErrorNewLine();
  frame::ErrorPrintf(Text(kHelpPointer), frame::g_program_name, frame::g_program_name);
}

}  // namespace entry
