// The three logs and the two time-stamp formatters: log lines byte for byte in
// the file and on the console, the echo rules, the cut of long event texts, a
// log that cannot be opened, the hint of a recorded failure after an error
// line, and the month and day names of both languages.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "frame/catalogue.h"
#include "frame/config.h"
#include "frame/console.h"
#include "frame/dos.h"
#include "frame/hint.h"
#include "frame/log.h"
#include "frame/text.h"
#include "support/fixture.h"

namespace {

using karvelo_test::ReadFile;
using karvelo_test::TempDir;
using karvelo_test::WriteFile;

void UseTimeZone(const char* tz) { karvelo_test::SetEnv("TZ", tz); }

// Standard output and standard error collected between the constructor and Stop().
struct CaptureConsole {
  CaptureConsole() {
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
  }
  void Stop() {
    std::fflush(stdout);
    out = testing::internal::GetCapturedStdout();
    err = testing::internal::GetCapturedStderr();
  }
  std::string out;
  std::string err;
};

// Where a log line is expected on the console.
enum Echo { kNone, kOut, kErr };

// 2001-02-03 04:05:06 UTC, a Saturday.
constexpr std::uint32_t kFixedTime = 981173106;

// Noon UTC on the 15th of each month of 2002.
std::uint32_t MidMonth(int month) {
  using namespace std::chrono;
  sys_days day = year{2002} / static_cast<unsigned>(month + 1) / 15;
  return static_cast<std::uint32_t>((day.time_since_epoch() + hours{12}) / seconds{1});
}

class TimeStampTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTimeZone("UTC");
    frame::ResetConfig();
    frame::MakeFrenchCurrent();
  }
  void TearDown() override { UseTimeZone("UTC"); }
};

TEST_F(TimeStampTest, FrenchBeforeTheConfigurationEnglishAfterIt) {
  EXPECT_EQ(frame::FormatLogDate(kFixedTime), "03 Fev 01  04:05");
  EXPECT_EQ(frame::FormatLongDate(kFixedTime), "Sam 03 Fev 2001 , 04 H 05 mn 06 s");

  TempDir dir;
  std::string path = dir.path + "/K.CFG";
  WriteFile(path, "Language=english\r\n");
  frame::CopyText(frame::g_config_path, path.c_str(), frame::kPathValue);
  frame::LoadConfig();  // one line: not valid, but the language is selected
  EXPECT_EQ(frame::FormatLogDate(kFixedTime), "03 Feb 01  04:05");
  EXPECT_EQ(frame::FormatLongDate(kFixedTime), "Sat 03 Feb 2001 , 04 H 05 mn 06 s");
}

TEST_F(TimeStampTest, YearsShowTwoDigitsAndTimesAreLocal) {
  EXPECT_EQ(frame::FormatLogDate(978307199), "31 Dec 00  23:59");  // 2000-12-31 23:59:59
  EXPECT_EQ(frame::FormatLogDate(759247509), "22 Jan 94  14:05");
  EXPECT_EQ(frame::FormatLongDate(978307199), "Dim 31 Dec 2000 , 23 H 59 mn 59 s");
  UseTimeZone("CET-1");
  EXPECT_EQ(frame::FormatLogDate(978307199), "01 Jan 01  00:59");
  EXPECT_EQ(frame::FormatLongDate(kFixedTime), "Sam 03 Fev 2001 , 05 H 05 mn 06 s");
}

TEST_F(TimeStampTest, EveryMonthAndDayName) {
  const char* french_months[] = {"Jan", "Fev", "Mar", "Avr", "Mai", "Jun",
                                 "Jul", "Aou", "Sep", "Oct", "Nov", "Dec"};
  const char* english_months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // 2002-09-15 was a Sunday; the days that follow run through the week.
  const char* french_days[] = {"Dim", "Lun", "Mar", "Mer", "Jeu", "Ven", "Sam"};
  const char* english_days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  for (int language = 0; language < 2; ++language) {
    if (language == 1) {
      frame::CopyText(frame::g_config.Language, "ENGLISH", frame::kSwitchValue);
      frame::SelectLanguage();
    }
    for (int m = 0; m < 12; ++m) {
      std::string expected = std::string("15 ") +
                             (language ? english_months : french_months)[m] + " 02  12:00";
      EXPECT_EQ(frame::FormatLogDate(MidMonth(m)), expected) << m;
    }
    for (int d = 0; d < 7; ++d) {
      std::string stamp = frame::FormatLongDate(MidMonth(8) + 86400u * d);
      EXPECT_EQ(stamp.substr(0, 4), std::string((language ? english_days : french_days)[d]) + " ")
          << d;
    }
  }
}

