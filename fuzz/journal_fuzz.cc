// Fuzz target: the move journal's parse on fuzzed bytes. A journal read as
// complete has every text field terminated and within its field, writes out
// again to a text that reads back the same, and no cut of that text reads as
// complete.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "areas/journal.h"
#include "common.h"

namespace {

void CheckTerminated(const char* field, std::size_t size) {
  if (strnlen(field, size) >= size) fuzz::Fail("journal field not terminated");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  areas::Journal j;
  int state = areas::ParseJournal(reinterpret_cast<const char*>(data), size, &j);
  if (state != areas::kJournalComplete && state != areas::kJournalTorn && state != areas::kJournalDamaged) {
    fuzz::Fail("unknown journal state");
  }
  if (state != areas::kJournalComplete) return 0;
  CheckTerminated(j.file_name, sizeof j.file_name);
  CheckTerminated(j.requester, sizeof j.requester);
  CheckTerminated(j.paths.source_list, sizeof j.paths.source_list);
  CheckTerminated(j.new_source_list, sizeof j.new_source_list);
  CheckTerminated(j.paths.target_list, sizeof j.paths.target_list);
  CheckTerminated(j.new_target_list, sizeof j.new_target_list);
  CheckTerminated(j.paths.source_file, sizeof j.paths.source_file);
  CheckTerminated(j.paths.target_file, sizeof j.paths.target_file);
  CheckTerminated(j.file_copy, sizeof j.file_copy);
  if (j.file_name[0] == '\0' || j.paths.source_list[0] == '\0') fuzz::Fail("empty journal field read as complete");
  std::string text = areas::FormatJournal(j);
  areas::Journal again;
  if (areas::ParseJournal(text.data(), text.size(), &again) != areas::kJournalComplete ||
      areas::FormatJournal(again) != text) {
    fuzz::Fail("journal does not read back as written");
  }
  for (std::size_t n = 0; n < text.size(); ++n) {
    if (areas::ParseJournal(text.data(), n, &again) == areas::kJournalComplete) {
      fuzz::Fail("a cut journal reads as complete");
    }
  }
  return 0;
}
