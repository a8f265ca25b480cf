// karvelo's --help and --version. The original start-up (errorlevel list,
// banner, usage) is always French; these newer answers follow the locale, as
// no configuration has chosen a language when they are given.
#include "entry/help.h"

#include "entry/texts.h"
#include "frame/console.h"
#include "frame/info_flags.h"

namespace entry {

bool AnswerInfoFlag(int argc, char** argv) {
  frame::InfoFlag flag = frame::ReadInfoFlag(argc, argv);
  if (flag == frame::kNoInfoFlag) return false;
  bool french = frame::LocaleIsFrench();
  if (flag == frame::kHelpFlag) {
    frame::ConsolePuts(EntryText(kHelpText, french));
  } else {
    frame::ConsolePuts(frame::VersionLine("karvelo", french).c_str());
  }
  return true;
}

}  // namespace entry
