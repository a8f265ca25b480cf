// examples/demo.sh with the programs of this build: it runs to its end, and
// every command it prints (the lines starting with "$ ") runs again as
// printed, on the copy of the board it leaves, with the outcome that the
// board's state after the demo calls for.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/board.h"
#include "support/files.h"
#include "support/run.h"

namespace {

using karvelo_test::RunProgram;
using karvelo_test::RunResult;
using karvelo_test::TempDir;

// The program a printed command runs and its number of arguments after it.
std::string Shape(const std::string& line) {
  std::istringstream words(line);
  std::vector<std::string> w;
  for (std::string word; words >> word;) w.push_back(word);
  for (std::size_t i = 0; i < w.size(); ++i) {
    if (w[i].rfind("KARVELO_DRIVE_C=", 0) == 0 && i + 1 < w.size()) {
      std::string program = w[i + 1].substr(w[i + 1].rfind('/') + 1);
      return program + "/" + std::to_string(w.size() - i - 2);
    }
  }
  return "?";
}

// Runs the demo script with the programs of this build, in tmp, with the
// extra variables.
RunResult RunDemo(const TempDir& tmp, std::vector<std::string> env) {
  std::string exe = karvelo_test::KarveloExe();
  env.push_back("KARVELO_DEMO_BIN=" + exe.substr(0, exe.rfind('/')));
  env.push_back("TMPDIR=" + tmp.path);
  return RunProgram({"/bin/bash", std::string(KARVELO_SOURCE_DIR) + "/examples/demo.sh"}, env, tmp.path);
}

TEST(DemoRun, PrintedCommandsRunAgainAsPrinted) {
  if (auto why = karvelo_test::NotUnderEmulator("the demo script, a program of the build machine, to start the programs of the target"); !why.empty()) GTEST_SKIP() << why;
  if (auto why = karvelo_test::NativeOnly("the demo script and the programs of this build"); !why.empty()) {
    GTEST_SKIP() << why;
  }
  TempDir tmp;
  RunResult demo = RunDemo(tmp, {});
  ASSERT_EQ(demo.status, 0) << demo.out << demo.err;

  // After the demo HB2.GIF is in area 3, and the scan has retired its
  // requests: the move and its preview find no HB2.GIF in area 1, a second
  // scan has nothing to do, the board is sound and the base readable.
  const std::map<std::string, int> expected = {
      {"karvelo-check/1", 0}, {"karvelo-check/4", 10}, {"karvelo/4", 10},
      {"karvelo/1", 0},       {"karvelo-view/1", 0},   {"karvelo-view/2", 0},
  };
  std::map<std::string, int> seen;
  std::istringstream lines(demo.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("$ ", 0) != 0) continue;
    std::string shape = Shape(line);
    ASSERT_TRUE(expected.count(shape)) << "unexpected command: " << line;
    RunResult again = RunProgram({"/bin/bash", "-c", line.substr(2)}, {}, tmp.path);
    EXPECT_EQ(again.status, expected.at(shape)) << line << "\n" << again.out << again.err;
    ++seen[shape];
  }
  for (const auto& [shape, status] : expected) EXPECT_GT(seen[shape], 0) << "the demo printed no " << shape;
}

