// karvelo-bridge: the host service that answers KARVELO.COM, the board's DOS
// side. It watches a spool directory shared with the DOS side, runs karvelo
// for each request and writes back its errorlevel and output.
#include <cstdio>
#include <cstring>
#include <string>

#include "bridge/bridge_host.h"
#include "bridge/service.h"
#include "bridge/texts.h"
#include "frame/dos.h"
#include "frame/hint.h"
#include "frame/host.h"
#include "frame/info_flags.h"

namespace {

void Usage(FILE* to) { bridge::PutText(bridge::BothTexts(bridge::kUsage), to); }

}  // namespace

int main(int argc, char** argv) {
  frame::g_program_name = "karvelo-bridge";
  if (frame::InfoFlag flag = frame::ReadInfoFlag(argc, argv); flag != frame::kNoInfoFlag) {
    if (flag == frame::kHelpFlag) Usage(stdout);
    else bridge::PutText(frame::VersionLine("karvelo-bridge", frame::LocaleIsFrench()), stdout);
    return 0;
  }
  bool once = argc == 3 && std::strcmp(argv[1], "--once") == 0;
  if (!(argc == 2 || once) || argv[argc - 1][0] == '\0' || argv[argc - 1][0] == '-') {
    Usage(stderr);
    return 2;
  }
  // The spool is a host path, or a DOS path on a mapped drive.
  std::string spool;
  if (!frame::HostPath(argv[argc - 1], &spool)) {
    bridge::PutText(bridge::BothTexts(bridge::kSpoolCannot, argv[argc - 1], "no such drive"), stderr);
    return 1;
  }
  const std::string limit_text = frame::HostEnvironment("KARVELO_BRIDGE_LIMIT");
  int limit = bridge::LimitSeconds(limit_text.c_str());
  if (limit < 0) {
    bridge::PutText(bridge::BothTexts(bridge::kLimitBad, limit_text.c_str()), stderr);
    return 1;
  }
  bridge::InstallStopHandlers();
  return bridge::Serve(spool, once, limit);
}
