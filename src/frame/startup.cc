// Start-up: the errorlevel list, the DOS version and self-checks, the banner,
// the argument count, the configuration, and then exactly one run mode (mail
// scan with one argument, one batch move with four). Its result is the exit
// status; every refusal here prints its catalogue text and answers -1.
#include "frame/startup.h"

#include <cstdint>
#include <cstring>

#include "areas/move.h"
#include "areas/move_request.h"
#include "frame/catalogue.h"
#include "frame/config.h"
#include "frame/console.h"
#include "frame/dos.h"
#include "frame/log.h"
#include "frame/selfcheck.h"
#include "frame/text.h"
#include "msgbase/scan.h"

#ifndef KARVELO_BUILD_TIME
#define KARVELO_BUILD_TIME 0u
#endif

namespace frame {

namespace {

// The build time shown in the banner (seconds since 1970-01-01 00:00 UTC).
constexpr std::uint32_t kBuildTime = KARVELO_BUILD_TIME;

// Argument counts (argument 0 included) of the two run modes.
constexpr int kScanArguments = 2;
constexpr int kBatchArguments = 5;

// The program's own file, read back by the self-check.
constexpr char kOwnExecutable[] = "/proc/self/exe";

// Arguments that do not fit their fields are refused like a wrong count.
bool ArgumentsFit(int argc, char** argv) {
  if (std::strlen(argv[1]) >= kPathValue) return false;
  return argc != kBatchArguments || std::strlen(argv[2]) < areas::kFileName;
}

int RunBatch(char** argv) {
  CopyText(areas::g_move.file_name, argv[2], areas::kFileName);
  areas::g_move.origin_area = static_cast<std::int16_t>(ReadInteger(argv[3]));
  areas::g_move.target_area = static_cast<std::int16_t>(ReadInteger(argv[4]));
  if (areas::g_move.origin_area == areas::g_move.target_area) return -1;
  CopyText(areas::g_move.requester, "LOCAL", areas::kUserName);
  return areas::RunMove();
}

}  // namespace

int StartUp(int argc, char** argv, int dos_major) {
  MakeFrenchCurrent();
  if (argc >= 2 && argv[1][0] == '?') {
    ConsolePrintf(Msg(3));
    return -1;
  }
  if (dos_major < 3) {
    ConsolePrintf(Msg(0));
    return -1;
  }
  CopyText(g_exe_path, argc >= 1 && argv[0] != nullptr ? argv[0] : "", kPathValue);
  int seal = VerifySeal(kOwnExecutable);
  if (seal != 0) {
    ConsolePrintf(Msg(seal == 14 ? 14 : 15), g_exe_path);
    return -1;
  }
  ConsolePrintf(Msg(1), kVersion, FormatLongDate(kBuildTime));
  if ((argc != kScanArguments && argc != kBatchArguments) || !ArgumentsFit(argc, argv)) {
    ConsolePrintf(Msg(2));
    return -1;
  }
  for (int i = 1; i < argc; ++i) UpperCase(argv[i]);
  CopyText(g_config_path, argv[1], kPathValue);
  if (DosAccess(g_config_path, kMayRead) != 0) {
    ConsolePrintf(Msg(4), g_config_path);
    return -1;
  }
  if (LoadConfig() != 0) {
    ConsolePrintf(Msg(5), g_config_path);
    return -1;
  }
  if (argc == kScanArguments) {
    // A move that an earlier run left unfinished is completed before the walk.
    if (areas::RecoverPendingMove() != 0) return -1;
    return msgbase::ScanMessages();
  }
  return RunBatch(argv);
}

}  // namespace frame
