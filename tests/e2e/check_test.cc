// karvelo-check end to end on copies of the demo board: the clean board gives
// only the summary line; each broken copy (one planted fault) is named with
// its file and place and the right status; a preview ends with the status of
// the real move run afterwards. No run changes a byte of the board.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "areas/checksum.h"
#include "areas/journal.h"
#include "support/fixture.h"
#include "support/in_process.h"
#include "support/msgbase_fixture.h"
#include "support/terminal.h"

namespace {

using karvelo_test::ReadFile;
using karvelo_test::RunResult;
using karvelo_test::TempDir;
using karvelo_test::WriteFile;

// The path is spelled as DOS sees it and goes to the programs unchanged. They find the host file
// through KARVELO_DRIVE_C, so this works only in runs that map drive C:. The expected summary
// lines and messages repeat this spelling.
constexpr char kConfig[] = "C:\\KARVELO\\KARVELO.CFG";

// One private board for each test. Relative paths given to the helpers use host spelling with
// forward slashes, such as "BBS/AREAS.DAT", while the expected messages name the same file as
// C:\BBS\AREAS.DAT.
struct DemoCopy {
  TempDir dir;
  // The host directory that plays drive C:. Its initializer reads dir.path, and members are
  // initialized in the order of their declaration, so dir has to stay declared first.
  std::string c = karvelo_test::CopyDemoBoard(dir.path, "en");

