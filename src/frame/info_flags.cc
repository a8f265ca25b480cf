// The --help and --version flags, the locale's language for their answers,
// and the version line with the build time of the executable.
#include "frame/info_flags.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "frame/version.h"

#ifndef KARVELO_BUILD_TIME
#define KARVELO_BUILD_TIME 0u
#endif

namespace frame {

namespace {

// The build time (seconds since 1970-01-01 00:00 UTC), as in the banner.
constexpr std::uint32_t kBuildTime = KARVELO_BUILD_TIME;

// "YYYY-MM-DD HH:MM" and its terminating zero.
constexpr std::size_t kStampText = 17;

}  // namespace

InfoFlag ReadInfoFlag(int argc, char** argv) {
  if (argc < 2 || argv[1] == nullptr) return kNoInfoFlag;
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) return kHelpFlag;
  if (std::strcmp(argv[1], "--version") == 0) return kVersionFlag;
  return kNoInfoFlag;
}

bool LocaleIsFrench() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return std::strncmp(value, "fr", 2) == 0;
  }
  return false;
}

std::string VersionLine(const char* program, bool french) {
  std::time_t t = static_cast<std::time_t>(kBuildTime);
  char stamp[kStampText] = "";
  if (const std::tm* utc = std::gmtime(&t)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M", utc);
  std::string line = std::string(program) + " " + kVersion;
  if (french) return line + ", compil\x82 le " + stamp + " UTC\n";
  return line + ", built " + stamp + " UTC\n";
}

}  // namespace frame
