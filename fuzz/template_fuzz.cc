// Fuzz target: the template expansion on a fuzzed template, with the request
// details (file name, areas, date and time) taken from the input too. The
// reply text buffer has exactly the size the callers give it, so that any
// write past it is seen; a success must leave a text of at most 12,512
// characters, a failure must not have written past the limit.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "areas/move_request.h"
#include "common.h"
#include "frame/text.h"
#include "msgbase/formats.h"
#include "requests/process.h"
#include "requests/templates.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ResetState();
  static const bool board = (fuzz::WriteBoard(), true);  // the expansion only reads it
  (void)board;
  FuzzedDataProvider in(data, size);
  areas::MoveRequest& move = areas::g_move;
  frame::CopyText(move.file_name, in.ConsumeRandomLengthString(12).c_str(), sizeof move.file_name);
  frame::CopyText(requests::g_long_name, in.ConsumeRandomLengthString(100).c_str(),
                  sizeof requests::g_long_name);
  move.origin_area = in.ConsumeIntegral<std::int16_t>();
  move.target_area = in.ConsumeIntegral<std::int16_t>();
  move.good_area = in.ConsumeIntegral<std::int16_t>();
  frame::CopyText(requests::g_message_date, in.ConsumeRandomLengthString(8).c_str(),
                  sizeof requests::g_message_date);
  frame::CopyText(requests::g_message_time, in.ConsumeRandomLengthString(5).c_str(),
                  sizeof requests::g_message_time);
  std::string text = in.ConsumeRemainingBytesAsString();
  fuzz::WriteBytes("T.TPL", text.data(), text.size());

  constexpr std::size_t kOut = msgbase::kMessageText + 1;
  std::unique_ptr<char[]> out(new char[kOut]());
  int result = requests::ExpandTemplate("C:\\T.TPL", out.get());
  if (result == 0 && strnlen(out.get(), kOut) > msgbase::kMessageText) fuzz::Fail("reply too long");
  if (result != 0 && result != -1) fuzz::Fail("ExpandTemplate result");
  return 0;
}
