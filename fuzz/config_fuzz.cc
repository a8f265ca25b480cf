// Fuzz target: the configuration loader on a fuzzed configuration file. After
// every load each text value must still be a terminated text of its buffer.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common.h"
#include "frame/catalogue.h"
#include "frame/config.h"
#include "frame/text.h"

namespace {

void CheckTerminated(const char* value, std::size_t size, const char* what) {
  if (strnlen(value, size) >= size) fuzz::Fail(what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ResetGlobals();
  fuzz::WriteBytes("K.CFG", data, size);
  frame::CopyText(frame::g_config_path, "C:\\K.CFG", frame::kPathValue);
  int result = frame::LoadConfig();
  if (result != 0 && result != -1) fuzz::Fail("LoadConfig result");

  const frame::Config& c = frame::g_config;
  const char* paths[] = {c.DirList,           c.MessageBase,       c.UserBase,
                         c.UserFileNameError, c.UserAreaError,     c.UserOtherAreaError,
                         c.UserAreaOriForbid, c.UserAreaTarForbid, c.UserNeedForward,
                         c.ErrorLogFile,      c.UserLogFile,       c.UseLogFile,
                         c.TempFile1,         c.TempFile2};
  for (const char* p : paths) CheckTerminated(p, frame::kPathValue, "path value");
  CheckTerminated(c.ToField, frame::kNameValue, "ToField");
  CheckTerminated(c.ForwardUser, frame::kNameValue, "ForwardUser");
  CheckTerminated(c.Security, frame::kSecurityValue, "Security");
  CheckTerminated(c.Language, frame::kSwitchValue, "Language");
  if (c.DebugFlag[0] != 0 && c.DebugFlag[0] != 1 && c.DebugFlag[0] != 'D') {
    fuzz::Fail("DebugFlag");
  }
  // The language is selected at the end of a load read through to its end.
  if (result == 0 && frame::FrenchCurrent() != (std::strcmp(c.Language, "FRENCH") == 0)) {
    fuzz::Fail("language");
  }
  return 0;
}