// A log line as written: the stamp, the event padded to 80 columns, and the
// closing byte; line_end is "\r\n" in the file and "\n" on the console.
std::string LogLine(const std::string& stamp, const std::string& event, const char* line_end) {
  std::string padded = event;
  if (padded.size() < 80) padded.resize(80, ' ');
  std::string line = "\xFE " + stamp + " : " + padded + " \xFE" + "\n";
  std::string out;
  for (char c : line) out += c == '\n' ? std::string(line_end) : std::string(1, c);
  return out;
}

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTimeZone("UTC");
    frame::ResetConfig();
    frame::MakeFrenchCurrent();
    karvelo_test::SetEnv("LC_ALL", "C");  // the console's code page bytes as they are
    frame::ResetConsoleCharset();
    SetPath(frame::g_config.ErrorLogFile, "ERROR.LOG");
    SetPath(frame::g_config.UserLogFile, "USER.LOG");
    SetPath(frame::g_config.UseLogFile, "USAGE.LOG");
    frame::g_config.DebugFlag[0] = 0;
  }
  void SetPath(char* buffer, const std::string& name) {
    frame::CopyText(buffer, (dir_.path + "/" + name).c_str(), frame::kPathValue);
  }
  std::string Log(const std::string& name) { return ReadFile(dir_.path + "/" + name); }
  std::string Stamp() { return frame::FormatLogDate(frame::DosTime()); }

  // Runs one log call with the console captured; expects the file to end
  // with the line of the event and the stream echo to show it, the other none.
  template <typename Call>
  void Check(Call call, const std::string& log, const std::string& event, Echo echo) {
    std::string before_file = Log(log);
    CaptureConsole capture;
    std::string before = Stamp();
    call();
    std::string after = Stamp();
    capture.Stop();
    std::string file = Log(log);
    ASSERT_EQ(file.compare(0, before_file.size(), before_file), 0) << "earlier lines kept";
    std::string added = file.substr(before_file.size());
    std::string stamp = added == LogLine(after, event, "\r\n") ? after : before;
    EXPECT_EQ(added, LogLine(stamp, event, "\r\n"));
    EXPECT_EQ(capture.out, echo == kOut ? LogLine(stamp, event, "\n") : "");
    EXPECT_EQ(capture.err, echo == kErr ? LogLine(stamp, event, "\n") : "");
  }
  TempDir dir_;
};

TEST_F(LogTest, LinesInTheFileAndTheEchoRules) {
  const std::string ten = "0123456789";
  Check([&] { frame::LogUsage("%s", ten.c_str()); }, "USAGE.LOG", ten, kNone);
  Check([&] { frame::LogUser("%s", ten.c_str()); }, "USER.LOG", ten, kNone);
  Check([&] { frame::LogError("%s", ten.c_str()); }, "ERROR.LOG", ten, kErr);
  EXPECT_EQ(Log("USAGE.LOG").size(), 2u + 16 + 3 + 80 + 2 + 2);

  frame::g_config.DebugFlag[0] = 1;
  Check([&] { frame::LogUsage(frame::Msg(13), "HB2.GIF", 7, 45, "LOCAL"); }, "USAGE.LOG",
        "MOVE      HB2.GIF origine:  7 destination: 45  (LOCAL)", kOut);
  Check([&] { frame::LogUser(frame::Msg(16), 3, "JOHN DOE"); }, "USER.LOG",
        "Tentative de move depuis 3  (JOHN DOE)", kErr);
  Check([&] { frame::LogError("%s", ten.c_str()); }, "ERROR.LOG", ten, kErr);
}

TEST_F(LogTest, LongTextsAndLineEndsInTheText) {
  const std::string hundred(100, 'h');
  Check([&] { frame::LogError("%s", hundred.c_str()); }, "ERROR.LOG", hundred, kErr);
  // An event text holds 255 characters at most.
  const std::string long_text(300, 'x');
  Check([&] { frame::LogError("%s", long_text.c_str()); }, "ERROR.LOG", std::string(255, 'x'),
        kErr);
  // A text that ends with a line end breaks before the padding.
  Check([&] { frame::LogError(frame::Msg(36)); }, "ERROR.LOG",
        "Ouverture du fichier debug impossible.\n", kErr);
}

