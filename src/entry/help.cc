// karvelo's --help and --version. The original start-up (errorlevel list,
// banner, usage) is always French; these newer answers follow the locale, as
// no configuration has chosen a language when they are given.
#include "entry/help.h"

#include "frame/console.h"
#include "frame/info_flags.h"

namespace entry {

namespace {

// Both usage texts live here and not in the numbered catalogue, so AnswerInfoFlag can print one
// before StartUp has made a catalogue language current. The two describe the same arguments and
// flags, so a change to one belongs in the other too.
constexpr const char kHelpEnglish[] =
    "usage: karvelo CONFIG                      mail scan of the message base\n"
    "       karvelo CONFIG FILE ORIGIN TARGET   move FILE from area ORIGIN to TARGET\n"
    "       karvelo ?                           list the exit statuses (errorlevels)\n"
    "       karvelo --help, -h                  show this help\n"
    "       karvelo --version                   show the version and build date\n"
    "CONFIG and the paths it holds are DOS paths such as C:\\KARVELO\\KARVELO.CFG:\n"
    "the drive X: is the directory named by the environment variable\n"
    "KARVELO_DRIVE_X (on Windows when it is set, else the drive itself).\n"
    "Check a board with karvelo-check CONFIG before its first move.\n"
    "Manual page: man karvelo (karvelo.txt beside karvelo.exe on Windows).\n";

// Accented letters are code page 437 bytes: \x82 is e acute, \x85 is a grave. A hex escape
// swallows every hex digit behind it, so a letter from a to f right after one would need a split
// literal; here p, r, m, t or a space ends each escape.
constexpr const char kHelpFrench[] =
    "usage : karvelo CONFIG                       scan du courrier\n"
    "        karvelo CONFIG FICHIER ORIGINE CIBLE d\x82place FICHIER de ORIGINE \x85 CIBLE\n"
    "        karvelo ?                            liste des errorlevels\n"
    "        karvelo --help, -h                   affiche cette aide\n"
    "        karvelo --version                    version et date de compilation\n"
    "CONFIG et les chemins qu'il contient sont des chemins DOS comme\n"
    "C:\\KARVELO\\KARVELO.CFG : le lecteur X: est le r\x82pertoire nomm\x82 par la\n"
    "variable d'environnement KARVELO_DRIVE_X (sous Windows si elle existe, sinon\n"
    "le lecteur lui-m\x88me).\n"
    "V\x82rifiez un BBS avec karvelo-check CONFIG avant son premier move.\n"
    "Page de manuel : man karvelo (karvelo.txt \x85 c\x93t\x82 de karvelo.exe sous Windows).\n";

}  // namespace

// StartUp calls this first, ahead of the DOS version test, the seal check and the argument count,
// so the flags are answered even where a normal run would be refused.
bool AnswerInfoFlag(int argc, char** argv) {
  frame::InfoFlag flag = frame::ReadInfoFlag(argc, argv);
  if (flag == frame::kNoInfoFlag) return false;
  bool french = frame::LocaleIsFrench();
  if (flag == frame::kHelpFlag) {
    frame::ConsolePuts(french ? kHelpFrench : kHelpEnglish);
  } else {
    // Every flag other than kHelpFlag lands here, so a further flag would need its own branch.
    frame::ConsolePuts(frame::VersionLine("karvelo", french).c_str());
  }
  return true;
}

}  // namespace entry