// The README's commands that run karvelo, karvelo-check or karvelo-view in
// the sections a sysop follows first: the lines of its shell examples (after
// "$ " in a session), and the commands quoted in its text.
std::vector<std::string> ReadmeCommands() {
  const char* const sections[] = {"## A five-minute walk", "## Your own board", "## When something goes wrong"};
  std::istringstream readme(karvelo_test::ReadFile(std::string(KARVELO_SOURCE_DIR) + "/README.md"));
  std::vector<std::string> found;
  bool inside = false, fenced = false, shell = false;
  auto keep = [&found](std::string command) {
    const std::string sudo = "sudo -u bbs --preserve-env=KARVELO_DRIVE_C ";  // no such user here
    if (command.rfind(sudo, 0) == 0) command = command.substr(sudo.size());
    std::string first = command.rfind("unset ", 0) == 0 ? command.substr(command.find("; ") + 2) : command;
    first = first.substr(0, first.find(' '));
    if (first == "karvelo" || first == "karvelo-check" || first == "karvelo-view") found.push_back(command);
  };
  for (std::string line; std::getline(readme, line);) {
    if (line.rfind("## ", 0) == 0) {
      inside = false;
      for (const char* s : sections) inside |= line.rfind(s, 0) == 0;
    }
    if (!inside) continue;
    std::size_t text = line.find_first_not_of(' ');
    std::string trimmed = text == std::string::npos ? "" : line.substr(text);
    if (trimmed.rfind("```", 0) == 0) {
      fenced = !fenced;
      shell = fenced && trimmed == "```sh";
      continue;
    }
    if (fenced) {
      if (trimmed.rfind("$ ", 0) == 0) keep(trimmed.substr(2));
      else if (shell && !trimmed.empty() && trimmed[0] != '#') keep(trimmed);
      continue;
    }
    for (std::size_t at = line.find('`'); at != std::string::npos; at = line.find('`', at + 1)) {
      std::size_t end = line.find('`', at + 1);
      if (end == std::string::npos) break;
      std::string quoted = line.substr(at + 1, end - at - 1);
      if (quoted.find(' ') != std::string::npos) keep(quoted);
      at = end;
    }
  }
  return found;
}

// Each of those commands runs as printed on a fresh copy of the demo board,
// with the built programs on PATH: it finds its configuration, its areas and
// its file, and none is refused for its arguments (a one-letter file in the
// directory of the run shows an unquoted "?" for the pattern it is).
TEST(ReadmeCommands, RunAsPrintedOnTheDemoCopy) {
  if (auto why = karvelo_test::NotUnderEmulator("a shell of the build machine, to start the programs of the target"); !why.empty()) GTEST_SKIP() << why;
  if (auto why = karvelo_test::NativeOnly("a shell and the programs of this build"); !why.empty()) GTEST_SKIP() << why;
  std::vector<std::string> commands = ReadmeCommands();
  ASSERT_GE(commands.size(), 8u) << "the README's examples were not found";
  std::string exe = karvelo_test::KarveloExe();
  const std::string path = "PATH=" + exe.substr(0, exe.rfind('/')) + ":/usr/bin:/bin";
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    TempDir dir;
    const std::string c = karvelo_test::CopyDemoBoard(dir.path, "en");
    karvelo_test::WriteFile(dir.path + "/run/x", "");
    RunResult r = RunProgram({"/bin/bash", "-c", command}, {path, "KARVELO_DRIVE_C=" + c}, dir.path + "/run");
    EXPECT_NE(r.status, 127) << r.err;
    EXPECT_EQ(r.err.find("La commande doit"), std::string::npos) << r.err;  // karvelo's usage text
    EXPECT_EQ(r.err.find("usage:"), std::string::npos) << r.err;            // the others'
    EXPECT_EQ(r.err.find("does not exist, the area list"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("does not exist, the area list"), std::string::npos) << r.out;
    if (command.rfind("unset ", 0) != 0) {
      EXPECT_EQ(r.err.find("Je ne trouve pas le fichier de configuration"), std::string::npos) << r.err;
      EXPECT_EQ(r.out.find("cannot be read"), std::string::npos) << r.out;
    }
  }
}

// Under a UTF-8 locale the programs print UTF-8 themselves: the demo shows
// their output as it is, and only the board's code page 437 files converted.
TEST(DemoRun, ProgramOutputIsConvertedOnceUnderAUtf8Locale) {
  if (auto why = karvelo_test::NotUnderEmulator("the demo script, a program of the build machine, to start the programs of the target"); !why.empty()) GTEST_SKIP() << why;
  if (auto why = karvelo_test::NativeOnly("the demo script and the programs of this build"); !why.empty()) {
    GTEST_SKIP() << why;
  }
  TempDir tmp;
  RunResult demo = RunDemo(tmp, {"LANG=C.UTF-8"});
  ASSERT_EQ(demo.status, 0) << demo.out << demo.err;
  const std::string square = "\xE2\x96\xA0";  // the frame byte 0xFE in UTF-8
  EXPECT_NE(demo.out.find(square + " KARVELO Ver "), std::string::npos) << demo.out;  // the banner
  EXPECT_EQ(demo.out.find("\xCE\x93\xC3\xBB\xC3\xA1"), std::string::npos) << demo.out;  // converted twice
}

}  // namespace
