// Fuzz target: the service's reading of a spool request, as the DOS side or a
// damaged file gives it, and what it derives: a sound request has at most 16
// arguments, none empty or blank, a current directory "X:\..."; the
// configuration path made absolute stays on a drive root with no "." or ".."
// left, and fits karvelo when accepted; the answer's header tells the sizes
// of what follows it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bridge/request.h"
#include "common.h"

namespace {

void CheckAbsolute(const std::string& path) {
  if (path.size() < 3 || path[1] != ':' || path[2] != '\\' || path[0] < 'A' || path[0] > 'Z')
    fuzz::Fail("absolute path without its drive root");
  std::string rest = path.substr(3);
  if (rest.find("\\\\") != std::string::npos || rest.find('/') != std::string::npos) fuzz::Fail("separator left");
  std::string component;
  for (std::size_t i = 0; i <= rest.size(); ++i) {
    if (i < rest.size() && rest[i] != '\\') {
      component += rest[i];
      continue;
    }
    if (component == "." || component == "..") fuzz::Fail("dot component left");
    component.clear();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  bridge::Request request;
  int status = bridge::ParseRequest(bytes, &request);
  if (status < bridge::kRequestOk || status >= bridge::kRequestStatuses) fuzz::Fail("status range");
  if (status == bridge::kRequestOk) {
    if (request.args.size() > static_cast<std::size_t>(bridge::kArgumentsMax)) fuzz::Fail("argument count");
    if (request.directory.size() < 3 || request.directory[1] != ':' || request.directory[2] != '\\')
      fuzz::Fail("directory");
    for (const std::string& a : request.args)
      if (a.empty() || a.find(' ') != std::string::npos) fuzz::Fail("argument word");
    std::vector<std::string> args;
    int fits = bridge::KarveloArguments(request, &args);
    if (args.size() != request.args.size()) fuzz::Fail("arguments lost");
    if (!args.empty() && args[0] != request.args[0]) {
      CheckAbsolute(args[0]);
      if (fits == bridge::kRequestOk && args[0].size() > bridge::kConfigPathMax) fuzz::Fail("path too long");
    }
  }
  // The same bytes as a path of a caller, and as karvelo's output.
  CheckAbsolute(bridge::AbsoluteDosPath("C:\\BBS", bytes));
  std::string answer = bridge::EncodeAnswer(static_cast<int>(size), bytes, bytes);
  unsigned level = 0;
  unsigned long out = 0, err = 0;
  if (std::sscanf(answer.c_str(), "KVA1 %2X %8lX %8lX", &level, &out, &err) != 3 ||
      answer.size() != bridge::kAnswerHeadLength + out + err || out != err)
    fuzz::Fail("answer header");
  return 0;
}
