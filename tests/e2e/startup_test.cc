// Start-up of the built executable on small boards: the errorlevel list, the
// banner and usage text, configuration files missing or not valid, arguments
// that do not fit, the executable's self-check on stripped and damaged copies;
// and, in process, the refusal of an old DOS version.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "frame/selfcheck.h"
#include "entry/startup.h"
#include "frame/console.h"
#include "support/fixture.h"

namespace {

using karvelo_test::Board;
using karvelo_test::ReadFile;
using karvelo_test::RunProgram;
using karvelo_test::RunResult;
using karvelo_test::TempDir;
using karvelo_test::WriteFile;

const std::string kErrorlevels =
    "-1   : Erreur syst\x8Ame. Voir le fichier de log syst\x8Ame\n"
    " 0   : Pas d'erreur d\x82tect\x82" "e, le move s'est bien pass\x82\n"
    "10   : Le fichier n'a pas \x82t\x82 trouv\x82 dans la filelist de l'area\n"
    "11   : Un des r\x82pertoire sp\x82" "cifi\x82 n'existe pas\n"
    "12   : Interdit de faire un move depuis le r\x82pertoire sp\x82" "cifi\x82\n"
    "13   : Interdit de faire un move vers le r\x82pertoire sp\x82" "cifi\x82\n";

const std::string kUsage =
    "D\x82sol\x82! La commande doit \x88tre de la forme:\n\n"
    "  . KARVELO config_file zip_file area_ori area_targ (batch)\n"
    "    Ex: KARVELO karvelo.cfg HB2.GIF 72 45\n"
    "ou bien:\n"
    "  . KARVELO config_file                             (scan mail)\n\n"
    "------------\n"
    "Tapez:   KARVELO ?   pour obtenir les \"errorlevels\"\n"
    "karvelo: tapez karvelo --help pour l'aide compl\x8Ate.\n";

// The banner is French: its build time is unknown here, its shape is not.
void ExpectBanner(const std::string& line) {
  const std::string head = "\xFE KARVELO Ver " KARVELO_PROJECT_VERSION " --- date de compilation: ";
  const std::string tail = " \xFE\n";
  ASSERT_GT(line.size(), head.size() + tail.size()) << line;
  EXPECT_EQ(line.substr(0, head.size()), head);
  EXPECT_EQ(line.substr(line.size() - tail.size()), tail);
  std::string stamp = line.substr(head.size(), line.size() - head.size() - tail.size());
  static const std::regex shape(
      "(Dim|Lun|Mar|Mer|Jeu|Ven|Sam) [0-3][0-9] "
      "(Jan|Fev|Mar|Avr|Mai|Jun|Jul|Aou|Sep|Oct|Nov|Dec) [0-9]{4} , "
      "[0-2][0-9] H [0-5][0-9] mn [0-5][0-9] s");
  EXPECT_TRUE(std::regex_match(stamp, shape)) << stamp;
}

// Checks the banner line and returns the rest of the output.
std::string AfterBanner(const RunResult& r) {
  std::size_t end = r.out.find('\n');
  if (end == std::string::npos) {
    ADD_FAILURE() << "no banner in: " << r.out;
    return r.out;
  }
  ExpectBanner(r.out.substr(0, end + 1));
  return r.out.substr(end + 1);
}

TEST(StartUpRun, QuestionMarkPrintsOnlyTheFrenchErrorlevelList) {
  Board board;
  board.Set("Language", "FRENCH");
  board.WriteConfig();
  const std::vector<std::vector<std::string>> calls = {
      {"?"}, {"?x"}, {"?", "C:\\KARVELO.CFG"}, {"?help", "a", "b", "c", "d", "e"}};
  for (const auto& args : calls) {
    SCOPED_TRACE(args.size());
    RunResult r = board.RunArgs(args);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, kErrorlevels);
    EXPECT_EQ(r.err, "");
  }
}

