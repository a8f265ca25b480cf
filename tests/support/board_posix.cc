// The runs of karvelo on a board, on a POSIX host.
#include "support/board.h"

namespace karvelo_test {

RunResult Board::Run(const std::vector<std::string>& extra_args) const {
  WriteConfig();
  std::vector<std::string> args = {"C:\\KARVELO.CFG"};
  args.insert(args.end(), extra_args.begin(), extra_args.end());
  return RunArgs(args);
}

RunResult Board::RunArgs(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {KarveloExe()};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv, Env(), work);
}

RunResult RunBoardUnder(const Board& board, const std::vector<std::string>& prefix,
                        const std::vector<std::string>& extra_args) {
  board.WriteConfig();
  std::vector<std::string> argv = prefix;
  // The wrapper is the build machine's program (timeout, strace): karvelo
  // goes on through the emulator after it.
  if (!prefix.empty()) {
    std::vector<std::string> emulator = EmulatorPrefix(KarveloExe());
    argv.insert(argv.end(), emulator.begin(), emulator.end());
  }
  argv.push_back(KarveloExe());
  argv.push_back("C:\\KARVELO.CFG");
  argv.insert(argv.end(), extra_args.begin(), extra_args.end());
  return RunProgram(argv, board.Env(), board.work);
}

}  // namespace karvelo_test
