// Shared set-up of the fuzz targets: the per-process board directory, the
// reset of the program-wide state and the fixed board.
#include "common.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "areas/move_request.h"
#include "frame/catalogue.h"
#include "frame/config.h"
#include "frame/dos.h"
#include "frame/text.h"

namespace fuzz {

namespace {

// The lists and file names in WriteBoard are written out for areas 1 to 3, and ResetState forbids
// moves out of area 3, so a change here must be carried through both.
constexpr int kAreas = 3;
constexpr int kAreaRecord = 96;

// RemoveDir takes no argument, so the path is kept here. It stays empty until MakeDir has
// succeeded, and then nothing is removed.
std::string g_dir;  // for the removal at exit

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

// FTW_DEPTH visits the contents before their directory, because remove() fails on a directory that
// is not empty. FTW_PHYS keeps the walk from following symbolic links out of the tree.
void RemoveDir() {
  if (!g_dir.empty()) nftw(g_dir.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string MakeDir() {
  // Memory-backed when there is such a file system: the moves flush their files.
  char shm_pattern[] = "/dev/shm/kvfz.XXXXXX";
  // mkdtemp writes the chosen name over the X's, so both patterns must be writable arrays.
  char tmp_pattern[] = "/tmp/kvfz.XXXXXX";
  char* pattern = mkdtemp(shm_pattern);
  if (pattern == nullptr) pattern = mkdtemp(tmp_pattern);
  if (pattern == nullptr) Fail("mkdtemp");
  if (chdir(pattern) != 0) Fail("chdir");
  // Only drive C: is mapped, to the directory; every other drive is missing.
  for (char d = 'A'; d <= 'Z'; ++d) {
    char var[] = "KARVELO_DRIVE_X";
    // sizeof counts the final zero byte, so sizeof - 2 is the index of the trailing X.
    var[sizeof var - 2] = d;
    unsetenv(var);
  }
  // This must follow the loop, which clears C as well.
  setenv("KARVELO_DRIVE_C", pattern, 1);
  setenv("TZ", "UTC", 1);
  if (std::freopen("/dev/null", "w", stdout) == nullptr) Fail("freopen");
  g_dir = pattern;
  std::atexit(RemoveDir);
  return pattern;
}

void SetPath(char* value, const char* path) { frame::CopyText(value, path, frame::kPathValue); }

// One 96-byte record: fields padded with spaces, CR LF at the end.
std::string AreaRecordBytes(const char* list, const char* dir, const char* desc) {
  // Each replace swaps equal lengths, so the record stays 96 bytes. The texts must fit their
  // parts: 30 bytes for list and dir, 34 for desc. A longer one would overwrite the next field or
  // the line end.
  std::string r(kAreaRecord, ' ');
  r.replace(0, std::strlen(list), list);
  r.replace(30, std::strlen(dir), dir);
  r.replace(60, std::strlen(desc), desc);
  r[94] = '\r';
  r[95] = '\n';
  return r;
}

std::string UserRecord(const char* name, unsigned char level) {
  std::string r(400, '\0');
  std::string padded(name);
  // Pads a short name with spaces and cuts a long one, so the record stays 400 bytes.
  padded.resize(25, ' ');
  r.replace(0, 25, padded);
  r[107] = static_cast<char>(level);
  return r;
}

}  // namespace

// The static is initialised on the first call only, so the directory, the environment and the
// redirected stdout are set up once per process.
const std::string& Dir() {
  static const std::string dir = MakeDir();
  return dir;
}

std::string HostPath(const char* name) { return Dir() + "/" + name; }

// Mode "wb" empties an existing file first, so no tail of a longer earlier input survives. With
// size 0 the data pointer is not read and an empty file results.
void WriteBytes(const char* name, const void* data, std::size_t size) {
  std::FILE* f = std::fopen(HostPath(name).c_str(), "wb");
  if (f == nullptr) Fail("fopen");
  if (size > 0 && std::fwrite(data, 1, size, f) != size) Fail("fwrite");
  std::fclose(f);
}

// A missing file gives an empty string, just as an empty file does.
std::string ReadBytes(const char* name) {
  std::string bytes;
  std::FILE* f = std::fopen(HostPath(name).c_str(), "rb");
  if (f == nullptr) return bytes;
  char chunk[4096];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
  std::fclose(f);
  return bytes;
}

void ResetGlobals() {
  // Creates the directory and sets the drive variables before any state is reset.
  Dir();
  frame::ResetConfig();
  areas::ResetMoveRequest();
  frame::MakeFrenchCurrent();
  frame::ResetDriveHints();
}

void ResetState() {
  ResetGlobals();
  // Logs of an earlier run must not leak into this one. Both spellings of the debug file are
  // listed because host file names can be case-sensitive.
  for (const char* name : {"ERROR.LOG", "USER.LOG", "USAGE.LOG", "debug.msg", "DEBUG.MSG"}) {
    unlink(HostPath(name).c_str());
  }
  frame::Config& c = frame::g_config;
  // Drive C: is the directory itself, so this is the file that WriteBytes("AREAS.DAT", ...)
  // creates.
  SetPath(c.DirList, "C:\\AREAS.DAT");
  SetPath(c.MessageBase, "C:\\MAIN.MSG");
  SetPath(c.UserBase, "C:\\USERS.DAT");
  SetPath(c.UserFileNameError, "C:\\TNOFILE.TPL");
  SetPath(c.UserAreaError, "C:\\TNOAREA.TPL");
  SetPath(c.UserOtherAreaError, "C:\\TOTHER.TPL");
  SetPath(c.UserAreaOriForbid, "C:\\TORI.TPL");
  SetPath(c.UserAreaTarForbid, "C:\\TTAR.TPL");
  SetPath(c.UserNeedForward, "C:\\TFWD.TPL");
  SetPath(c.ErrorLogFile, "C:\\ERROR.LOG");
  SetPath(c.UserLogFile, "C:\\USER.LOG");
  SetPath(c.UseLogFile, "C:\\USAGE.LOG");
  SetPath(c.TempFile1, "C:\\TEMP1.$$$");
  SetPath(c.TempFile2, "C:\\TEMP2.$$$");
  frame::CopyText(c.ToField, "MOVER", frame::kNameValue);
  frame::CopyText(c.ForwardUser, "VALIDATOR", frame::kNameValue);
  frame::CopyText(c.Security, "50", frame::kSecurityValue);
  std::memset(c.NotAreaOri, 0, sizeof c.NotAreaOri);
  std::memset(c.NotAreaTar, 0, sizeof c.NotAreaTar);
  c.NotAreaOri[0] = 3;  // moves out of area 3 are forbidden
  std::memset(c.DebugFlag, 0, sizeof c.DebugFlag);
  frame::CopyText(c.Language, "ENGLISH", frame::kSwitchValue);
  frame::SelectLanguage();
}

void WriteBoard() {
  std::string list;
  for (int a = 1; a <= kAreas; ++a) {
    char lst[16], dir[16], desc[32];
    std::snprintf(lst, sizeof lst, "C:\\A%d.LST", a);
    std::snprintf(dir, sizeof dir, "C:\\A%d", a);
    std::snprintf(desc, sizeof desc, "Area number %d", a);
    list += AreaRecordBytes(lst, dir, desc);
    char dir_name[8];
    std::snprintf(dir_name, sizeof dir_name, "A%d", a);
    mkdir(HostPath(dir_name).c_str(), 0755);
  }
  WriteBytes("AREAS.DAT", list.data(), list.size());

  // Every area holds the same names in its list; only area 1 holds the files.
  static const char kEntries[] =
      "Files of the area\r\n"
      "ALPHA.ZIP   12345 01-02-94 First file\r\n"
      "             with a second line\r\n"
      "HB2.GIF     2000 02-03-94 A picture\r\n"
      "ZED.TXT     10 03-04-94 Last\r\n";
  WriteBytes("A1.LST", kEntries, sizeof kEntries - 1);
  static const char kOther[] = "Other files\r\nBETA.ARJ    1 01-01-94 Only here\r\n";
  WriteBytes("A2.LST", kOther, sizeof kOther - 1);
  WriteBytes("A3.LST", kEntries, sizeof kEntries - 1);
  for (const char* name : {"A1/ALPHA.ZIP", "A1/HB2.GIF", "A1/ZED.TXT", "A2/BETA.ARJ"}) {
    WriteBytes(name, "data", 4);
  }
  // An earlier run may have moved files here, and ResetState leaves them alone. Removing them
  // restores the same starting board each time.
  for (const char* name : {"A2/ALPHA.ZIP", "A2/HB2.GIF", "A2/ZED.TXT", "A3/ALPHA.ZIP",
                           "A3/HB2.GIF", "A3/ZED.TXT", "A1/BETA.ARJ", "A3/BETA.ARJ"}) {
    unlink(HostPath(name).c_str());
  }

  // The text is written byte for byte, not used as a printf format, so "100%%" reaches the file
  // with both percent signs.
  static const char kTemplate[] =
      "File %FILE_TO_MOVE% from %AREA_ORI% (%AREA_ORI_DESC%) to %AREA_TAR% "
      "(%AREA_TAR_DESC%), found in %GOOD_AREA% %GOOD_AREA_DESC%.\r\n"
      "Your message of %DATE_MESSAGE% %HEURE_MESSAGE%; level %SECURITY_MIN%, "
      "validator %FORWARD_USER%. %UNKNOWN% 100%%\r\n";
  for (const char* name : {"TNOFILE.TPL", "TNOAREA.TPL", "TOTHER.TPL", "TORI.TPL", "TTAR.TPL",
                           "TFWD.TPL"}) {
    WriteBytes(name, kTemplate, sizeof kTemplate - 1);
  }

  // The levels lie on both sides of the "50" that ResetState puts in Security: LOW USER is below
  // it, the other three above.
  std::string users = UserRecord("SYSOP", 255) + UserRecord("John Doe", 100) +
                      UserRecord("LOW USER", 10) + UserRecord("VALIDATOR", 200);
  WriteBytes("USERS.DAT", users.data(), users.size());
}

// Reports on stderr because MakeDir sends stdout to /dev/null. abort() skips the atexit handlers,
// so the directory remains after a failed check.
void Fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

}  // namespace fuzz