TEST(StartUpRun, WrongArgumentsPrintTheBannerThenTheUsageText) {
  Board board;
  board.WriteConfig();
  const std::string long_path = "C:\\" + std::string(73, 'K') + ".CFG";  // 80 characters
  const std::vector<std::vector<std::string>> calls = {
      {},
      {"C:\\KARVELO.CFG", "HB2.GIF"},
      {"C:\\KARVELO.CFG", "HB2.GIF", "72"},
      {"C:\\KARVELO.CFG", "HB2.GIF", "72", "45", "extra"},
      {long_path},
      {"C:\\KARVELO.CFG", "LONGNAME1.GIF", "1", "2"},  // 13 characters for a 12-character field
  };
  for (const auto& args : calls) {
    SCOPED_TRACE(args.empty() ? std::string("no arguments") : args.back());
    RunResult r = board.RunArgs(args);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(AfterBanner(r), "");
    EXPECT_EQ(r.err, kUsage);
  }
  EXPECT_TRUE(karvelo_test::ListDir(board.drive_c + "/KARVELO").empty()) << "no log written";
}

// The refusal goes to standard error, followed by its cause: the failed
// access for a missing file, the count of lines and the check to run for a
// file that is not valid, in the language current at that moment.
TEST(StartUpRun, ConfigurationMissingOrNotValid) {
  Board board;  // its configuration selects English
  board.WriteConfig();
  struct Case {
    const char* name;
    std::string config;  // written to C:\KARVELO.CFG; empty: the file is missing
    std::string expected;
  };
  const std::string host = board.Host("C:\\KARVELO.CFG");
  std::string extra_line = board.ConfigText() + "Security=10\r\n";
  std::string no_equals = "Language=ENGLISH\r\nabc\r\n" + board.ConfigText();
  // Misspelt keys set nothing: 21 lines still count.
  auto misspelt = [&](std::vector<std::pair<std::string, std::string>> changes) {
    std::string text = board.ConfigText();
    for (const auto& [from, to] : changes) text.replace(text.find(from), from.size(), to);
    return text;
  };
  const std::string unset_hint =
      "karvelo: C:\\KARVELO.CFG: no line sets %s, and without it this protection would be off;"
      " add the line %s=value (an empty NotAreaOri or NotAreaTar forbids nothing), then run again.\n";
  const Case cases[] = {
      {"missing", "",
       "D\x82sol\x82! Je ne trouve pas le fichier de configuration\nsuivant : C:\\KARVELO.CFG !\n" +
           karvelo_test::CauseLine("C:\\KARVELO.CFG", host,
                                   "v\x82rifiez le chemin que vous avez donn\x82.", true)},
      {"22 lines, English selected", extra_line,
       "Sorry ! the configuration file: C:\\KARVELO.CFG\nis not valid. Please look it over.\n"
       "karvelo: C:\\KARVELO.CFG: 22 lines counted where 21 are needed; run karvelo-check C:\\KARVELO.CFG to "
       "see which.\n"},
      {"a line without =, no language selected", no_equals,
       "D\x82sol\x82! Le fichier de configuration C:\\KARVELO.CFG \nn'est pas valide. "
       "V\x82rifiez le contenu.\n"
       "karvelo: C:\\KARVELO.CFG : lecture arr\x88t\x82" "e \x85 la ligne 2, apr\x8As 2 lignes compt\x82" "es ;"
       " lancez karvelo-check C:\\KARVELO.CFG pour voir pourquoi.\n"},
      {"a protection unset", misspelt({{"NotAreaTar=", "NotareaTar="}}),
       "Sorry ! the configuration file: C:\\KARVELO.CFG\nis not valid. Please look it over.\n" +
           karvelo_test::FormatMessage(unset_hint.c_str(), "NotAreaTar", "NotAreaTar")},
      {"two protections unset", misspelt({{"Security=", "security="}, {"NotAreaOri=", "NotAreaOri ="}}),
       "Sorry ! the configuration file: C:\\KARVELO.CFG\nis not valid. Please look it over.\n" +
           karvelo_test::FormatMessage(unset_hint.c_str(), "Security", "Security") +
           karvelo_test::FormatMessage(unset_hint.c_str(), "NotAreaOri", "NotAreaOri")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.config.empty()) unlink(board.Host("C:\\KARVELO.CFG").c_str());
    else board.Write("C:\\KARVELO.CFG", c.config);
    // Both modes are refused alike.
    for (std::vector<std::string> args : {std::vector<std::string>{"c:\\karvelo.cfg"},
                                          std::vector<std::string>{"c:\\karvelo.cfg", "A.ZIP", "1", "2"}}) {
      RunResult r = board.RunArgs(args);
      EXPECT_EQ(r.status, 255);
      EXPECT_EQ(AfterBanner(r), "");
      EXPECT_EQ(karvelo_test::MaskReasons(r.err), c.expected);
    }
  }
}

