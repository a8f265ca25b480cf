// karvelo-view: read-only companion command for the message base. Lists the
// messages of a base, or shows the text of one message, on standard output
// (transcoded for a UTF-8 locale like every console text); wrong arguments,
// refusals and hints go to standard error. Never writes.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame/catalogue.h"
#include "frame/console.h"
#include "frame/hint.h"
#include "frame/info_flags.h"
#include "msgbase/listing.h"

namespace {

// Exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitNoMessage = 1;
constexpr int kExitUsage = 2;   // wrong arguments or a base that cannot be read

// Digits accepted in a message number (keeps it inside 32 bits).
constexpr std::size_t kNumberDigits = 9;

constexpr char kUsage[] =
    "usage: karvelo-view BASE          list the messages of a message base\n"
    "       karvelo-view BASE NUMBER   show the text of message NUMBER\n"
    "       karvelo-view --help, -h    show this help\n"
    "       karvelo-view --version     show the version and build date\n"
    "BASE is a host path or a DOS path such as C:\\BBS\\MAIN.MSG, whose drive X:\n"
    "is the directory named by KARVELO_DRIVE_X. The base is only read.\n"
    "Exit status: 0 done, 1 no such message, 2 wrong arguments, an unreadable base\n"
    "or a file that is not a message base.\n"
    "Manual page: man karvelo-view (karvelo-view.txt on Windows).\n";

// The same for a French locale; the program's other lines stay English.
constexpr char kUsageFrench[] =
    "usage : karvelo-view BASE          liste les messages d'une base de messages\n"
    "        karvelo-view BASE NUM\x90RO   affiche le texte du message NUM\x90RO\n"
    "        karvelo-view --help, -h    affiche cette aide\n"
    "        karvelo-view --version     version et date de compilation\n"
    "BASE est un chemin de l'h\x93te ou un chemin DOS comme C:\\BBS\\MAIN.MSG, dont le\n"
    "lecteur X: est le r\x82pertoire nomm\x82 par KARVELO_DRIVE_X. La base est seulement lue.\n"
    "Code de sortie : 0 fait, 1 message absent, 2 arguments faux, base illisible\n"
    "ou fichier qui n'est pas une base de messages.\n"
    "Page de manuel : man karvelo-view (karvelo-view.txt sous Windows).\n";

// Message texts come from the board's users: control bytes other than line
// ends and tabs are shown as '.', so that a message cannot drive the terminal.
std::string Printable(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    unsigned char b = static_cast<unsigned char>(c);
    if ((b < 0x20 && c != '\n' && c != '\t') || b == 0x7F) c = '.';
  }
  return out;
}

void Write(const std::string& text) {
  std::string shown = Printable(text);
  frame::ConsoleWrite(shown.data(), shown.size());
}

// A field left-aligned in width columns, followed by one space.
std::string Column(const char* text, std::size_t width) {
  std::string s = text;
  if (s.size() < width) s.resize(width, ' ');
  return s + ' ';
}

const char* State(const msgbase::ListedMessage& m) { return m.retired ? "retired" : "active"; }

bool ParseNumber(const char* text, std::int32_t* number) {
  std::size_t n = std::strlen(text);
  if (n == 0 || n > kNumberDigits) return false;
  std::int32_t value = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  *number = value;
  return true;
}

void CannotRead(const char* base) {
  frame::ErrorPrintf("karvelo-view: cannot read the message base %s\n", base);
  frame::PrintGivenPathHint();
}

// True when the file at base can be a message base; else says why on
// standard error. The names of the base come from the command line: never a format.
bool LooksLikeABase(const char* base) {
  long length = 0, count = 0;
  switch (msgbase::ExamineBase(base, &length, &count)) {
    case msgbase::kShapeBase: return true;
    case msgbase::kShapeCut:
      std::fprintf(stderr, "karvelo-view: %s is not a message base: it holds %ld bytes, less than the 128 of a base header\n",
                   base, length);
      return false;
    case msgbase::kShapeNoNumbers:
      std::fprintf(stderr, "karvelo-view: %s is not a message base: its first 12 bytes are not the message numbers and count of a base header\n",
                   base);
      return false;
    case msgbase::kShapeCountTooHigh:
      std::fprintf(stderr, "karvelo-view: %s is not a message base: its header counts %ld messages, but the %ld bytes after it hold fewer\n",
                   base, count, length - static_cast<long>(msgbase::kBlock));
      return false;
    default:
      CannotRead(base);
      return false;
  }
}

int List(const char* base) {
  std::vector<msgbase::ListedMessage> messages;
  if (msgbase::ListMessages(base, &messages) != msgbase::kListingOk) {
    CannotRead(base);
    return kExitUsage;
  }
  Write(" Number Date     Time  " + Column("From", msgbase::kNameField) +
        Column("To", msgbase::kNameField) + Column("Subject", msgbase::kNameField) + "State\n");
  for (const msgbase::ListedMessage& m : messages) {
    char number[16];
    std::snprintf(number, sizeof number, "%7d ", static_cast<int>(m.number));
    Write(number + Column(m.date, 8) + Column(m.time, 5) + Column(m.from, msgbase::kNameField) +
          Column(m.to, msgbase::kNameField) + Column(m.subject, msgbase::kNameField) + State(m) +
          "\n");
  }
  return kExitOk;
}

int Show(const char* base, std::int32_t number) {
  msgbase::ListedMessage m;
  std::string text;
  int status = msgbase::ReadMessage(base, number, &m, &text);
  if (status == msgbase::kListingUnreadable) {
    CannotRead(base);
    return kExitUsage;
  }
  if (status == msgbase::kListingNoMessage) {
    frame::ErrorPrintf("karvelo-view: no message %d in %s\n", static_cast<int>(number), base);
    return kExitNoMessage;
  }
  char head[64];
  std::snprintf(head, sizeof head, "Message: %d (%s)\n", static_cast<int>(m.number), State(m));
  Write(std::string(head) + "Date:    " + m.date + " " + m.time + "\nFrom:    " + m.from +
        "\nTo:      " + m.to + "\nSubject: " + m.subject + "\n\n");
  if (!text.empty() && text.back() != '\n') text += '\n';
  Write(text);
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  frame::g_program_name = "karvelo-view";
  // Its own lines are English: the hints that follow them too.
  frame::MakeEnglishCurrent();
  if (frame::InfoFlag flag = frame::ReadInfoFlag(argc, argv); flag != frame::kNoInfoFlag) {
    // Before any base is read, the answers follow the locale, as karvelo's do.
    bool french = frame::LocaleIsFrench();
    if (flag == frame::kHelpFlag) frame::ConsolePuts(french ? kUsageFrench : kUsage);
    else frame::ConsolePuts(frame::VersionLine("karvelo-view", french).c_str());
    frame::ConsoleFlush();
    return kExitOk;
  }
  std::int32_t number = 0;
  if (argc < 2 || argc > 3 || argv[1][0] == '\0' || (argc == 3 && !ParseNumber(argv[2], &number))) {
    frame::ErrorPuts(kUsage);
    frame::ConsoleFlush();
    return kExitUsage;
  }
  if (!LooksLikeABase(argv[1])) return kExitUsage;
  int status = argc == 2 ? List(argv[1]) : Show(argv[1], number);
  frame::ConsoleFlush();
  return status;
}
