// The recorded cause of a failed host call and the hints printed from it, in
// French and English (code page 437, listed in frame/hint_list.h). The layer
// over the host records; the error-log echo, the template error and start-up
// print.
#include "frame/hint.h"

#include <cstdio>
#include <utility>

#include "frame/bilingual.h"
#include "frame/catalogue.h"
#include "frame/config.h"
#include "frame/console.h"

namespace frame {

namespace {

// Longest hint text before the host's own parts are put in.
constexpr std::size_t kHintText = 512;

constexpr BilingualText kTexts[kHintTexts] = {
#define KARVELO_TEXT(id, english, french) {english, french},
#include "frame/hint_list.h"
#undef KARVELO_TEXT
};

// The text in the current language.
const char* Current(int id) { return HintText(id, FrenchCurrent()); }

}  // namespace

const char* HintText(int id, bool french) {
  if (id < 0 || id >= kHintTexts) return "";
  return french ? kTexts[id].french : kTexts[id].english;
}

HostFailure g_host_failure;
const char* g_program_name = "karvelo";

void NoteFailure(const char* dos_path, const std::string& host_path, const std::string& reason, int kind) {
  g_host_failure.recorded = true;
  g_host_failure.dos_path = dos_path != nullptr ? dos_path : "";
  g_host_failure.host_path = host_path;
  g_host_failure.reason = reason;
  g_host_failure.kind = kind >= kFailOther && kind <= kFailUnlisted ? kind : kFailOther;
}

void NoteListedButMissing(const char* list_path) {
  if (!g_host_failure.recorded || g_host_failure.kind != kFailMissing) return;
  g_host_failure.kind = kFailUnlisted;
  g_host_failure.list = list_path;
}

void ForgetFailure() { g_host_failure = HostFailure{}; }

HostFailure TakeFailure() {
  HostFailure taken = std::move(g_host_failure);
  ForgetFailure();
  return taken;
}

// "karvelo: DOS (HOST): REASON; ADVICE", the French with its blanks before
// the colons; an unmapped drive has neither host path nor reason.
void PrintFailureHint(const HostFailure& f, bool given) {
  if (!f.recorded || f.kind == kFailUnmapped) return;
  bool french = FrenchCurrent();
  const char* colon = french ? " : " : ": ";
  char advice[kHintText];
  if (given && f.kind == kFailMissing) {
    std::snprintf(advice, sizeof advice, "%s", Current(kAdviceGivenPath));
  } else if (f.kind == kFailUnlisted) {
    std::snprintf(advice, sizeof advice, Current(kAdviceOther + f.kind), f.list.c_str());
  } else {
    std::snprintf(advice, sizeof advice, Current(kAdviceOther + f.kind), g_program_name);
  }
  ErrorNewLine();
  ErrorPuts(g_program_name);
  ErrorPuts(": ");
  ErrorWrite(f.dos_path.data(), f.dos_path.size());
  if (!f.host_path.empty()) {
    ErrorPuts(" (");
    ConsoleWriteHost(kStderr, f.host_path);
    ErrorPuts(")");
  }
  ErrorPuts(colon);
  if (!f.reason.empty()) {
    ConsoleWriteHost(kStderr, f.reason);
    ErrorPuts(french ? " ; " : "; ");
  }
  ErrorPuts(advice);
  ErrorPuts("\n");
}

void PrintRecordedHint() { PrintFailureHint(TakeFailure()); }

void PrintGivenPathHint() { PrintFailureHint(TakeFailure(), true); }

void PrintUnsetKeyHint(const char* config_path, const char* key) {
  ErrorNewLine();
  ErrorPrintf(Current(kHintConfigUnset), g_program_name, config_path, key, key);
}

void PrintConfigHint(const char* config_path, int counted, int stop_line) {
  ErrorNewLine();
  if (stop_line > 0) {
    ErrorPrintf(Current(kHintConfigStopped), g_program_name, config_path, stop_line, counted, config_path);
  } else {
    ErrorPrintf(Current(kHintConfigCounted), g_program_name, config_path, counted, config_path);
  }
}

}  // namespace frame
