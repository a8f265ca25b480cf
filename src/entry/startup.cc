// Start-up: the errorlevel list, the DOS version and self-checks, the banner,
// the argument count, the configuration, and then exactly one run mode (mail
// scan with one argument, one batch move with four). Its result is the exit
// status; every refusal here prints its catalogue text on standard error and
// answers -1. The errorlevel list and the banner go to standard output.
#include "entry/startup.h"

#include <cstdint>
#include <cstring>

#include "areas/move.h"
#include "entry/help.h"
#include "entry/mail_scan.h"
#include "entry/refusal.h"
#include "areas/move_request.h"
#include "frame/catalogue.h"
#include "frame/config.h"
#include "frame/console.h"
#include "frame/dos.h"
#include "frame/hint.h"
#include "frame/log.h"
#include "frame/selfcheck.h"
#include "frame/text.h"
#include "frame/version.h"

#ifndef KARVELO_BUILD_TIME
#define KARVELO_BUILD_TIME 0u
#endif

namespace entry {

namespace {

// The build time shown in the banner (seconds since 1970-01-01 00:00 UTC).
constexpr std::uint32_t kBuildTime = KARVELO_BUILD_TIME;

// Argument counts (argument 0 included) of the two run modes.
constexpr int kScanArguments = 2;
constexpr int kBatchArguments = 5;

// Arguments that do not fit their fields are refused like a wrong count.
bool ArgumentsFit(int argc, char** argv) {
  if (std::strlen(argv[1]) >= frame::kPathValue) return false;
  return argc != kBatchArguments || std::strlen(argv[2]) < areas::kFileName;
}

// A file name typed in UTF-8 is turned into the code page 437 bytes that the
// board's lists and logs hold, before it is upper-cased; a name that is not
// UTF-8 stays as typed. Returns the Utf8Conversion.
int DosFileName(char* name) {
  if (!frame::ArgumentsAreUtf8()) return frame::kUtf8Invalid;
  return frame::Utf8ToCp437(name);
}

int RunBatch(char** argv, bool dos_name) {
  frame::CopyText(areas::g_move.file_name, argv[2], areas::kFileName);
  areas::g_move.origin_area = static_cast<std::int16_t>(frame::ReadInteger(argv[3]));
  areas::g_move.target_area = static_cast<std::int16_t>(frame::ReadInteger(argv[4]));
  if (areas::g_move.origin_area == areas::g_move.target_area) {
    SaySameArea();
    return -1;
  }
  if (!dos_name) {
    SayNoDosName(argv[2]);
    return areas::kNotInList;
  }
  frame::CopyText(areas::g_move.requester, "LOCAL", areas::kUserName);
  areas::MovePaths paths{};
  std::int16_t status = areas::RunMove(areas::g_move, &paths);
  if (status >= areas::kNotInList && status <= areas::kTargetForbidden) SayRefusal(status, paths.source_list);
  return status;
}

}  // namespace

int StartUp(int argc, char** argv, int dos_major) {
  if (AnswerInfoFlag(argc, argv)) return 0;
  frame::MakeFrenchCurrent();
  if (argc >= 2 && argv[1][0] == '?') {
    frame::ConsolePrintf(frame::Msg(frame::kMsgErrorlevels));
    return -1;
  }
  if (dos_major < 3) {
    frame::ErrorPrintf(frame::Msg(frame::kMsgOldDos));
    return -1;
  }
  frame::CopyText(frame::g_exe_path, argc >= 1 && argv[0] != nullptr ? argv[0] : "", frame::kPathValue);
  int seal = frame::VerifySeal(frame::OwnExecutablePath().c_str());
  if (seal != 0) {
    frame::ErrorPrintf(frame::Msg(seal == 14 ? 14 : 15), frame::g_exe_path);
    return -1;
  }
  frame::ConsolePrintf(frame::Msg(frame::kMsgBanner), frame::kVersion, frame::FormatLongDate(kBuildTime).c_str());
  bool dos_name = argc != kBatchArguments || DosFileName(argv[2]) != frame::kUtf8NoDosForm;
  if ((argc != kScanArguments && argc != kBatchArguments) || !ArgumentsFit(argc, argv)) {
    frame::ErrorPrintf(frame::Msg(frame::kMsgUsage));
    SayHelpPointer();
    return -1;
  }
  for (int i = 1; i < argc; ++i) frame::UpperCase(argv[i]);
  frame::CopyText(frame::g_config_path, argv[1], frame::kPathValue);
  if (frame::DosAccess(frame::g_config_path, frame::kMayRead) != 0) {
    frame::ErrorPrintf(frame::Msg(frame::kMsgNoConfig), frame::g_config_path);
    frame::PrintGivenPathHint();
    return -1;
  }
  frame::ConfigDiagnostic seen;
  if (frame::LoadConfig(&seen) != 0) {
    frame::ErrorPrintf(frame::Msg(frame::kMsgBadConfig), frame::g_config_path);
    if (seen.stop == frame::kConfigReadError || seen.stop == frame::kConfigCannotOpen) {
      frame::PrintGivenPathHint();
    } else {
      frame::PrintConfigHint(frame::g_config_path, seen.counted, seen.stop_line);
    }
    return -1;
  }
  // A protection that no line sets would be off without a word (a misspelt
  // key sets nothing): the run is refused as for an invalid file.
  bool refused = false;
  for (int key : {frame::kSecurityKey, frame::kNotAreaOriKey, frame::kNotAreaTarKey}) {
    if (frame::g_config_loaded.set[key]) continue;
    if (!refused) frame::ErrorPrintf(frame::Msg(frame::kMsgBadConfig), frame::g_config_path);
    frame::PrintUnsetKeyHint(frame::g_config_path, frame::ConfigKeyName(key));
    refused = true;
  }
  if (refused) return -1;
  if (argc == kScanArguments) return ScanMessages();
  return RunBatch(argv, dos_name);
}

}  // namespace entry