TEST(StartUpRun, SameAreasEndAfterTheBannerWithALowerCaseConfigurationPath) {
  Board board;
  board.Set("DebugFlag", "ON");
  karvelo_test::WriteFile(board.drive_c + "/karvelo.cfg", board.ConfigText());
  const struct {
    std::vector<std::string> args;
    std::string err;
  } calls[] = {
      {{"c:\\karvelo.cfg", "hb2.gif", "5", "5"},
       "karvelo: HB2.GIF not moved: the origin and the target are both area 5; give two different areas.\n"},
      {{"c:/Karvelo.Cfg", "x", "abc", "0"},  // no digits: area 0
       "karvelo: X not moved: the origin and the target are both area 0; give two different areas.\n"},
  };
  for (const auto& c : calls) {
    SCOPED_TRACE(c.args[2]);
    RunResult r = board.RunArgs(c.args);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(AfterBanner(r), "");
    // Said on standard error only: nothing is logged.
    EXPECT_EQ(r.err, c.err);
  }
  EXPECT_TRUE(karvelo_test::ListDir(board.drive_c + "/KARVELO").empty()) << "no log written";
}

// A little-endian field of an ELF (or PE) file.
long ElfField(const std::string& elf, long at, int size) {
  std::uint64_t v = 0;
  for (int i = size - 1; i >= 0; --i) {
    v = (v << 8) | static_cast<unsigned char>(elf[static_cast<std::size_t>(at + i)]);
  }
  return static_cast<long>(v);
}

// Where the fields this test reads sit in a little-endian ELF file of either
// class: offsets and sizes of the header's section table fields, of a
// section header's, of a symbol's.
struct ElfLayout {
  int word;                          // 4 or 8: an address or offset
  long shoff, shnum, shstrndx;       // in the file header
  long sh_size, sh_addr, sh_offset;  // a section header: its size, fields
  long sym_size, st_value;           // a symbol: its size, its value
  long section_size;                 // a section header's sh_size field
};

ElfLayout LayoutOf(const std::string& elf) {
  constexpr char kClass64 = 2;
  if (elf[4] == kClass64) return {8, 0x28, 0x3C, 0x3E, 64, 16, 24, 24, 8, 32};
  return {4, 0x20, 0x30, 0x32, 40, 12, 16, 16, 4, 20};
}

// The file offset of the named section's header in an ELF file, or -1.
long SectionHeader(const std::string& elf, const char* name) {
  const ElfLayout l = LayoutOf(elf);
  long shoff = ElfField(elf, l.shoff, l.word);
  long names = ElfField(elf, shoff + ElfField(elf, l.shstrndx, 2) * l.sh_size + l.sh_offset, l.word);
  for (long i = 0; i < ElfField(elf, l.shnum, 2); ++i) {
    long sh = shoff + i * l.sh_size;
    if (std::strcmp(elf.c_str() + names + ElfField(elf, sh, 4), name) == 0) return sh;
  }
  return -1;
}

// The file offset of a function's first byte in an unstripped ELF file, or
// -1. An ARM symbol's lowest bit only says that the function is Thumb code.
long FunctionOffset(const std::string& elf, const char* mangled) {
  constexpr long kMachineArm = 40;
  const ElfLayout l = LayoutOf(elf);
  long symtab = SectionHeader(elf, ".symtab");
  long strtab = SectionHeader(elf, ".strtab");
  long text = SectionHeader(elf, ".text");
  if (symtab < 0 || strtab < 0 || text < 0) return -1;
  long first = ElfField(elf, symtab + l.sh_offset, l.word);
  long names = ElfField(elf, strtab + l.sh_offset, l.word);
  const long thumb_bit = ElfField(elf, 18, 2) == kMachineArm ? 1 : 0;
  for (long at = first; at < first + ElfField(elf, symtab + l.section_size, l.word); at += l.sym_size) {
    if (std::strcmp(elf.c_str() + names + ElfField(elf, at, 4), mangled) == 0) {
      long value = ElfField(elf, at + l.st_value, l.word) & ~thumb_bit;
      return value - ElfField(elf, text + l.sh_addr, l.word) + ElfField(elf, text + l.sh_offset, l.word);
    }
  }
  return -1;
}

