// The recorded cause of a failed host call and the hints printed from it, in
// French and English (code page 437). The layer over the host records; the
// error-log echo, the template error and start-up print.
#include "frame/hint.h"

#include <cstdio>
#include <utility>

#include "frame/catalogue.h"
#include "frame/console.h"

namespace frame {

namespace {

// Longest hint text before the host's own parts are put in.
constexpr std::size_t kHintText = 512;

// The advice of each failure kind: [0] French, [1] English. An unmapped
// drive's is not printed after an error line: the layer over the host names
// the drive once per run, when it first meets it.
const char* const kAdvice[2][9] = {
    {
        "v\x82rifiez le disque et le fichier, puis relancez.",
        "v\x82rifiez le chemin dans la configuration ou dans la liste des areas.",
        "v\x82rifiez les droits du fichier et de son r\x82pertoire pour l'utilisateur qui lance %s,"
        " et que le fichier n'est pas en lecture seule.",
        "un autre processus tient ce fichier ; relancez quand il l'aura lib\x82r\x82.",
        "ce fichier existe d\x82j\x85 dans la cible et n'est jamais \x82" "cras\x82 ;"
        " d\x82placez ou renommez l'un des deux, puis relancez.",
        "le lecteur %c: n'est pas associ\x82 ; donnez \x85 KARVELO_DRIVE_%c le r\x82pertoire qui le contient.",
        "sort des lecteurs associ\x82s ; un fichier que le c\x93t\x82 DOS peut \x82" "crire le nomme :"
        " donnez un chemin sur un lecteur associ\x82, sans lien qui en sorte.",
        "est un lien symbolique ; un fichier du BBS n'est jamais d\x82plac\x82, copi\x82 ni remplac\x82"
        " \x85 travers un lien : mettez le fichier lui-m\x88me \x85 sa place.",
        "la liste %s nomme ce fichier, mais son r\x82pertoire ne le contient pas ;"
        " remettez le fichier en place, ou retirez sa description de la liste.",
    },
    {
        "check the disk and the file, then run again.",
        "check the path in the configuration or in the area list.",
        "check the permissions of the file and its directory for the user who runs %s,"
        " and that the file is not read-only.",
        "another process holds this file; run again once it has let go of it.",
        "this file already exists in the target and is never written over;"
        " move or rename one of the two, then run again.",
        "drive %c: is not mapped; set KARVELO_DRIVE_%c to the directory that holds it.",
        "leaves the mapped drives; a file that the DOS side can write names it:"
        " give a path on a mapped drive, with no link leading out of it.",
        "is a symbolic link; a file of the board is never moved, copied or replaced through a link:"
        " put the file itself in its place.",
        "the list %s names this file, but its directory does not hold it;"
        " put the file back, or take its description out of the list.",
    },
};

// The advice for a missing path that the command line gave: [0] French, [1] English.
const char* const kGivenAdvice[2] = {
    "v\x82rifiez le chemin que vous avez donn\x82.",
    "check the path you gave.",
};

// The configuration hints: [0] French, [1] English.
const char* const kConfigCounted[2] = {
    "%s: %s : %d lignes compt\x82" "es au lieu de 21 ; lancez karvelo-check %s pour voir lesquelles.\n",
    "%s: %s: %d lines counted where 21 are needed; run karvelo-check %s to see which.\n",
};
const char* const kConfigStopped[2] = {
    "%s: %s : lecture arr\x88t\x82" "e \x85 la ligne %d, apr\x8As %d lignes compt\x82" "es ;"
    " lancez karvelo-check %s pour voir pourquoi.\n",
    "%s: %s: reading stopped at line %d, after %d lines counted; run karvelo-check %s to see why.\n",
};

// A protection that no line sets: [0] French, [1] English.
const char* const kConfigUnset[2] = {
    "%s: %s : aucune ligne ne donne %s, et sans elle cette protection serait coup\x82" "e ;"
    " ajoutez la ligne %s=valeur (NotAreaOri ou NotAreaTar vide n'interdit rien), puis relancez.\n",
    "%s: %s: no line sets %s, and without it this protection would be off;"
    " add the line %s=value (an empty NotAreaOri or NotAreaTar forbids nothing), then run again.\n",
};

int Language() { return FrenchCurrent() ? 0 : 1; }

}  // namespace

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
    std::snprintf(advice, sizeof advice, "%s", kGivenAdvice[Language()]);
  } else if (f.kind == kFailUnlisted) {
    std::snprintf(advice, sizeof advice, kAdvice[Language()][f.kind], f.list.c_str());
  } else {
    std::snprintf(advice, sizeof advice, kAdvice[Language()][f.kind], g_program_name);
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
  ErrorPrintf(kConfigUnset[Language()], g_program_name, config_path, key, key);
}

void PrintConfigHint(const char* config_path, int counted, int stop_line) {
  ErrorNewLine();
  if (stop_line > 0) {
    ErrorPrintf(kConfigStopped[Language()], g_program_name, config_path, stop_line, counted, config_path);
  } else {
    ErrorPrintf(kConfigCounted[Language()], g_program_name, config_path, counted, config_path);
  }
}

}  // namespace frame
