// Placeholder definitions until this file is written.
#include "frame/catalogue.h"

#include <utility>

namespace frame {

const char* const kMessageCatalogue[kCatalogueEntries] = {};
void MakeFrenchCurrent() {}
void SelectLanguage() {}
bool FrenchCurrent() { return true; }
const char* Msg(int) { return ""; }
const char* MonthName(int) { return ""; }
const char* DayName(int) { return ""; }

}  // namespace frame