// Runs each shell command of copies in a directory, on a fresh copy of the
// built executable named name: every copy runs (to the usage text). Then
// copies with one byte flipped, of code at code_offset, of a text that the
// run never prints and of the seal, are refused as damaged.
void ExpectCopiesRunAndDamageRefused(const std::string& built, const char* name,
                                     const std::vector<std::string>& copies, long code_offset) {
  Board board;
  TempDir dir;
  const std::string exe = dir.path + "/" + name;
  for (const std::string& how : copies) {
    SCOPED_TRACE(how);
    WriteFile(exe, built);
    chmod(exe.c_str(), 0755);
    ASSERT_EQ(RunProgram({"/bin/sh", "-c", how}, {}, dir.path).status, 0);
    RunResult r = RunProgram({exe}, board.Env(), board.work);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(AfterBanner(r), "");
    EXPECT_EQ(r.err, kUsage);
  }
  frame::ExeLayout layout;
  const auto* head = reinterpret_cast<const unsigned char*>(built.data());
  ASSERT_EQ(frame::FindSummedRanges(head, built.size(), static_cast<long>(built.size()), &layout),
            frame::kLayoutFound);
  const long offsets[] = {code_offset, static_cast<long>(built.find("to list errorlevel")),
                          layout.seal_offset + 3};
  for (long offset : offsets) {
    SCOPED_TRACE(offset);
    ASSERT_GT(offset, 0);
    std::string damaged = built;
    damaged[static_cast<std::size_t>(offset)] ^= 0x10;
    WriteFile(exe, damaged);
    RunResult r = RunProgram({exe, "C:\\KARVELO.CFG"}, board.Env(), board.work);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "D\x82sol\x82! Le programme " + karvelo_test::ProgramPath(exe) + " est endommag\x82... Bye!\n");
  }
}

// The mangled name of areas::RewriteLists, a function that a run which only
// starts up never executes.
constexpr char kRewriteLists[] =
    "_ZN5areas12RewriteListsERKNS_9MovePathsEPKcNS_11ListOffsetsEPhPNS_14RewrittenListsE";

// The ways an executable reaches a sysop: as built, stripped in each way that
// binutils and packaging tools strip, with its debugging data split off; and
// damaged in a byte of code that this run never executes.
TEST(StartUpRun, StrippedCopiesRunAndADamagedLoadedByteIsRefused) {
  if (!karvelo_test::TestRunner().empty()) {
    GTEST_SKIP() << "strips and reads an ELF executable; the program under test is a Windows one "
                    "(StartUpRun.StrippedWindowsCopiesRunAndADamagedCodeByteIsRefused)";
  }
  const std::string built = ReadFile(karvelo_test::KarveloExe());
  const std::string strip = karvelo_test::TargetTool("strip"), objcopy = karvelo_test::TargetTool("objcopy");
  ExpectCopiesRunAndDamageRefused(built, "karvelo",
                                  {"true", strip + " karvelo", strip + " --strip-debug karvelo",
                                   strip + " --strip-unneeded karvelo",
                                   objcopy + " --only-keep-debug karvelo karvelo.debug && " + strip +
                                       " --remove-section=.comment --remove-section=.note karvelo && " +
                                       objcopy + " --add-gnu-debuglink=karvelo.debug karvelo"},
                                  FunctionOffset(built, kRewriteLists) + 5);
}

// A little-endian field of a PE file.
long PeField(const std::string& pe, long at, int size) { return ElfField(pe, at, size); }

