// Why a batch move was not made, on standard error in the run's language
// (code page 437 texts, [0] French, [1] English): the move's own values are
// arguments, never the format.
#include "entry/refusal.h"

#include <string>

#include "areas/area_list.h"
#include "areas/move.h"
#include "areas/move_request.h"
#include "frame/catalogue.h"
#include "frame/config.h"
#include "frame/console.h"
#include "frame/hint.h"

namespace entry {

namespace {

int Language() { return frame::FrenchCurrent() ? 0 : 1; }

// Arguments: program, file, list path, origin area.
const char* const kNotListed[2] = {
    "%s: %s non d\x82plac\x82 : la liste %s de l'area %d ne le contient pas ;"
    " v\x82rifiez le nom et le num\x82ro d'area (karvelo-view montre la liste).\n",
    "%s: %s not moved: the list %s of area %d does not hold it;"
    " check the name and the area number (karvelo-view shows the list).\n",
};
// Arguments: program, file, area, area list, records, records.
const char* const kNoArea[2] = {
    "%s: %s non d\x82plac\x82 : l'area %d n'existe pas, la liste des areas %s en a %d ;"
    " donnez une area de 1 \x85 %d.\n",
    "%s: %s not moved: area %d does not exist, the area list %s has %d areas;"
    " give an area from 1 to %d.\n",
};
// Arguments: program, file, configuration path, area, area.
const char* const kOriginForbidden[2] = {
    "%s: %s non d\x82plac\x82 : NotAreaOri de %s interdit les moves depuis l'area %d ;"
    " d\x82placez-le depuis une autre area, ou retirez %d de NotAreaOri.\n",
    "%s: %s not moved: NotAreaOri in %s forbids moves out of area %d;"
    " move it out of another area, or take %d out of NotAreaOri.\n",
};
const char* const kTargetForbidden[2] = {
    "%s: %s non d\x82plac\x82 : NotAreaTar de %s interdit les moves vers l'area %d ;"
    " choisissez une autre area, ou retirez %d de NotAreaTar.\n",
    "%s: %s not moved: NotAreaTar in %s forbids moves into area %d;"
    " choose another area, or take %d out of NotAreaTar.\n",
};
// Arguments: program, file, area.
const char* const kSameArea[2] = {
    "%s: %s non d\x82plac\x82 : l'origine et la cible sont la m\x88me area %d ;"
    " donnez deux areas diff\x82rentes.\n",
    "%s: %s not moved: the origin and the target are both area %d; give two different areas.\n",
};
// Before and after the typed name.
const char* const kNoDosNameBefore[2] = {"%s: ", "%s: "};
const char* const kNoDosNameAfter[2] = {
    " non d\x82plac\x82 : ce nom a des caract\x8Ares que la page de code 437 des noms DOS n'a pas ;"
    " tapez le nom tel que la liste l'\x82" "crit.\n",
    " not moved: the name has characters that code page 437, the DOS names' character set, lacks;"
    " type the name as the list spells it.\n",
};
const char* const kHelpPointer[2] = {
    "%s: tapez %s --help pour l'aide compl\x8Ate.\n",
    "%s: type %s --help for the full help.\n",
};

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
      frame::ErrorPrintf(kNotListed[Language()], program, m.file_name, source_list, origin);
      break;
    case areas::kNoSuchArea: {
      int area = Exists(origin, records) ? target : origin;
      frame::ErrorPrintf(kNoArea[Language()], program, m.file_name, area, frame::g_config.DirList, records, records);
      break;
    }
    case areas::kOriginForbidden:
    case areas::kTargetForbidden: {
      // The forbidden lists' unused places hold 0, which refuses area 0 (what
      // a word reads as) without its being listed: it is no area at all.
      int area = status == areas::kOriginForbidden ? origin : target;
      if (!Exists(area, records)) {
        frame::ErrorPrintf(kNoArea[Language()], program, m.file_name, area, frame::g_config.DirList, records,
                           records);
        break;
      }
      const char* const* text = status == areas::kOriginForbidden ? kOriginForbidden : kTargetForbidden;
      frame::ErrorPrintf(text[Language()], program, m.file_name, frame::g_config_path, area, area);
      break;
    }
    default:
      break;
  }
}

void SaySameArea() {
  frame::ErrorNewLine();
  frame::ErrorPrintf(kSameArea[Language()], frame::g_program_name, areas::g_move.file_name,
                     static_cast<int>(areas::g_move.origin_area));
}

void SayNoDosName(const char* typed) {
  frame::ErrorNewLine();
  frame::ErrorPrintf(kNoDosNameBefore[Language()], frame::g_program_name);
  frame::ConsoleWriteHost(frame::kStderr, typed);
  frame::ErrorPuts(kNoDosNameAfter[Language()]);
}

void SayHelpPointer() {
  frame::ErrorNewLine();
  frame::ErrorPrintf(kHelpPointer[Language()], frame::g_program_name, frame::g_program_name);
}

}  // namespace entry
