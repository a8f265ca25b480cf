// Start-up of the built executable on small boards: the errorlevel list, the
// banner and usage text, configuration files missing or not valid, arguments
// that do not fit, the executable's checksum; and, in process, the refusal of
// an old DOS version and the checksum trailer itself.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "frame/selfcheck.h"
#include "entry/startup.h"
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
    "Tapez:   KARVELO ?   pour obtenir les \"errorlevels\"\n";

// The banner is French: its build time is unknown here, its shape is not.
void ExpectBanner(const std::string& line) {
  const std::string head = "\xFE KARVELO Ver 1.02 --- date de compilation: ";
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
    EXPECT_EQ(AfterBanner(r), kUsage);
    EXPECT_EQ(r.err, "");
  }
  EXPECT_TRUE(karvelo_test::ListDir(board.drive_c + "/KARVELO").empty()) << "no log written";
}

TEST(StartUpRun, ConfigurationMissingOrNotValid) {
  Board board;  // its configuration selects English
  board.WriteConfig();
  struct Case {
    const char* name;
    std::string config;  // written to C:\KARVELO.CFG; empty: the file is missing
    std::string expected;
  };
  std::string extra_line = board.ConfigText() + "Security=10\r\n";
  std::string no_equals = "Language=ENGLISH\r\nabc\r\n" + board.ConfigText();
  const Case cases[] = {
      {"missing", "",
       "D\x82sol\x82! Je ne trouve pas le fichier de configuration\nsuivant : C:\\KARVELO.CFG !\n"},
      {"22 lines, English selected", extra_line,
       "Sorry ! the configuration file: C:\\KARVELO.CFG\nis not valid. Please look it over."},
      {"a line without =, no language selected", no_equals,
       "D\x82sol\x82! Le fichier de configuration C:\\KARVELO.CFG \nn'est pas valide. "
       "V\x82rifiez le contenu.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.config.empty()) unlink(board.Host("C:\\KARVELO.CFG").c_str());
    else board.Write("C:\\KARVELO.CFG", c.config);
    RunResult r = board.RunArgs({"c:\\karvelo.cfg"});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(AfterBanner(r), c.expected);
  }
}

TEST(StartUpRun, SameAreasEndAfterTheBannerWithALowerCaseConfigurationPath) {
  Board board;
  board.Set("DebugFlag", "ON");
  karvelo_test::WriteFile(board.drive_c + "/karvelo.cfg", board.ConfigText());
  const std::vector<std::vector<std::string>> calls = {
      {"c:\\karvelo.cfg", "hb2.gif", "5", "5"},
      {"c:/Karvelo.Cfg", "x", "abc", "0"},  // no digits: area 0
  };
  for (const auto& args : calls) {
    SCOPED_TRACE(args[2]);
    RunResult r = board.RunArgs(args);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(AfterBanner(r), "");
    EXPECT_EQ(r.err, "");
  }
  EXPECT_TRUE(karvelo_test::ListDir(board.drive_c + "/KARVELO").empty()) << "no log written";
}

// Copies the executable into dir, changing one byte at offset (or none).
std::string CopyExecutable(const std::string& dir, long offset) {
  std::string bytes = ReadFile(karvelo_test::KarveloExe());
  if (offset >= 0) bytes[static_cast<std::size_t>(offset)] ^= 0x10;
  std::string exe = karvelo_test::KarveloExe();
  std::string path = dir + exe.substr(exe.rfind('/'));
  WriteFile(path, bytes);
  chmod(path.c_str(), 0755);
  return path;
}

TEST(StartUpRun, CopiesRunAndDamagedCopiesAreRefused) {
  Board board;
  TempDir dir;
  long size = static_cast<long>(ReadFile(karvelo_test::KarveloExe()).size());
  std::string intact = CopyExecutable(dir.path, -1);
  RunResult r = RunProgram({intact}, board.Env(), board.work);
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(AfterBanner(r), kUsage);

  // A byte of a text that this run never prints (so the damaged program still
  // starts), and the checksum's last byte.
  long text = static_cast<long>(ReadFile(karvelo_test::KarveloExe()).find("to list errorlevel"));
  ASSERT_GT(text, 0);
  for (long offset : {text, size - 1}) {
    SCOPED_TRACE(offset);
    std::string damaged = CopyExecutable(dir.path, offset);
    r = RunProgram({damaged, "C:\\KARVELO.CFG"}, board.Env(), board.work);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, "D\x82sol\x82! Le programme " + karvelo_test::ProgramPath(damaged) + " est endommag\x82... Bye!\n");
  }
}