// A failed open is named after the error line it leads to, on standard error
// only; the log keeps its line alone, and the record is gone afterwards (the
// next error line has no cause, nor has one after a user-log line).
TEST_F(LogTest, AnErrorLineIsFollowedByTheCauseOfTheFailedCall) {
  frame::DosFile file;
  std::string missing = dir_.path + "/NOPE.LST";
  ASSERT_NE(frame::DosOpen(missing.c_str(), frame::kRead, frame::kBinary, frame::kShareDenyNone, &file), 0);
  std::string before_file = Log("ERROR.LOG");
  CaptureConsole capture;
  frame::LogError("%s", "cannot open");
  frame::LogError("%s", "no cause");
  ASSERT_NE(frame::DosOpen(missing.c_str(), frame::kRead, frame::kBinary, frame::kShareDenyNone, &file), 0);
  frame::g_config.DebugFlag[0] = 1;
  frame::LogUser("%s", "refused");
  frame::LogError("%s", "unrelated");
  capture.Stop();
  const std::string stamp = "<stamp>";
  // The system's reason is the host's own text (strerror, FormatMessage).
  EXPECT_EQ(karvelo_test::MaskReasons(karvelo_test::MaskStamps(capture.err)),
            LogLine(stamp, "cannot open", "\n") + "karvelo: " + missing + " (" + karvelo_test::HostSpelling(missing) +
                             ") : <reason> ; v\x82rifiez le chemin dans la configuration"
                             " ou dans la liste des areas.\n" +
                             LogLine(stamp, "no cause", "\n") + LogLine(stamp, "refused", "\n") +
                             LogLine(stamp, "unrelated", "\n"));
  EXPECT_EQ(capture.out, "");
  EXPECT_EQ(karvelo_test::MaskStamps(Log("ERROR.LOG")), karvelo_test::MaskStamps(before_file) + LogLine(stamp, "cannot open", "\r\n") +
                                  LogLine(stamp, "no cause", "\r\n") + LogLine(stamp, "unrelated", "\r\n"));
}

// A line that its log cannot take, whichever the log, goes to standard error
// once (never to standard output), followed by why the log took nothing:
// a log that cannot be opened, and one on a full disk.
TEST_F(LogTest, ALineItsLogCannotTakeIsSaidOnStandardErrorWithWhy) {
  const std::string missing = dir_.path + "/NO/SUCH/ERROR.LOG";
  struct Case {
    const char* what;
    char* key;
    void (*log)(const char*, ...);
    std::string path;
  };
  frame::Config& c = frame::g_config;
  std::vector<Case> cases = {
      {"error log", c.ErrorLogFile, frame::LogError, missing},
      {"user log", c.UserLogFile, frame::LogUser, missing},
      {"usage log", c.UseLogFile, frame::LogUsage, missing},
  };
  // A write that the disk refuses (POSIX hosts have a device for it).
  if (karvelo_test::FileExists("/dev/full")) cases.push_back({"full disk", c.UseLogFile, frame::LogUsage, "/dev/full"});
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    frame::ResetConfig();
    frame::CopyText(k.key, k.path.c_str(), frame::kPathValue);
    frame::g_config.DebugFlag[0] = 1;
    frame::g_log_failed = false;
    CaptureConsole capture;
    k.log("%s", "lost");
    capture.Stop();
    EXPECT_TRUE(frame::g_log_failed);
    EXPECT_EQ(capture.out, "");
    std::string err = karvelo_test::MaskReasons(karvelo_test::MaskStamps(capture.err));
    std::string head = LogLine("<stamp>", "lost", "\n") + "karvelo: " + k.path + " (" +
                       karvelo_test::HostSpelling(k.path) + ") : <reason> ; ";
    EXPECT_EQ(err.substr(0, head.size()), head) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
  }
  EXPECT_FALSE(karvelo_test::FileExists(dir_.path + "/NO"));
  frame::g_log_failed = false;
}

TEST_F(LogTest, SilencedLogsWriteAndEchoNothing) {
  frame::g_config.DebugFlag[0] = 1;
  frame::g_logs_silent = true;
  CaptureConsole capture;
  frame::LogError("%s", "quiet");
  frame::LogUser("%s", "quiet");
  frame::LogUsage("%s", "quiet");
  frame::g_logs_silent = false;
  capture.Stop();
  EXPECT_EQ(capture.out + capture.err, "");
  EXPECT_TRUE(karvelo_test::ListDir(dir_.path).empty());
}

}  // namespace
