// Fuzz target: the request-line parser on a fuzzed line held in a buffer of
// exactly its length, and request processing of a fuzzed body from a sender
// of the fixed board, whose moves and replies run on that board.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "common.h"
#include "msgbase/formats.h"
#include "requests/process.h"

namespace {

void CheckParse(const std::uint8_t* data, std::size_t size) {
  std::unique_ptr<char[]> line(new char[size ? size : 1]);
  if (size) std::memcpy(line.get(), data, size);
  requests::RequestLine fields;
  int n = requests::ParseRequestLine(line.get(), size, &fields);
  if (n < 0 || n > 3) fuzz::Fail("field count");
  if (n == 0) return;
  if (fields.word < line.get() || fields.word + fields.word_length > line.get() + size) {
    fuzz::Fail("word outside the line");
  }
  if (fields.word_length == 0) fuzz::Fail("empty word");
  if (n >= 2 && (fields.origin < INT16_MIN || fields.origin > INT16_MAX)) fuzz::Fail("origin range");
  if (n >= 3 && (fields.target < INT16_MIN || fields.target > INT16_MAX)) fuzz::Fail("target range");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckParse(data, size);

  fuzz::ResetState();
  fuzz::WriteBoard();
  // The base that replies are posted to: a base header and nothing else.
  unsigned char base_header[msgbase::kBlock] = {};
  fuzz::WriteBytes("MAIN.MSG", base_header, sizeof base_header);
  fuzz::WriteBytes("MAIN.IDX", "", 0);

  // A header from JOHN DOE whose block count covers the input.
  unsigned char header[msgbase::kBlock];
  std::memset(header, ' ', sizeof header);
  std::memcpy(header + msgbase::kHdrFrom, "JOHN DOE", 8);
  std::memcpy(header + msgbase::kHdrDate, "01-22-9414:05", 13);
  std::size_t blocks = 1 + (size + msgbase::kBlock - 1) / msgbase::kBlock;
  header[msgbase::kHdrBlocks] = static_cast<unsigned char>(blocks > 255 ? 255 : blocks);
  std::unique_ptr<unsigned char[]> body(new unsigned char[msgbase::kMessageText]);
  std::memset(body.get(), ' ', msgbase::kMessageText);
  std::memcpy(body.get(), data, size < msgbase::kMessageText ? size : msgbase::kMessageText);
  requests::g_request_failed = false;
  requests::ProcessRequest(header, body.get());
  return 0;
}