// Standard output of one StartUp call in this process.
std::string StartUpOutput(std::vector<std::string> args, int dos_major, int* status) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  TempDir dir;
  std::string path = dir.path + "/stdout";
  std::fflush(stdout);
  int saved = dup(1);
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(fd, 1);
  close(fd);
  *status = entry::StartUp(static_cast<int>(args.size()), argv.data(), dos_major);
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  return ReadFile(path);
}

TEST(StartUpCall, DosBelowThreeIsRefusedAfterTheErrorlevelList) {
  const std::string refusal =
      "D\x82sol\x82! Ce programme n\x82" "cessite une version DOS\n"
      "3.0 ou sup\x82rieure pour fonctionner... Bye!\n";
  int status = 0;
  EXPECT_EQ(StartUpOutput({"karvelo", "C:\\KARVELO.CFG"}, 2, &status), refusal);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(StartUpOutput({"karvelo"}, 0, &status), refusal);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(StartUpOutput({"karvelo", "?"}, 2, &status), kErrorlevels);
  EXPECT_EQ(status, -1);
  // Version 3 passes; the next check finds this test program without a checksum.
  EXPECT_EQ(StartUpOutput({"karvelo"}, 3, &status),
            "D\x82sol\x82! Le programme karvelo est endommag\x82... Bye!\n");
  EXPECT_EQ(status, -1);
}

class SealTest : public ::testing::Test {
 protected:
  std::string Make(const std::string& bytes) {
    WriteFile(path_, bytes);
    return path_;
  }
  TempDir dir_;
  std::string path_ = dir_.path + "/prog";
};

TEST_F(SealTest, ASealedFileVerifiesAndEveryDamagedByteIsFound) {
  const std::string body = "\x7F" "ELF some program bytes\0\1\2 and more";
  ASSERT_EQ(frame::SealFile(Make(body).c_str()), 0);
  std::string sealed = ReadFile(path_);
  ASSERT_EQ(sealed.size(), body.size() + frame::kSealSize);
  EXPECT_EQ(sealed.substr(body.size(), 4), "KVCK");
  EXPECT_EQ(frame::VerifySeal(path_.c_str()), 0);

  // Sealing again keeps the one trailer.
  ASSERT_EQ(frame::SealFile(path_.c_str()), 0);
  EXPECT_EQ(ReadFile(path_), sealed);

  for (std::size_t i = 0; i < sealed.size(); ++i) {
    std::string damaged = sealed;
    damaged[i] ^= 0x01;
    EXPECT_EQ(frame::VerifySeal(Make(damaged).c_str()), 15) << i;
  }
  for (std::size_t n = 0; n < sealed.size(); ++n) {
    EXPECT_EQ(frame::VerifySeal(Make(sealed.substr(0, n)).c_str()), 15) << n;
  }
}

TEST_F(SealTest, AFileThatCannotBeReadIsReportedApart) {
  EXPECT_EQ(frame::VerifySeal((dir_.path + "/missing").c_str()), 14);
  EXPECT_EQ(frame::VerifySeal(dir_.path.c_str()), 14);  // a directory
  EXPECT_EQ(frame::SealFile((dir_.path + "/missing").c_str()), -1);
}

TEST(Crc32Test, KnownValueAndContinuation) {
  EXPECT_EQ(frame::Crc32(0, "123456789", 9), 0xCBF43926u);
  EXPECT_EQ(frame::Crc32(frame::Crc32(0, "1234", 4), "56789", 5), 0xCBF43926u);
}

}  // namespace