  std::string Path(const std::string& rel) const { return c + "/" + rel; }
  std::string Read(const std::string& rel) const { return ReadFile(Path(rel)); }
  void Write(const std::string& rel, const std::string& bytes) const { WriteFile(Path(rel), bytes); }
  // Changes the first occurrence only. A text that is not found fails the test, but ASSERT_NE
  // returns from this function alone: the caller goes on with the unchanged file, and its later
  // expectations usually fail as well. In fixed-width files such as AREAS.DAT, from and to need
  // equal lengths unless the shifted record is the fault itself.
  void Replace(const std::string& rel, const std::string& from, const std::string& to) const {
    std::string text = Read(rel);
    std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << rel << ": " << from;
    Write(rel, text.replace(at, from.size(), to));
  }
  // Puts the configuration path before args, so callers pass only what follows it. env is taken by
  // value because the drive mapping is added to it. This mapping covers C: alone, and the rows
  // about unmapped drives D: and E: depend on that.
  RunResult Run(const std::string& exe, const std::vector<std::string>& args,
                std::vector<std::string> env = {}) const {
    std::vector<std::string> argv = {exe, kConfig};
    argv.insert(argv.end(), args.begin(), args.end());
    env.push_back("KARVELO_DRIVE_C=" + c);
    return karvelo_test::RunProgram(argv, env, dir.path + "/run");
  }
  RunResult Check(const std::vector<std::string>& args = {}) const {
    return Run(karvelo_test::KarveloCheckExe(), args);
  }
};

// Runs karvelo-check and expects the board (and the run directory) unchanged.
RunResult CheckUnchanged(const DemoCopy& board, const std::vector<std::string>& args = {}) {
  // The snapshot starts at the temporary directory and not at the board's drive C:, so files that
  // a run leaves in its working directory or in a spool beside the board count as changes too.
  auto before = karvelo_test::TreeSnapshot(board.dir.path);
  RunResult r = board.Check(args);
  // EXPECT and not ASSERT: the function returns a value, where gtest's ASSERT macros do not
  // compile, and the caller still gets the result to look at.
  EXPECT_TRUE(before == karvelo_test::TreeSnapshot(board.dir.path)) << "the board changed\n" << r.out;
  return r;
}

TEST(Check, CleanDemoBoardGivesOnlyTheSummary) {
  // DemoCopy fixes the language to "en", so this loop makes its copies itself to cover the French
  // board as well.
  for (const char* language : {"en", "fr"}) {
    TempDir dir;
    std::string c = karvelo_test::CopyDemoBoard(dir.path, language);
    auto before = karvelo_test::TreeSnapshot(dir.path);
    auto r = karvelo_test::RunProgram({karvelo_test::KarveloCheckExe(), kConfig}, {"KARVELO_DRIVE_C=" + c},
                                      dir.path + "/run");
    EXPECT_EQ(r.status, 0) << language << r.out;
    std::string summary = std::string(language) == "fr"
                              ? "karvelo-check : 0 erreur(s), 0 avertissement(s) pour le BBS de "
                              : "karvelo-check: 0 error(s), 0 warning(s) in the board of ";
    // The whole output is compared, not searched for a piece, so a single extra warning line on
    // the demo board fails the test even if the status stays 0.
    EXPECT_EQ(r.out, summary + kConfig + "\n") << language;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(before == karvelo_test::TreeSnapshot(dir.path)) << language;
  }
}

// One planted fault: what it does to the copy, the status, and the place
// that the report must name (file and line, record, message or offset).
struct Fault {
  // Becomes the last part of the test's name, so it must be unique in the table and consist of
  // letters, digits and underscores, as gtest demands.
  const char* name;
  // A plain function pointer: a lambda in the table converts to it only if it captures nothing.
  // What a row needs beyond the board must be a constant or a function at namespace scope, such as
  // kUploads or HB2Journal.
  void (*plant)(const DemoCopy&);
  // 1 when the worst problem is a warning, 2 when there is an error. A planted fault that causes a
  // second, graver problem would therefore change the status, which is why some rows plant a
  // companion file as well.
  int status;
  // Searched in the whole report independently of the next field; the two need not stand on one
  // line. Line, record and message numbers are those of the demo board, so a change to the demo
  // files can move them.
  const char* where;
  const char* what;  // a piece of the text of the problem
};

// The list of area 1, in the host spelling that Read, Replace and Write take; the journal and the
// expected texts call it C:\BBS\LISTS\UPLOADS.LST.
const std::string kUploads = "BBS/LISTS/UPLOADS.LST";

// The journal of HB2.GIF's move from area 1 to 3, stopped after the origin
// list was replaced: the target list's replacement and the file remain. With
// the new lists' bytes it has the evidence lines, else it is an older one.
std::string HB2Journal(const std::string* new_source = nullptr, const std::string* new_target = nullptr) {
  // Value-initialized, so that the fields not set below have defined contents; in particular the
  // journal counts as one without sums unless both lists are given.
  areas::Journal j{};
  karvelo_test::SetText(j.file_name, "HB2.GIF");
  j.origin_area = 1;
  j.target_area = 3;
  karvelo_test::SetText(j.requester, "LOCAL");
  karvelo_test::SetText(j.paths.source_list, "C:\\BBS\\LISTS\\UPLOADS.LST");
  karvelo_test::SetText(j.new_source_list, "C:\\KARVELO\\TEMP1.$$$");
  karvelo_test::SetText(j.paths.target_list, "C:\\BBS\\LISTS\\GRAPHICS.LST");
  karvelo_test::SetText(j.new_target_list, "C:\\KARVELO\\TEMP2.$$$");
  karvelo_test::SetText(j.paths.source_file, "C:\\FILES\\UPLOADS\\HB2.GIF");
  karvelo_test::SetText(j.paths.target_file, "C:\\FILES\\GRAPHICS\\HB2.GIF");
  // Both lists are needed: with only one of them the sums are left out and the journal takes the
  // older form.
  if (new_source != nullptr && new_target != nullptr) {
    j.has_sums = true;
    // Sizes and sums describe the lists as they are after the move, so the caller must pass the
    // final bytes: the origin list already without the entry, the target list already with it.
    j.new_source_size = static_cast<std::int64_t>(new_source->size());
    j.new_source_sum = areas::SumOf(new_source->data(), new_source->size());
    j.new_target_size = static_cast<std::int64_t>(new_target->size());
    j.new_target_sum = areas::SumOf(new_target->data(), new_target->size());
  }
  return areas::FormatJournal(j);
}

// The entry and its continuation line, which must be taken out and put in together, or the second
// line would end up under another file. Replace looks for these exact bytes, so spacing and line
// ends have to match the demo list.
constexpr char kHB2Entry[] =
    "HB2.GIF      Galaxy cluster seen by a space telescope,\r\n             640x480, 256 colours\r\n";

// Leaves the state between two steps of the move: the origin list has lost the entry, TEMP1.$$$ is
// gone because it became that list, TEMP2.$$$ still waits and HB2.GIF still lies in UPLOADS.
// TEMP2.$$$ is a plain copy of the target list without the new entry, which is enough here, as
// this journal holds no size or sum to compare it with.
void PlantPendingMove(const DemoCopy& b) {
  b.Write("KARVELO/TEMP2.$$$", b.Read("BBS/LISTS/GRAPHICS.LST"));
  b.Replace(kUploads, kHB2Entry, "");
  b.Write("KARVELO/TEMP1.$$$.JNL", HB2Journal());
}

// The pending move as the journal of today records it, with the sizes and
// checksums of the lists; then the target list's replacement lost (deleted
// by hand, or its name lost in a power cut).
void PlantPendingMoveWithEvidence(const DemoCopy& b) {
  // Plants the older form first and then overwrites TEMP2.$$$ and the journal. The origin list
  // must be read after this call, since only then is the entry out of it and the recorded sum that
  // of the new list.
  PlantPendingMove(b);
  std::string source = b.Read(kUploads);
  std::string target = b.Read("KARVELO/TEMP2.$$$");
  // Puts the entry where the real move would, between FRACTAL.GIF and MANDEL.GIF. If the demo list
  // had no MANDEL.GIF, find would give npos and insert would throw.
  target.insert(target.find("MANDEL.GIF"), kHB2Entry);
  b.Write("KARVELO/TEMP2.$$$", target);
  b.Write("KARVELO/TEMP1.$$$.JNL", HB2Journal(&source, &target));
}

// The file is deleted after the journal was written, so the journal still records the size and sum
// of a replacement that is gone, while GRAPHICS.LST still has its old contents. The move can be
// neither finished nor taken as done, which makes this an error where the two plants above give a
// warning.
void PlantPendingMoveNotAsRecorded(const DemoCopy& b) {
  PlantPendingMoveWithEvidence(b);
  std::remove(b.Path("KARVELO/TEMP2.$$$").c_str());
}

// Both lists replaced, the file still in the origin directory.
void PlantPendingFileMove(const DemoCopy& b) {
  // Both list changes are made directly and no TEMP file is left, so the rename of HB2.GIF is the
  // one step still open. Without regard to the journal the board would show two more problems: a
  // file in UPLOADS that no entry names, and an entry in GRAPHICS.LST whose file is missing.
  b.Replace(kUploads, kHB2Entry, "");
  b.Replace("BBS/LISTS/GRAPHICS.LST", "MANDEL.GIF", std::string(kHB2Entry) + "MANDEL.GIF");
  b.Write("KARVELO/TEMP1.$$$.JNL", HB2Journal());
}

void AppendTo(const DemoCopy& b, const std::string& rel, const std::string& bytes) {
  b.Write(rel, b.Read(rel) + bytes);
}

// Each row gets a fresh copy of the board, so the order of the rows does not matter and the faults
// do not add up. Backslashes are doubled for C++ only; the report shows single ones.
const Fault kFaults[] = {
    {"LineWithoutEquals", [](const DemoCopy& b) { b.Replace("KARVELO/KARVELO.CFG", "Security=50", "Security 50"); },
     2, "C:\\KARVELO\\KARVELO.CFG, line 21", "no \"=\""},
    {"MisspeltKey", [](const DemoCopy& b) { b.Replace("KARVELO/KARVELO.CFG", "DirList=", "Dirlist="); }, 2,
     "C:\\KARVELO\\KARVELO.CFG, line 5", "the key DirList is written \"Dirlist\" here"},
    {"UnknownKey", [](const DemoCopy& b) { b.Replace("KARVELO/KARVELO.CFG", "Security=50", "Securty=50"); }, 2,
     "C:\\KARVELO\\KARVELO.CFG, line 21", "\"Securty\" is no key"},
    {"SpacesAroundEquals",
     [](const DemoCopy& b) { b.Replace("KARVELO/KARVELO.CFG", "DebugFlag=OFF", "DebugFlag = OFF"); }, 1,
     "C:\\KARVELO\\KARVELO.CFG, line 24", "the key DebugFlag is written \"DebugFlag \" here"},
    {"BlankAfterAValue",
     [](const DemoCopy& b) { b.Replace("KARVELO/KARVELO.CFG", "ForwardUser=SYSOP", "ForwardUser=SYSOP "); }, 2,
     "C:\\KARVELO\\KARVELO.CFG, line 20", "the value of ForwardUser begins or ends with a space"},
    {"ValueTooLong",
     [](const DemoCopy& b) {
       // 30 characters, one more than the 29 that the message gives as the limit.
       b.Replace("KARVELO/KARVELO.CFG", "ToField=FILE MOVER", "ToField=" + std::string(30, 'T'));
     },
     2, "C:\\KARVELO\\KARVELO.CFG, line 19", "longer than 29"},
    {"KeySetTwice", [](const DemoCopy& b) { AppendTo(b, "KARVELO/KARVELO.CFG", "Security=10\r\n"); }, 2,
     "C:\\KARVELO\\KARVELO.CFG, line 26", "Security is set again"},
    {"LineReadAsTwo",
     [](const DemoCopy& b) {
       // The comment line becomes 1 + 95 = 96 characters, over the limit of 89. It is put in front
       // of an existing comment line and ends with its own line end, so the lines after it keep
       // their contents and only move down by one.
       b.Replace("KARVELO/KARVELO.CFG", "# Exactly 21", "#" + std::string(95, '-') + "\r\n# Exactly 21");
     },
     2, "C:\\KARVELO\\KARVELO.CFG, line 2", "longer than 89"},
    {"MixedCaseToField",
     [](const DemoCopy& b) { b.Replace("KARVELO/KARVELO.CFG", "ToField=FILE MOVER", "ToField=File Mover"); }, 2,
     "C:\\KARVELO\\KARVELO.CFG, line 19", "not in upper case"},
    {"EmptyToField", [](const DemoCopy& b) { b.Replace("KARVELO/KARVELO.CFG", "ToField=FILE MOVER", "ToField="); },
     2, "C:\\KARVELO\\KARVELO.CFG, line 19", "every active message"},
    {"NulByteInAValue",
     [](const DemoCopy& b) {
       // The length has to be given, because a string made from the bare literal would end at the
       // NUL: 8 for "ToField=", 4 for "FILE", 1 for the NUL and 5 for "MOVER" make 18. The row for
       // a NUL byte in a list also splits its literal, as the digit after \0 would otherwise be
       // read as part of the escape.
       b.Replace("KARVELO/KARVELO.CFG", "ToField=FILE MOVER", std::string("ToField=FILE\0MOVER", 18));
     },
     1, "C:\\KARVELO\\KARVELO.CFG, line 19", "NUL byte"},
    {"MisspeltProtection",
     [](const DemoCopy& b) { b.Replace("KARVELO/KARVELO.CFG", "NotAreaTar=1 7", "NotareaTar=1 7"); }, 2,
     "C:\\KARVELO\\KARVELO.CFG: no line sets NotAreaTar", "karvelo refuses to run without this protection"},
    {"ForbiddenAreaThatDoesNotExist",
     [](const DemoCopy& b) { b.Replace("KARVELO/KARVELO.CFG", "NotAreaTar=1 7", "NotAreaTar=1 7 99"); }, 1,
     "C:\\KARVELO\\KARVELO.CFG, line 23", "names area 99"},
    {"LanguageMisspelt",
     [](const DemoCopy& b) { b.Replace("KARVELO/KARVELO.CFG", "Language=ENGLISH", "Language=FRANCAIS"); }, 1,
     "C:\\KARVELO\\KARVELO.CFG, line 25", "anything but FRENCH"},
    {"UnmappedDrive",
     [](const DemoCopy& b) {
       // Run maps C: alone, so a path on D: cannot be turned into a host path. The advice must
       // name the variable to set, KARVELO_DRIVE_D.
       b.Replace("KARVELO/KARVELO.CFG", "ErrorLogFile=C:\\KARVELO\\ERROR.LOG", "ErrorLogFile=D:\\ERROR.LOG");
     },
     2, "C:\\KARVELO\\KARVELO.CFG: drive D: is not mapped", "KARVELO_DRIVE_D"},
    {"AreaDirectoryOnAnUnmappedDrive",
     [](const DemoCopy& b) { b.Replace("BBS/AREAS.DAT", "C:\\FILES\\GRAPHICS\\", "E:\\FILES\\GRAPHICS\\"); }, 2,
     "C:\\BBS\\AREAS.DAT, record 3: drive E: is not mapped (directory: E:\\FILES\\GRAPHICS\\)", "KARVELO_DRIVE_E"},
    {"AreaRecordCutShort",
     [](const DemoCopy& b) { b.Replace("BBS/AREAS.DAT", "GIF and PCX pictures    ", "GIF and PCX pictures"); }, 2,
     "C:\\BBS\\AREAS.DAT, record 3", "not 96"},
    {"CtrlZInTheAreaList",
     [](const DemoCopy& b) { b.Replace("BBS/AREAS.DAT", "Archivers and", "Archivers\x1A" "and"); }, 2,
     "C:\\BBS\\AREAS.DAT, record 2", "Ctrl-Z"},
    {"AreaDirectoryMissing",
     [](const DemoCopy& b) {
       // rmdir removes only an empty directory, so this must name each file the demo board keeps
       // in TEXTS. A file added there has to be added here too, or the directory stays and the
       // expected problem does not appear.
       for (const char* f : {"MODEMFAQ.TXT", "RULES.TXT", "NEWUSER.TXT"}) std::remove(b.Path(std::string("FILES/TEXTS/") + f).c_str());
       rmdir(b.Path("FILES/TEXTS").c_str());
     },
     2, "C:\\BBS\\AREAS.DAT, record 6", "C:\\FILES\\TEXTS\\ does not exist"},
    {"TwoAreasShareAList",
     [](const DemoCopy& b) {
       // The two blanks in the search text make both strings 24 characters long, so the record
       // keeps its 96 bytes. A shift would be reported as a record of the wrong length, as in the
       // AreaRecordCutShort row, and not as a shared list.
       b.Replace("BBS/AREAS.DAT", "C:\\BBS\\LISTS\\TEXTS.LST  ", "C:\\BBS\\LISTS\\UPLOADS.LST");
     },
     2, "C:\\BBS\\AREAS.DAT, record 6", "is the list of area 1 too"},
    {"ListedFileMissing", [](const DemoCopy& b) { std::remove(b.Path("FILES/UPLOADS/STARMAP.ZIP").c_str()); }, 2,
     "C:\\BBS\\LISTS\\UPLOADS.LST, line 9", "STARMAP.ZIP is listed"},
    {"FileInNoEntry", [](const DemoCopy& b) { b.Write("FILES/UPLOADS/EXTRA.ZIP", "x"); }, 1,
     "C:\\FILES\\UPLOADS\\", "EXTRA.ZIP is in the directory"},
    {"EntryOutOfOrder",
     [](const DemoCopy& b) {
       AppendTo(b, kUploads, "ARJ241.ZIP   Archiver\r\n");
       // The entry needs its file on disk; a listed file that is missing is an error and would
       // raise the status from 1 to 2.
       b.Write("FILES/UPLOADS/ARJ241.ZIP", "x");
     },
     1, "C:\\BBS\\LISTS\\UPLOADS.LST, line 10", "sorts before line 9"},
    {"DescriptionOver2000Bytes",
     [](const DemoCopy& b) {
       std::string more;
       for (int i = 0; i < 30; ++i) more += "             " + std::string(70, 'd') + "\r\n";
       AppendTo(b, kUploads, more);
     },
     2, "C:\\BBS\\LISTS\\UPLOADS.LST, line 9", "over 2,000"},
    {"LastLineWithoutLineEnd",
     [](const DemoCopy& b) {
       std::string list = b.Read(kUploads);
       // Cuts the two bytes of the final CR LF and nothing of the description.
       b.Write(kUploads, list.substr(0, list.size() - 2));
     },
     1, "C:\\BBS\\LISTS\\UPLOADS.LST, line 9", "no line end"},
    {"NulByteInAList",
     [](const DemoCopy& b) { b.Replace(kUploads, "640x480", std::string("640\0" "480", 7)); }, 2,
     "C:\\BBS\\LISTS\\UPLOADS.LST, line 5", "NUL byte"},
    {"UnknownPlaceholder",
     [](const DemoCopy& b) { AppendTo(b, "KARVELO/TPL/OTHER.TPL", "%AREA_TARGET%\r\n"); }, 1,
     "C:\\KARVELO\\TPL\\OTHER.TPL, line 10", "%AREA_TARGET% is no placeholder"},
    {"TemplateTooLong",
     [](const DemoCopy& b) { b.Write("KARVELO/TPL/NOFILE.TPL", std::string(12600, 'x')); }, 2,
     "C:\\KARVELO\\TPL\\NOFILE.TPL", "past 12,512"},
    {"TemplateMissing", [](const DemoCopy& b) { std::remove(b.Path("KARVELO/TPL/NOAREA.TPL").c_str()); }, 2,
     "C:\\KARVELO\\KARVELO.CFG", "UserAreaError names C:\\KARVELO\\TPL\\NOAREA.TPL, which does not exist"},
    {"TrailingPieceInTheBase", [](const DemoCopy& b) { AppendTo(b, "BBS/MSGS/MAIN.MSG", std::string(50, ' ')); },
     2, "C:\\BBS\\MSGS\\MAIN.MSG, offset 1152", "piece of 50 bytes"},
    {"BlockCountPastTheEnd",
     [](const DemoCopy& b) {
       std::string base = b.Read("BBS/MSGS/MAIN.MSG");
       auto messages = karvelo_test::ParseBase(base);
       // Byte 9 of a message header belongs to its block count. The last message is chosen because
       // a count that is too large then runs past the end of the file instead of into a following
       // message.
       base[static_cast<std::size_t>(messages.back().offset) + 9] = 20;
       b.Write("BBS/MSGS/MAIN.MSG", base);
     },
     2, "C:\\BBS\\MSGS\\MAIN.MSG, message 4", "runs past the end"},
    {"BlockCountZero",
     [](const DemoCopy& b) {
       std::string base = b.Read("BBS/MSGS/MAIN.MSG");
       // Message 1 starts at offset 128, right after the header of the base, so this is the same
       // byte 9 that the row above changes in the last message.
       base[128 + 9] = 0;
       b.Write("BBS/MSGS/MAIN.MSG", base);
     },
     2, "C:\\BBS\\MSGS\\MAIN.MSG, message 1: its block count is 0", "as the messages after it"},
    {"BaseHeaderCount",
     [](const DemoCopy& b) {
       std::string base = b.Read("BBS/MSGS/MAIN.MSG");
       // The count takes four bytes from offset 8, with the exponent in the last one. One more in
       // the exponent turns the 4 messages into 8, while the messages themselves stay as they are.
       base[8 + 3] = static_cast<char>(base[8 + 3] + 1);  // the MBF exponent: the count doubles
       b.Write("BBS/MSGS/MAIN.MSG", base);
     },
     1, "C:\\BBS\\MSGS\\MAIN.MSG", "counts 8 messages, the base holds 4"},
    {"IndexPointsElsewhere",
     [](const DemoCopy& b) {
       std::string index = b.Read("BBS/MSGS/MAIN.IDX");
       // Index records are 64 bytes long, so byte 64 is the first byte of record 2. Raising it by
       // one makes the record point beside its message.
       index[64] = static_cast<char>(index[64] + 1);
       b.Write("BBS/MSGS/MAIN.IDX", index);
     },
     2, "C:\\BBS\\MSGS\\MAIN.IDX, record 2", "the index record of message 2 points at"},
    {"IndexMissing", [](const DemoCopy& b) { std::remove(b.Path("BBS/MSGS/MAIN.IDX").c_str()); }, 2,
     "C:\\BBS\\MSGS\\MAIN.IDX: the index of the message base does not exist", "rebuild the index"},
    {"MessageWithoutIndexRecord",
     [](const DemoCopy& b) {
       std::string index = b.Read("BBS/MSGS/MAIN.IDX");
       // Drops the last record of 64 bytes. The base still holds four messages, so message 4 is
       // the one left without a record.
       b.Write("BBS/MSGS/MAIN.IDX", index.substr(0, index.size() - 64));
     },
     1, "C:\\BBS\\MSGS\\MAIN.MSG, message 4", "no record in the index"},
    {"RetireMarksDisagree",
     [](const DemoCopy& b) {
       std::string base = b.Read("BBS/MSGS/MAIN.MSG");
       auto messages = karvelo_test::ParseBase(base);
       // messages counts from 0, so this is message 2 of the report. Only the mark in its header
       // is set; the index record keeps its old state, and that is the disagreement to be found.
       base[static_cast<std::size_t>(messages[1].offset) + 120] = static_cast<char>(226);
       b.Write("BBS/MSGS/MAIN.MSG", base);
     },
     1, "C:\\BBS\\MSGS\\MAIN.MSG, message 2", "retired in its header but not in its index record"},
    {"UserBaseSize", [](const DemoCopy& b) { AppendTo(b, "BBS/USERS.DAT", std::string(10, '\0')); }, 2,
     "C:\\BBS\\USERS.DAT", "not a multiple of 400: it is damaged (10 bytes over), and no sender can be checked"},
    {"ValidatorNotAUser",
     [](const DemoCopy& b) { b.Replace("KARVELO/KARVELO.CFG", "ForwardUser=SYSOP", "ForwardUser=NOBODY"); }, 2,
     "C:\\BBS\\USERS.DAT", "ForwardUser NOBODY is not in the user base"},
    {"UserBaseMissingIsOneError", [](const DemoCopy& b) { std::remove(b.Path("BBS/USERS.DAT").c_str()); }, 2,
     "C:\\KARVELO\\KARVELO.CFG", "correct UserBase.\nkarvelo-check: 1 error(s), 0 warning(s)"},
    {"SenderNotAUser",
     [](const DemoCopy& b) {
       std::string base = b.Read("BBS/MSGS/MAIN.MSG");
       auto messages = karvelo_test::ParseBase(base);
       // Overwrites exactly 8 characters in the sender's place, with a blank filling up "Jon Doe",
       // so no later message moves. The report gives the name as JON DOE although it is planted in
       // mixed case.
       base.replace(static_cast<std::size_t>(messages[0].offset) + 58, 8, "Jon Doe ");
       b.Write("BBS/MSGS/MAIN.MSG", base);
     },
     1, "C:\\BBS\\MSGS\\MAIN.MSG, message 1", "JON DOE is not in the user base"},
    {"TemporaryFileLeft", [](const DemoCopy& b) { b.Write("KARVELO/TEMP1.$$$", "old"); }, 1,
     "C:\\KARVELO\\TEMP1.$$$", "interrupted move"},
    {"PendingMove", PlantPendingMove, 1, "C:\\KARVELO\\TEMP1.$$$.JNL",
     "\n     - C:\\KARVELO\\TEMP2.$$$ replaces the list C:\\BBS\\LISTS\\GRAPHICS.LST\n"
     "     - C:\\FILES\\UPLOADS\\HB2.GIF becomes C:\\FILES\\GRAPHICS\\HB2.GIF\n"},
    {"PendingMoveWithEvidence", PlantPendingMoveWithEvidence, 1, "C:\\KARVELO\\TEMP1.$$$.JNL",
     "\n     - C:\\KARVELO\\TEMP2.$$$ replaces the list C:\\BBS\\LISTS\\GRAPHICS.LST\n"
     "     - C:\\FILES\\UPLOADS\\HB2.GIF becomes C:\\FILES\\GRAPHICS\\HB2.GIF\n"},
    {"PendingMoveNotAsRecorded", PlantPendingMoveNotAsRecorded, 2,
     "ERROR: C:\\KARVELO\\TEMP2.$$$: this file is not as the journal C:\\KARVELO\\TEMP1.$$$.JNL records it",
     "finish that move by hand, then delete the journal"},
    // The journal's file is neither unlisted in the origin nor missing from the target.
    {"PendingFileMove", PlantPendingFileMove, 1, "C:\\KARVELO\\TEMP1.$$$.JNL",
     "karvelo-check: 0 error(s), 1 warning(s)"},
    {"TornJournal",
     [](const DemoCopy& b) { b.Write("KARVELO/TEMP1.$$$.JNL", HB2Journal().substr(0, 60)); }, 1,
     "C:\\KARVELO\\TEMP1.$$$.JNL", "cut short while it was written"},
    {"DamagedJournal",
     [](const DemoCopy& b) {
       // Only a value becomes unreadable; the journal keeps its full length. That separates it
       // from the row above, where a journal cut to 60 bytes counts as torn while being written
       // and gives just a warning.
       std::string text = HB2Journal();
       b.Write("KARVELO/TEMP1.$$$.JNL", text.replace(text.find("Origin=1"), 8, "Origin=x"));
     },
     2, "C:\\KARVELO\\TEMP1.$$$.JNL", "cannot be read: every run of karvelo stops"},
    {"CopyHelperLeft", [](const DemoCopy& b) { b.Write("FILES/GAMES/KARVELO+.MOV", "half"); }, 1,
     "C:\\FILES\\GAMES\\KARVELO+.MOV", "interrupted copy"},
    {"ListHelperLeftBesideThreeLists", [](const DemoCopy& b) { b.Write("BBS/LISTS/KARVELO+.LS2", "half"); }, 1,
     "C:\\BBS\\LISTS\\KARVELO+.LS2: this helper file", "karvelo-check: 0 error(s), 1 warning(s)"},
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Fault.
// Without it a failure would print the raw bytes of the struct instead of the row's name.
void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

class BrokenBoard : public testing::TestWithParam<Fault> {};

TEST_P(BrokenBoard, IsNamedWithItsPlaceAndStatus) {
  const Fault& fault = GetParam();
  DemoCopy board;
  // The fault must be in place before CheckUnchanged takes its first snapshot, or the planting
  // itself would count as a change by the check.
  fault.plant(board);
  RunResult r = CheckUnchanged(board);
  EXPECT_EQ(r.status, fault.status) << r.out;
  EXPECT_NE(r.out.find(fault.where), std::string::npos) << fault.where << "\n" << r.out;
  EXPECT_NE(r.out.find(fault.what), std::string::npos) << fault.what << "\n" << r.out;
  // The advice is demanded for warnings as well as errors, so a new kind of problem needs its own
  // "What to do" text.
  EXPECT_NE(r.out.find("What to do: "), std::string::npos) << r.out;
}

// The generator puts the row's name in place of an index, so a single fault can be picked with a
// test filter by its name.
INSTANTIATE_TEST_SUITE_P(OnePlantedFault, BrokenBoard, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<Fault>& info) { return info.param.name; });

// The runs go through RunProgram directly, because DemoCopy::Run always names KARVELO.CFG and
// always maps drive C:, and the later steps need another configuration or no mapping.
TEST(Check, FrenchConfigurationGivesFrenchTextsAndAnUnreadableOneEnglish) {
  TempDir dir;
  std::string c = karvelo_test::CopyDemoBoard(dir.path, "fr");
  WriteFile(c + "/FILES/UPLOADS/EXTRA.ZIP", "x");
  auto r = karvelo_test::RunProgram({karvelo_test::KarveloCheckExe(), kConfig}, {"KARVELO_DRIVE_C=" + c},
                                    dir.path + "/run");
  EXPECT_EQ(r.status, 1);
  // The report goes out in the DOS code page, where byte 0x82 is the e with an acute accent.
  EXPECT_NE(r.out.find("AVERTISSEMENT : C:\\FILES\\UPLOADS\\ : EXTRA.ZIP est dans le r\x82pertoire"),
            std::string::npos)
      << r.out;
  // The language is set in the configuration, so when that cannot be read the answer is in
  // English, even though this board is French.
  r = karvelo_test::RunProgram({karvelo_test::KarveloCheckExe(), "C:\\NONE.CFG"}, {"KARVELO_DRIVE_C=" + c},
                               dir.path + "/run");
  EXPECT_EQ(r.status, 2);
  // Where the path leads on the host, and why it cannot be read.
  EXPECT_NE(r.out.find("ERROR: C:\\NONE.CFG: the configuration file cannot be read: " +
                       karvelo_test::ProgramPath(c + "/NONE.CFG") + ": "),
            std::string::npos)
      << r.out;
  // With a file name and two areas the program previews a move, and words the same failure
  // differently from the plain check. The host path must be in both texts.
  r = karvelo_test::RunProgram({karvelo_test::KarveloCheckExe(), "C:\\NONE.CFG", "HB2.GIF", "1", "3"},
                               {"KARVELO_DRIVE_C=" + c}, dir.path + "/run");
  EXPECT_NE(r.out.find("the configuration file C:\\NONE.CFG cannot be read: " +
                       karvelo_test::ProgramPath(c + "/NONE.CFG") + ": "),
            std::string::npos)
      << r.out;
  // With an empty environment list there is no mapping for C:, so the configuration cannot even be
  // looked for. This must be told apart from a file that is missing.
  r = karvelo_test::RunProgram({karvelo_test::KarveloCheckExe(), kConfig}, {}, dir.path + "/run");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("ERROR: C:\\KARVELO\\KARVELO.CFG: drive C: is not mapped"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("set KARVELO_DRIVE_C to"), std::string::npos) << r.out;
}

TEST(Check, ALockHeldByARunningMoveIsReportedNotWaitedFor) {
  DemoCopy board;
  const std::string lock = board.Path("KARVELO/TEMP1.$$$.LCK");
  // The lock file is made before CheckUnchanged takes its snapshot, so it is part of the expected
  // state.
  board.Write("KARVELO/TEMP1.$$$.LCK", "");
  int fd = open(lock.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  // Zeroed because a start and length of 0 cover the whole file, and because the kernel refuses an
  // open file description lock whose l_pid is not 0.
  struct flock region = {};
  region.l_type = F_WRLCK;
  region.l_whence = SEEK_SET;
  // An open file description lock belongs to this descriptor and not to the process. It therefore
  // also conflicts with a lock tried from within this process, where an ordinary fcntl lock would
  // not.
  ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &region), 0);
  RunResult r = CheckUnchanged(board);
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("WARNING: C:\\KARVELO\\TEMP1.$$$.LCK: a running move holds this lock"), std::string::npos)
      << r.out;
  r = CheckUnchanged(board, {"HB2.GIF", "1", "3"});
  // The preview gives 0 and not 1: the real move would wait for the lock and then succeed, and a
  // preview answers with the move's status.
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("karvelo would wait for it to end first"), std::string::npos) << r.out;
  // Closing the only descriptor releases the lock. The empty lock file stays behind, and the check
  // after it must not count that as a problem.
  close(fd);
  EXPECT_EQ(CheckUnchanged(board).status, 0);
}

