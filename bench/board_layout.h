// Layout of a benchmark board, shared by the generator and the runner: drive C:
// is <board>/c, runs start in <board>/work, and <board>/board.txt is the
// manifest (one "key=value" line each) that tells the runner what to run.
#pragma once

namespace bench {

constexpr const char* kDriveDir = "c";          // host directory of drive C:
constexpr const char* kWorkDir = "work";        // current directory of the runs
constexpr const char* kManifest = "board.txt";  // written by the generator

// DOS paths of the board's files (all on drive C:).
constexpr const char* kConfigDos = "C:\\KARVELO.CFG";
constexpr const char* kAreaListDos = "C:\\BBS\\AREAS.DAT";
constexpr const char* kBaseDos = "C:\\BBS\\MAIN.MSG";
constexpr const char* kUserBaseDos = "C:\\BBS\\USERS.DAT";

// Host paths below the board directory of the same files.
constexpr const char* kConfigHost = "c/KARVELO.CFG";
constexpr const char* kBaseHost = "c/BBS/MAIN.MSG";
constexpr const char* kIndexHost = "c/BBS/MAIN.IDX";
constexpr const char* kUsageLogHost = "c/KARVELO/USAGE.LOG";
constexpr const char* kErrorLogHost = "c/KARVELO/ERROR.LOG";

// Name of the recipient that selects request messages, and the requester.
constexpr const char* kToField = "MOVER";
constexpr const char* kRequester = "JOHN DOE";
constexpr int kRequesterLevel = 100;
constexpr int kSecurity = 50;

}  // namespace bench