// The file offset of a function's first byte in an unstripped PE file (from
// its COFF symbol table), or -1.
long PeFunctionOffset(const std::string& pe, const char* mangled) {
  long coff = PeField(pe, 0x3C, 4) + 4;
  long symbols = PeField(pe, coff + 8, 4);
  long count = PeField(pe, coff + 12, 4);
  long table = coff + 20 + PeField(pe, coff + 16, 2);
  long strings = symbols + count * 18;
  if (symbols == 0) return -1;
  for (long i = 0; i < count; i += 1 + static_cast<unsigned char>(pe[static_cast<std::size_t>(symbols + i * 18 + 17)])) {
    long sym = symbols + i * 18;
    std::string name = PeField(pe, sym, 4) == 0 ? std::string(pe.c_str() + strings + PeField(pe, sym + 4, 4))
                                                : std::string(pe.c_str() + sym, strnlen(pe.c_str() + sym, 8));
    long section = PeField(pe, sym + 12, 2);
    if (name != mangled || section < 1) continue;
    return PeField(pe, table + (section - 1) * 40 + 20, 4) + PeField(pe, sym + 8, 4);
  }
  return -1;
}

// The Windows executable in the same ways, stripped by the MinGW-w64 tools.
TEST(StartUpRun, StrippedWindowsCopiesRunAndADamagedCodeByteIsRefused) {
  if (karvelo_test::TestRunner().empty()) {
    GTEST_SKIP() << "needs a Windows build under test: set KARVELO_TEST_RUNNER and KARVELO_TEST_BIN";
  }
  const std::string built = ReadFile(karvelo_test::KarveloExe());
  // The COFF header's machine: a 32-bit x86 build has its own tools, and its
  // C symbols carry a leading underscore.
  constexpr long kMachineI386 = 0x14C;
  const bool i386 = PeField(built, PeField(built, 0x3C, 4) + 4, 2) == kMachineI386;
  const std::string tools = i386 ? "i686-w64-mingw32-" : "x86_64-w64-mingw32-";
  const std::string rewrite_lists = std::string(i386 ? "_" : "") + kRewriteLists;
  ExpectCopiesRunAndDamageRefused(built, "karvelo.exe",
                                  {"true", tools + "strip karvelo.exe", tools + "strip --strip-debug karvelo.exe",
                                   tools + "strip --strip-unneeded karvelo.exe",
                                   tools + "objcopy --only-keep-debug karvelo.exe karvelo.debug && " + tools +
                                       "strip karvelo.exe && " + tools +
                                       "objcopy --add-gnu-debuglink=karvelo.debug karvelo.exe"},
                                  PeFunctionOffset(built, rewrite_lists.c_str()) + 5);
}

// Both streams of one StartUp call in this process (code page bytes as they are).
RunResult StartUpOutput(std::vector<std::string> args, int dos_major) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  karvelo_test::SetEnv("LC_ALL", "C");
  frame::ResetConsoleCharset();
  TempDir dir;
  const std::string paths[] = {dir.path + "/stdout", dir.path + "/stderr"};
  std::fflush(stdout);
  int saved[2];
  for (int stream = 0; stream < 2; ++stream) {
    saved[stream] = dup(stream + 1);
    int fd = open(paths[stream].c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, stream + 1);
    close(fd);
  }
  RunResult r;
  r.status = entry::StartUp(static_cast<int>(args.size()), argv.data(), dos_major);
  frame::ConsoleFlush();
  for (int stream = 0; stream < 2; ++stream) {
    dup2(saved[stream], stream + 1);
    close(saved[stream]);
  }
  r.out = ReadFile(paths[0]);
  r.err = ReadFile(paths[1]);
  return r;
}

TEST(StartUpCall, DosBelowThreeIsRefusedAfterTheErrorlevelList) {
  const std::string refusal =
      "D\x82sol\x82! Ce programme n\x82" "cessite une version DOS\n"
      "3.0 ou sup\x82rieure pour fonctionner... Bye!\n";
  struct Case {
    std::vector<std::string> args;
    int dos_major;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {{"karvelo", "C:\\KARVELO.CFG"}, 2, "", refusal},
      {{"karvelo"}, 0, "", refusal},
      {{"karvelo", "?"}, 2, kErrorlevels, ""},
      // Version 3 passes; the next check finds this test program without a checksum.
      {{"karvelo"}, 3, "", "D\x82sol\x82! Le programme karvelo est endommag\x82... Bye!\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back() + " " + std::to_string(c.dos_major));
    RunResult r = StartUpOutput(c.args, c.dos_major);
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

}  // namespace
