// karvelo-check: read-only diagnosis of a board for the sysop. With the
// configuration alone it checks the whole board and reports every problem
// with where it is and what to do; with a file and two areas it previews that
// batch move. It never writes a byte: no file, no log line, no lock. The
// report goes to standard output; wrong arguments and hints to standard error.
#include <cstdio>
#include <cstring>

#include "check/checks.h"
#include "check/report.h"
#include "check/texts.h"
#include "frame/console.h"
#include "frame/hint.h"
#include "frame/info_flags.h"

int main(int argc, char** argv) {
  frame::g_program_name = "karvelo-check";
  // Before any configuration is read, the answers follow the locale.
  if (frame::InfoFlag flag = frame::ReadInfoFlag(argc, argv); flag != frame::kNoInfoFlag) {
    check::UseFrench(frame::LocaleIsFrench());
    if (flag == frame::kHelpFlag) {
      frame::ConsolePuts(check::Text(check::kUsage));
    } else {
      frame::ConsolePuts(frame::VersionLine("karvelo-check", check::FrenchTexts()).c_str());
    }
    frame::ConsoleFlush();
    return 0;
  }
  if ((argc != 2 && argc != 5) || argv[1][0] == '\0') {
    frame::ErrorPuts(check::Text(check::kUsage));
    frame::ConsoleFlush();
    return check::kExitUsage;
  }
  int status = argc == 2 ? check::CheckBoard(argv[1]) : check::PreviewMove(argv[1], argv[2], argv[3], argv[4]);
  frame::ConsoleFlush();
  return status;
}