TEST(Check, ManyProblemsOfOneKindAreCountedButTenShown) {
  DemoCopy board;
  // Twelve unlisted files give twelve warnings of one kind: ten are shown, two are only counted,
  // and the summary still has to say 12.
  for (int i = 0; i < 12; ++i) board.Write("FILES/GAMES/EXTRA" + std::to_string(i) + ".ZIP", "x");
  RunResult r = CheckUnchanged(board);
  EXPECT_EQ(r.status, 1);
  std::size_t shown = 0;
  for (std::size_t at = r.out.find("is in the directory"); at != std::string::npos;
       at = r.out.find("is in the directory", at + 1))
    ++shown;
  EXPECT_EQ(shown, 10u) << r.out;
  EXPECT_NE(r.out.find("2 problems of the kinds above were counted but not shown.\n"
                       "karvelo-check: 0 error(s), 12 warning(s)"),
            std::string::npos)
      << r.out;
}

TEST(Check, TheReportFollowsTheLocaleOnATerminalAndInAPipe) {
  TempDir dir;
  std::string c = karvelo_test::CopyDemoBoard(dir.path, "fr");
  WriteFile(c + "/FILES/UPLOADS/EXTRA.ZIP", "x");
  std::vector<std::string> argv = {karvelo_test::KarveloCheckExe(), kConfig};
  std::vector<std::string> env = {"KARVELO_DRIVE_C=" + c, "LC_ALL=C.UTF-8"};
  // NativeOnly returns the reason why a part cannot run here, so an empty string means go ahead.
  // Only the terminal part is left out; the pipe parts below run in either case.
  if (karvelo_test::NativeOnly("a pseudo-terminal").empty()) {
    RunResult terminal = karvelo_test::RunInTerminal(argv, env, dir.path + "/run");
    EXPECT_EQ(terminal.status, 1);
    // The same accent as two bytes of UTF-8, as the locale asks for, where the French report
    // elsewhere in these tests has the single byte 0x82.
    EXPECT_NE(terminal.out.find("est dans le r\xC3\xA9pertoire"), std::string::npos) << terminal.out;
  }
  // A Windows pipe gets the code page bytes whatever the locale.
  RunResult pipe = karvelo_test::RunProgram(argv, env, dir.path + "/run");
  const char* accent = karvelo_test::TestRunner().empty() ? "est dans le r\xC3\xA9pertoire" : "est dans le r\x82pertoire";
  EXPECT_NE(pipe.out.find(accent), std::string::npos) << pipe.out;
  // Replaces LC_ALL, which has to remain the last element of env for this to work. Without a UTF-8
  // locale the code page byte comes through unchanged.
  env.back() = "LC_ALL=C";
  RunResult bytes = karvelo_test::RunProgram(argv, env, dir.path + "/run");
  EXPECT_NE(bytes.out.find("est dans le r\x82pertoire"), std::string::npos) << bytes.out;
}

