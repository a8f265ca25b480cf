// The board check as a whole: the configuration is loaded as karvelo loads it
// (with a diagnostic of every line), then each group of checks runs in turn,
// and a summary line ends the report. Everything is read-only.
#include <cstring>
#include <string>
#include <vector>

#include "check/checks.h"
#include "check/report.h"
#include "frame/config.h"
#include "frame/dos.h"
#include "frame/log.h"
#include "frame/text.h"

namespace check {

int LoadBoardConfig(const char* config_path, frame::ConfigDiagnostic* diagnostic) {
  // Nothing that the checks share with karvelo may leave a log line.
  frame::g_logs_silent = true;
  frame::ResetConfig();
  frame::CopyText(frame::g_config_path, config_path, frame::kPathValue);
  frame::UpperCase(frame::g_config_path);
  int status = frame::LoadConfig(diagnostic);
  UseFrench(diagnostic->stop == frame::kConfigNotStopped && std::strcmp(frame::g_config.Language, "FRENCH") == 0);
  return status;
}

int CheckBoard(const char* config_path) {
  ResetReport();
  // A check waits for nobody: what another process holds is reported, not waited for.
  frame::g_held_retry.retries = 0;
  // karvelo refuses such a path like a wrong argument; cut, it would name another file.
  if (std::strlen(config_path) >= frame::kPathValue) {
    UseFrench(false);
    Say(kConfigPathTooLong);
    return kExitUsage;
  }
  frame::ConfigDiagnostic diagnostic;
  LoadBoardConfig(config_path, &diagnostic);
  CheckConfigLines(diagnostic);
  if (diagnostic.stop != frame::kConfigNotStopped) {
    Say(kNotChecked);
  } else {
    CheckConfigPaths(diagnostic);
    std::vector<AreaPaths> areas;
    int area_count = CheckAreaList(&areas);
    CheckConfigValues(diagnostic, area_count);
    CheckFileLists(areas);
    CheckTemplates();
    CheckMessageBase();
    CheckUserBase();
    CheckLeftovers(areas);
    CheckSpool();
  }
  EndReport(frame::g_config_path);
  return ReportStatus();
}

}  // namespace check
