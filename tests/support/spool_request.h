// A request of the spool, byte for byte as KARVELO.COM writes it, for the
// tests of the service that reads it.
#pragma once

#include <string>
#include <vector>

namespace karvelo_test {

// The request text: the magic line, the caller's current directory, the
// argument count and the arguments, each line ending in CR LF, then END.
inline std::string RequestText(const std::string& dir, const std::vector<std::string>& args) {
  std::string text = "KVR1\r\n" + dir + "\r\n" + std::to_string(args.size()) + "\r\n";
  for (const std::string& a : args) text += a + "\r\n";
  return text + "END\r\n";
}

}  // namespace karvelo_test