// KARVELO_SPOOL on the host names the spool of the board's DOS side: its
// requests and answers older than an hour are named, nothing else in it.
TEST(Check, OldRequestsAndAnswersInTheSpoolAreNamed) {
  DemoCopy board;
  const std::string spool = board.dir.path + "/spool";
  karvelo_test::MakeDirs(spool);
  for (const char* name : {"ABCD1234", "ABCD1234.REQ", "OLD00000.TMP", "YOUNG000", "YOUNG000.REQ", "NOTES.TXT"})
    WriteFile(spool + "/" + name, "");
  struct timeval old[2] = {};
  // 3,700 seconds is 100 more than the hour, so a slow test run cannot bring the files back under
  // the limit.
  old[0].tv_sec = time(nullptr) - 3700;
  // utimes takes the access time first and the modification time second; both are set to the same
  // moment.
  old[1] = old[0];
  // NOTES.TXT is made old too, so its absence from the report is due to its name and not its age.
  // The YOUNG000 pair has matching names and is left out for its age alone.
  for (const char* name : {"ABCD1234", "ABCD1234.REQ", "OLD00000.TMP", "NOTES.TXT"})
    utimes((spool + "/" + name).c_str(), old);
  // Taken after utimes has set the ages. The comparison is written out here because CheckUnchanged
  // has no way to pass KARVELO_SPOOL.
  auto before = karvelo_test::TreeSnapshot(board.dir.path);
  RunResult r = board.Run(karvelo_test::KarveloCheckExe(), {}, {"KARVELO_SPOOL=" + spool});
  EXPECT_EQ(r.status, 1) << r.out;
  const std::string old_text = "this request or answer of KARVELO.COM has been in the spool for more than an hour";
  for (const char* name : {"ABCD1234", "ABCD1234.REQ", "OLD00000.TMP"})
    EXPECT_NE(r.out.find(spool + "/" + name + ": " + old_text), std::string::npos) << name << "\n" << r.out;
  EXPECT_EQ(r.out.find("YOUNG000"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("NOTES.TXT"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("0 error(s), 3 warning(s)"), std::string::npos) << r.out;
  EXPECT_TRUE(before == karvelo_test::TreeSnapshot(board.dir.path));

  // A spool that is named but does not exist is a warning, so a wrong setting does not look like
  // an empty spool.
  RunResult missing = board.Run(karvelo_test::KarveloCheckExe(), {}, {"KARVELO_SPOOL=" + spool + "/NONE"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.out.find("the spool named by KARVELO_SPOOL cannot be read"), std::string::npos) << missing.out;
}

TEST(Check, WrongArgumentsGiveStatus3) {
  // The accepted forms have one argument (the configuration) or four (with a file and two areas),
  // so 0, 2, 3 and 5 are tried. The last case has the right number, but its name of 80 characters
  // is refused.
  for (std::vector<std::string> args :
       std::vector<std::vector<std::string>>{{}, {"A.CFG", "B"}, {"A.CFG", "B", "1"}, {"A", "B", "1", "2", "3"},
                                             {std::string(80, 'C')}}) {
    std::vector<std::string> argv = {karvelo_test::KarveloCheckExe()};
    argv.insert(argv.end(), args.begin(), args.end());
    auto r = karvelo_test::RunProgram(argv, {}, "");
    EXPECT_EQ(r.status, 3) << args.size();
    EXPECT_NE(r.out + r.err, "");
    // The name that is too long is not a mistake in the form of the call, so the usage text is not
    // demanded there; some output on either stream is enough.
    if (args.size() != 1) {
      EXPECT_NE(r.err.find("usage: karvelo-check"), std::string::npos);
    }
  }
}

// A move: what is planted first, the batch arguments.
struct Move {
  const char* name;
  void (*plant)(const DemoCopy&);
  // Without the configuration path, which Run puts in front for the preview and for the real move
  // alike.
  std::vector<std::string> args;
  int status;  // what karvelo answers on the demo board
  const char* said = "";  // a piece of the preview's text
};

// Stands in rows that need no change to the board, so that the test can call plant without testing
// for null.
void Nothing(const DemoCopy&) {}

// The status tells the reason: 0 done, 10 a name that is not in the origin list or cannot be an
// entry, 11 an area that does not exist, 12 a forbidden origin, 13 a forbidden target, 255 a
// failure. The area "x" reads as 0 and is caught by the forbidden areas, so it gives 12 and not
// 11.
const Move kMoves[] = {
    {"DoneWithARename", Nothing, {"HB2.GIF", "1", "3"}, 0},
    {"LowerCaseArguments", Nothing, {"hb2.gif", "1", "3"}, 0},
    {"OriginForbidden", Nothing, {"BACKUP.ZIP", "7", "3"}, 12},
    {"TargetForbidden", Nothing, {"HB2.GIF", "3", "1"}, 13,
     "moves into area 1 are forbidden by NotAreaTar\n   What to do: choose another target area, or remove area 1"},
    {"AreaDoesNotExist", Nothing, {"HB2.GIF", "1", "9"}, 11,
     "REFUSED  both areas exist: area 9 does not exist: the area list holds 7 areas\n"
     "   What to do: use an area number from 1 to 7."},
    {"AreaNotANumber", Nothing, {"HB2.GIF", "x", "3"}, 12},
    {"TargetAreaZero", Nothing, {"HB2.GIF", "1", "0"}, 13},
    {"NameWithADirectory", Nothing, {"..\\HB2.GIF", "1", "3"}, 10,
     "..\\HB2.GIF cannot name a list entry\n   What to do: give the file name alone"},
    {"FileInNoList", Nothing, {"NOPE.ZIP", "1", "3"}, 10,
     "NOPE.ZIP is not in the list of area 1 (C:\\BBS\\LISTS\\UPLOADS.LST)\n   What to do: check the name"},
    {"FileNotOnDisk", [](const DemoCopy& b) { std::remove(b.Path("FILES/UPLOADS/STARMAP.ZIP").c_str()); },
     {"STARMAP.ZIP", "1", "3"}, 255,
     "STARMAP.ZIP is listed but not on disk, or read-only\n   What to do: put C:\\FILES\\UPLOADS\\STARMAP.ZIP back"},
    {"TargetExists", [](const DemoCopy& b) { b.Write("FILES/GRAPHICS/HB2.GIF", "other"); }, {"HB2.GIF", "1", "3"},
     255, "HB2.GIF already exists\n   What to do: remove or rename C:\\FILES\\GRAPHICS\\HB2.GIF first"},
    {"SameArea", Nothing, {"HB2.GIF", "1", "1"}, 255},
    {"InvalidConfiguration",
     [](const DemoCopy& b) { AppendTo(b, "KARVELO/KARVELO.CFG", "Security=10\r\n"); }, {"HB2.GIF", "1", "3"}, 255},
    {"PendingMoveFinishedFirst", PlantPendingMove, {"CATS.GIF", "3", "4"}, 0},
    {"DamagedJournal",
     [](const DemoCopy& b) {
       std::string text = HB2Journal();
       b.Write("KARVELO/TEMP1.$$$.JNL", text.replace(text.find("Origin=1"), 8, "Origin=x"));
     },
     {"CATS.GIF", "3", "4"}, 255},
    {"PendingMoveNotAsRecorded", PlantPendingMoveNotAsRecorded, {"CATS.GIF", "3", "4"}, 255,
     "cannot finish, as C:\\KARVELO\\TEMP2.$$$ is not as it records it"},
    {"TemporaryFileDirectoryMissing",
     [](const DemoCopy& b) {
       // C:\NONE does not exist on the demo board, so the drive is mapped but the temporary file
       // has no directory to be created in.
       b.Replace("KARVELO/KARVELO.CFG", "TempFile1=C:\\KARVELO\\TEMP1.$$$", "TempFile1=C:\\NONE\\TEMP1.$$$");
     },
     {"HB2.GIF", "1", "3"}, 255},
    {"TargetDirectoryOnAnUnmappedDrive",
     [](const DemoCopy& b) { b.Replace("BBS/AREAS.DAT", "C:\\FILES\\GRAPHICS\\", "E:\\FILES\\GRAPHICS\\"); },
     {"HB2.GIF", "1", "3"}, 255, "drive E: is not mapped (target directory: E:\\FILES\\GRAPHICS)"},
    {"TemporaryFileOnAnUnmappedDrive",
     [](const DemoCopy& b) {
       b.Replace("KARVELO/KARVELO.CFG", "TempFile1=C:\\KARVELO\\TEMP1.$$$", "TempFile1=D:\\TEMP1.$$$");
     },
     {"HB2.GIF", "1", "3"}, 255, "set KARVELO_DRIVE_D to"},
    {"TargetDirectoryMissing",
     [](const DemoCopy& b) { b.Replace("BBS/AREAS.DAT", "C:\\FILES\\GRAPHICS\\", "C:\\FILES\\GRAPHIX\\ "); },
     {"HB2.GIF", "1", "3"}, 255,
     "the directory C:\\FILES\\GRAPHIX does not exist\n   What to do: create the directory C:\\FILES\\GRAPHIX,"},
    {"SourceListMissing", [](const DemoCopy& b) { std::remove(b.Path(kUploads).c_str()); }, {"HB2.GIF", "1", "3"},
     255, "FAILED   source list readable and writable: C:\\BBS\\LISTS\\UPLOADS.LST cannot be read and written\n"
     "   What to do: create C:\\BBS\\LISTS\\UPLOADS.LST"},
    {"TargetListMissing", [](const DemoCopy& b) { std::remove(b.Path("BBS/LISTS/GRAPHICS.LST").c_str()); },
     {"HB2.GIF", "1", "3"}, 255,
     "FAILED   target list readable and writable: C:\\BBS\\LISTS\\GRAPHICS.LST cannot be read and written\n"
     "   What to do: create C:\\BBS\\LISTS\\GRAPHICS.LST"},
    {"BothAreasOneList",
     [](const DemoCopy& b) {
       b.Replace("BBS/AREAS.DAT", "C:\\BBS\\LISTS\\GRAPHICS.LST", "C:\\BBS\\LISTS\\UPLOADS.LST ");
     },
     {"HB2.GIF", "1", "3"}, 255,
     "both areas use the list C:\\BBS\\LISTS\\UPLOADS.LST\n   What to do: give each area its own file list."},
    {"BlockTooLong",
     [](const DemoCopy& b) {
       std::string more;
       for (int i = 0; i < 30; ++i) more += "             " + std::string(70, 'd') + "\r\n";
       // The added lines lengthen the last entry, STARMAP.ZIP, which is why this row moves that
       // file and not HB2.GIF as most others do.
       AppendTo(b, kUploads, more);
     },
     {"STARMAP.ZIP", "1", "3"}, 255},
};

void PrintTo(const Move& move, std::ostream* out) { *out << move.name; }

// gtest files the parameterized tests under DemoBoard/Preview, so they stay apart from the plain
// tests further down that use Preview as their suite name.
class Preview : public testing::TestWithParam<Move> {};

TEST_P(Preview, EndsWithTheStatusOfTheRealMove) {
  const Move& move = GetParam();
  DemoCopy board;
  move.plant(board);
  // The preview must come first: the real move changes the board, and both have to start from the
  // same state.
  RunResult preview = CheckUnchanged(board, move.args);
  RunResult real = board.Run(karvelo_test::KarveloExe(), move.args);
  // The real status is held against the table and the preview against the real status, so a
  // failure shows whether karvelo or its preview has gone astray.
  EXPECT_EQ(real.status, move.status) << real.out;
  EXPECT_EQ(preview.status, real.status) << preview.out;
  EXPECT_NE(preview.out.find("karvelo would end with status " + std::to_string(real.status) + "."),
            std::string::npos)
      << preview.out;
  EXPECT_NE(preview.out.find(move.said), std::string::npos) << move.said << "\n" << preview.out;
}

INSTANTIATE_TEST_SUITE_P(DemoBoard, Preview, testing::ValuesIn(kMoves),
                         [](const testing::TestParamInfo<Move>& info) { return info.param.name; });

// What breaks every move for the user that runs karvelo is an error (status
// 2), with the owner named where the owner is the cause: an area directory
// or a lists' directory that takes no new file, a list or the move lock that
// belongs to another user and may not be written.
TEST(Check, WhatBreaksEveryMoveForTheBoardsUserIsAnError) {
  if (auto why = karvelo_test::NativeOnly("another user than root's"); !why.empty()) GTEST_SKIP() << why;
  const struct {
    const char* what;
    const char* path;  // of the demo copy
    bool give_to_root;  // else made unwritable for everyone (mode 555)
    std::string said;
  } cases[] = {
      {"area directory", "FILES/GRAPHICS", false,
       "the directory C:\\FILES\\GRAPHICS\\ takes no new file for the user who runs this check"},
      {"lists' directory", "BBS/LISTS", false,
       "the directory of the file list C:\\BBS\\LISTS\\UPLOADS.LST takes no new file"},
      {"list of another user", "BBS/LISTS/GRAPHICS.LST", true,
       "the file list C:\\BBS\\LISTS\\GRAPHICS.LST belongs to root and cannot be written"},
      {"lock of another user", "KARVELO/TEMP1.$$$.LCK", true,
       "the move lock C:\\KARVELO\\TEMP1.$$$.LCK belongs to root and cannot be written"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DemoCopy board;
    // The demo copy has no lock file, so it is created here; the chown below needs a file to work
    // on.
    if (std::string(c.path).ends_with(".LCK")) board.Write(c.path, "");
    // Declared after board and so ended before it, which means the board's directory is still
    // there when this is undone.
    karvelo_test::ScopedUnprivileged as_nobody(board.dir.path);
    if (c.give_to_root && !as_nobody.active) continue;  // only root gives a file to another user
    if (c.give_to_root) {
      ASSERT_EQ(chown(board.Path(c.path).c_str(), 0, 0), 0);
      // Others may read the file but only root may write it, so the failure comes from the missing
      // right to write and not from an unreadable file.
      ASSERT_EQ(chmod(board.Path(c.path).c_str(), 0644), 0);
    } else {
      // Mode 555 still lets the directory be listed and entered, so the files in it are found and
      // only creating a new one fails.
      ASSERT_EQ(chmod(board.Path(c.path).c_str(), 0555), 0);
    }
    RunResult r = CheckUnchanged(board);
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
    // Proves that the reported error is a real one: an ordinary move on the same board fails too.
    EXPECT_EQ(board.Run(karvelo_test::KarveloExe(), {"HB2.GIF", "1", "3"}).status, 255);
    // Gives the owner the right to write again, without which a plain user could not delete the
    // files inside when the copy is removed.
    if (!c.give_to_root) chmod(board.Path(c.path).c_str(), 0755);
  }
}

// The board without the logs, the lock file and the temporary files, which
// any run may write.
std::map<std::string, std::string> BoardFiles(const DemoCopy& board) {
  auto files = karvelo_test::TreeSnapshot(board.dir.path);
  std::erase_if(files, [](const auto& f) {
    return f.first.ends_with(".LOG") || f.first.ends_with(".LCK") || f.first.ends_with(".$$$");
  });
  return files;
}

// A directory that takes no new file for the board's user (the origin or
// target directory, or the lists' one) is foreseen by the preview and by the
// move itself: it ends with 255 and its cause before anything changed, and
// once the directory is put right the same move simply runs.
TEST(Preview, ADirectoryThatTakesNoFileFailsLikeTheRealMove) {
  if (auto why = karvelo_test::NativeOnly("another user than root's"); !why.empty()) GTEST_SKIP() << why;
  const struct {
    // The origin directory is among the cases because a rename also takes the old name out of its
    // directory, which needs write permission there just as in the target.
    const char* dir;
    const char* probe;  // the helper whose creation fails
  } cases[] = {
      {"FILES/GRAPHICS", "C:\\FILES\\GRAPHICS\\KARVELO+.MOV"},
      {"BBS/LISTS", "C:\\BBS\\LISTS\\KARVELO+.LS1"},
      {"FILES/UPLOADS", "C:\\FILES\\UPLOADS\\KARVELO+.MOV"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir);
    DemoCopy board;
    karvelo_test::ScopedUnprivileged as_nobody(board.dir.path);
    ASSERT_EQ(chmod(board.Path(c.dir).c_str(), 0555), 0);
    RunResult preview = CheckUnchanged(board, {"HB2.GIF", "1", "3"});
    // The full comparison of CheckUnchanged would be too strict for a real move, which may write
    // logs, the lock and temporary files even when it fails; BoardFiles leaves those out.
    auto before = BoardFiles(board);
    RunResult real = board.Run(karvelo_test::KarveloExe(), {"HB2.GIF", "1", "3"});
    EXPECT_EQ(real.status, 255) << real.out;
    EXPECT_EQ(preview.status, real.status) << preview.out;
    EXPECT_TRUE(BoardFiles(board) == before) << "the board changed\n" << real.err;
    EXPECT_NE(real.err.find(std::string("Could not create temporary file ") + c.probe), std::string::npos) << real.err;
    EXPECT_NE(real.err.find("Permission denied"), std::string::npos) << real.err;
    chmod(board.Path(c.dir).c_str(), 0755);
    // Success here shows that the failed attempt left no journal or half-done step that stops a
    // later move.
    EXPECT_EQ(board.Run(karvelo_test::KarveloExe(), {"HB2.GIF", "1", "3"}).status, 0);
  }
}

TEST(Preview, ShowsTheEntryTheInsertionPointAndTheFiles) {
  DemoCopy board;
  RunResult r = CheckUnchanged(board, {"HB2.GIF", "1", "3"});
  EXPECT_EQ(r.status, 0);
  // The offset is that of the entry in the demo board's origin list, so it changes if anything in
  // front of HB2.GIF is edited there.
  EXPECT_NE(r.out.find("Entry at offset 164 of C:\\BBS\\LISTS\\UPLOADS.LST: \"HB2.GIF      Galaxy"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("  after   \"FRACTAL.GIF"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  before  \"MANDEL.GIF"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("The file: C:\\FILES\\UPLOADS\\HB2.GIF -> C:\\FILES\\GRAPHICS\\HB2.GIF (renamed)"),
            std::string::npos)
      << r.out;
  r = CheckUnchanged(board, {"BACKUP.ZIP", "7", "3"});
  EXPECT_NE(r.out.find("  REFUSED  forbidden areas (NotAreaOri, NotAreaTar): moves out of area 7"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("What to do: move the file out of another area"), std::string::npos) << r.out;
  // Area 0 (also what a word reads as) is refused by the forbidden lists, but it is no area at all.
  r = CheckUnchanged(board, {"HB2.GIF", "x", "3"});
  EXPECT_NE(r.out.find("  REFUSED  forbidden areas (NotAreaOri, NotAreaTar): area 0 does not exist"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("What to do: use an area number from 1 to 7."), std::string::npos) << r.out;
}

TEST(Preview, SaysWhenAPendingMoveChangesWhatItLooksAt) {
  DemoCopy board;
  // Uses the journal without sums, so the pending move counts as one that can be finished and the
  // preview goes on to look at the requested move.
  PlantPendingMove(board);
  // CATS.GIF leaves area 3, whose list the pending move replaces; TETRIX.ZIP moves between untouched areas.
  RunResult r = CheckUnchanged(board, {"CATS.GIF", "3", "4"});
  EXPECT_NE(r.out.find("the pending move changes C:\\BBS\\LISTS\\GRAPHICS.LST"), std::string::npos) << r.out;
  r = CheckUnchanged(board, {"TETRIX.ZIP", "4", "5"});
  EXPECT_NE(r.out.find("is pending"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("the pending move changes"), std::string::npos) << r.out;
}

}  // namespace
