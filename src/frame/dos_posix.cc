// The layer over a POSIX host: DOS paths turned into host paths (drive mapping
// and case-insensitive lookup) and where they lead once their links are
// followed, the handle primitives on descriptors, sharing modes as flock
// locks, region locks as open-file-description locks, access tests, rename
// and delete, directory flushes, local time, the own executable (and the
// programs beside it) and its seal note, and the record of each failure's
// cause for the hint on standard error.
#include "frame/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include "frame/console.h"
#include "frame/dos_host.h"
#include "frame/hint.h"
#include "frame/selfcheck.h"

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

// A board's files often sit on a CIFS or NFS share whose inode numbers and
// file sizes pass 32 bits: with a 32-bit off_t, readdir and stat fail there
// with EOVERFLOW. cmake/large-files.cmake asks for 64-bit offsets on 32-bit
// builds.
static_assert(sizeof(off_t) >= 8, "build with -D_FILE_OFFSET_BITS=64");

namespace frame {

namespace {

// The self-check's seal in this program's own file: a note, zero until the
// build seals the file. Nothing reads it in memory: the check reads the file.
struct SealNote {
  std::uint32_t name_size;
  std::uint32_t desc_size;
  std::uint32_t type;
  char name[sizeof kSealNoteName];
  unsigned char desc[kSealSize];
};
[[gnu::used, gnu::section(".note.karvelo.seal"), gnu::aligned(4)]] const SealNote kSealNote = {
    sizeof kSealNoteName, kSealSize, kSealNoteType, "KARVELO", {}};

constexpr int kDriveCount = 26;
constexpr int kLockRetries = 10;          // further tries after a conflicting lock
constexpr int kLockPauseMs = 1000;        // between two of those tries

bool drive_reported[kDriveCount] = {};

// The drive of the last path that HostPath refused for want of a mapping, 0
// when its last refusal had another cause.
char unmapped_drive = 0;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(const char* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return b[n] == '\0';
}

std::string Join(const std::string& base, const std::string& name) {
  if (base.empty()) return name;
  if (base.back() == '/') return base + name;
  return base + "/" + name;
}

// A directory that is missing, no directory, or only searchable holds no
// other spelling of a name; any other failure to list it is an error.
bool NothingToList(int error) { return error == ENOENT || error == ENOTDIR || error == EACCES; }

// The name in directory base under which the component is found: exactly as
// written when that exists, else the smallest case-insensitive match in byte
// order, else as written (a file about to be created). Returns false when the
// directory cannot be read, so that no second spelling of a file is created.
bool ResolveComponent(const std::string& base, const char* name, std::size_t n, std::string* found) {
  *found = std::string(name, n);
  struct stat st;
  if (lstat(Join(base, *found).c_str(), &st) == 0) return true;
  DIR* dir = opendir(base.empty() ? "." : base.c_str());
  if (dir == nullptr) return NothingToList(errno);
  bool matched = false;
  errno = 0;
  while (struct dirent* entry = readdir(dir)) {
    if (SameIgnoringCase(name, entry->d_name, n) && (!matched || std::strcmp(entry->d_name, found->c_str()) < 0)) {
      *found = entry->d_name;
      matched = true;
    }
  }
  bool listed = errno == 0;
  closedir(dir);
  if (!listed) errno = EIO;
  return listed;
}

void ReportUnmappedDrive(char letter) {
  int index = letter - 'A';
  if (drive_reported[index]) return;
  drive_reported[index] = true;
  ErrorPrintf("%s: drive %c: is not mapped; set KARVELO_DRIVE_%c to the directory that holds it\n",
              g_program_name, letter, letter);
}

int FailureKindOf(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return kFailMissing;
    case EACCES:
    case EPERM:
    case EROFS: return kFailDenied;
    case EEXIST: return kFailExists;
    default: return kFailOther;
  }
}

// Records the failure of a call on the path with the system's error.
void NoteError(const char* dos_path, const std::string& host, int error, int kind) {
  NoteFailure(dos_path, host, std::strerror(error), kind);
  errno = error;
}

void NoteError(const char* dos_path, const std::string& host, int error) {
  NoteError(dos_path, host, error, FailureKindOf(error));
}

// HostPath, also giving the mode that lstat found for the whole path when it
// exists as written (0 when it was not looked at so).
bool FindHostPath(const char* dos_path, std::string* host_path, mode_t* exact_mode);

// The host path that Resolve has just found for the DOS path it confines, and
// its lstat mode, so that the confinement (ConfinePath, then HostLeadsInside)
// does not look the same path up a second time. Set only for the span of
// that one check.
const char* resolved_dos = nullptr;
const std::string* resolved_host = nullptr;
mode_t resolved_mode = 0;

struct HandOver {
  HandOver(const char* dos_path, const std::string* host, mode_t mode) {
    resolved_dos = dos_path;
    resolved_host = host;
    resolved_mode = mode;
  }
  ~HandOver() {
    resolved_dos = nullptr;
    resolved_host = nullptr;
    resolved_mode = 0;
  }
  HandOver(const HandOver&) = delete;
  HandOver& operator=(const HandOver&) = delete;
};

// HostPath for the calls that name a file, with the confinement of
// g_confine_paths: a refusal is recorded.
bool Resolve(const char* dos_path, std::string* host) {
  mode_t mode = 0;
  if (FindHostPath(dos_path, host, &mode)) {
    if (!g_confine_paths) return true;
    HandOver hand_over(dos_path, host, mode);
    return ConfinePath(dos_path) == 0;
  }
  int error = errno;
  if (unmapped_drive != 0) NoteFailure(dos_path, "", "", kFailUnmapped);
  else NoteError(dos_path, "", error);
  errno = error;
  return false;
}

bool RetryableLockError(int error) { return error == EAGAIN || error == EACCES; }

// Sleeps ms milliseconds, a signal notwithstanding.
void SleepMs(int ms) {
  struct timespec left = {ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

// The whole-file lock that stands for a sharing mode; 0 for none.
int FlockFor(int share) { return share == kShareExclusive ? LOCK_EX : share == kShareDenyWrite ? LOCK_SH : 0; }

int OpenFlagsFor(int mode, int flags) {
  int os = O_CLOEXEC | O_NONBLOCK;  // no wait on a FIFO; cleared once the file is known to be regular
  switch (mode) {
    case kRead: os |= O_RDONLY; break;
    case kWrite: os |= O_WRONLY; break;
    case kReadWrite: os |= O_RDWR; break;
    case kAppend: os |= O_WRONLY | O_APPEND; break;
    default: return -1;
  }
  if (flags & kCreate) os |= O_CREAT;
  if (flags & kCreateExclusive) os |= O_CREAT | O_EXCL;
  return os;
}

// The directory that holds a host path.
std::string DirectoryOf(const std::string& host) {
  std::size_t slash = host.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash);
}

// Host paths of both names of a rename; false when either is on an unmapped drive.
bool HostPair(const char* from, const char* to, std::string* host_from, std::string* host_to) {
  return Resolve(from, host_from) && Resolve(to, host_to);
}

// Records why a rename or a link from one path to another failed: the
// target when it exists or when its directory is the one that refuses the
// write, else the source.
int NotePairError(const char* from, const char* to, const std::string& host_from, const std::string& host_to) {
  int error = errno;
  bool target_dir_refuses = (error == EACCES || error == EPERM || error == EROFS) &&
                            access(DirectoryOf(host_to).c_str(), W_OK | X_OK) != 0 &&
                            access(DirectoryOf(host_from).c_str(), W_OK | X_OK) == 0;
  if (error == EEXIST || target_dir_refuses) NoteError(to, host_to, error);
  else NoteError(from, host_from, error);
  return -1;
}

// Rename that refuses an existing target where renameat2 is not available.
int RenameWithoutReplacing(const char* from, const char* to) {
  if (link(from, to) == 0) {
    if (unlink(from) == 0) return 0;
    int saved = errno;
    unlink(to);
    errno = saved;
    return -1;
  }
  if (errno == EXDEV) return kRenameOtherDrive;
  if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOTSUP) return -1;
  struct stat st;
  if (lstat(to, &st) == 0) {
    errno = EEXIST;
    return -1;
  }
  if (rename(from, to) == 0) return 0;
  return errno == EXDEV ? kRenameOtherDrive : -1;
}

// The kernel's table of the locks held now, one per line:
// "1: FLOCK  ADVISORY  WRITE 1234 fe:00:5678 0 EOF" (device as hexadecimal
// major:minor, then the inode); a waiter's line carries "->" after the number.
constexpr char kLockTable[] = "/proc/locks";
constexpr std::size_t kLockLine = 256;

// True when the lock table names a whole-file sharing lock on the file st
// describes that conflicts with a sharing lock of kind lock (LOCK_SH: a
// LOCK_EX holder; LOCK_EX: any holder).
bool FlockHeld(const struct stat& st, int lock) {
  std::FILE* table = std::fopen(kLockTable, "re");
  if (table == nullptr) return false;
  bool held = false;
  char line[kLockLine];
  while (!held && std::fgets(line, sizeof line, table) != nullptr) {
    char kind[16], how[16], access[16];
    unsigned major_dev = 0, minor_dev = 0;
    unsigned long long inode = 0;
    long pid = 0;
    if (std::sscanf(line, "%*d: %15s %15s %15s %ld %x:%x:%llu", kind, how, access, &pid, &major_dev, &minor_dev,
                    &inode) != 7)
      continue;  // a waiter, or a line of another form
    if (std::strcmp(kind, "FLOCK") != 0) continue;
    if (lock == LOCK_SH && std::strcmp(access, "WRITE") != 0) continue;
    held = major_dev == major(st.st_dev) && minor_dev == minor(st.st_dev) && inode == st.st_ino;
  }
  std::fclose(table);
  return held;
}

// The descriptor that a handle holds.
int Fd(HostHandle handle) { return static_cast<int>(handle); }

// The program's own file as the kernel shows it.
constexpr char kOwnExecutable[] = "/proc/self/exe";
constexpr std::size_t kOwnPathSize = 4096;  // room for the path it links to

}  // namespace

long HostRead(HostHandle handle, char* data, std::size_t n) {
  for (;;) {
    ssize_t r = read(Fd(handle), data, n);
    if (r < 0 && errno == EINTR) continue;
    return r < 0 ? -1 : static_cast<long>(r);
  }
}

bool HostWriteAll(HostHandle handle, const char* data, std::size_t n) {
  while (n > 0) {
    ssize_t r = write(Fd(handle), data, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    data += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

long HostSeek(HostHandle handle, long offset, int whence) {
  off_t r = lseek(Fd(handle), static_cast<off_t>(offset), whence);
  return r < 0 ? -1 : static_cast<long>(r);
}

int HostTruncate(HostHandle handle, long length) {
  return ftruncate(Fd(handle), static_cast<off_t>(length)) == 0 ? 0 : -1;
}

int HostClose(HostHandle handle) { return close(Fd(handle)) == 0 ? 0 : -1; }

bool HostLocalTime(std::int64_t time, std::tm* local) {
  tzset();
  std::time_t t = static_cast<std::time_t>(time);
  return localtime_r(&t, local) != nullptr;
}

namespace {

bool UnderRoot(const std::string& path, const std::string& root) {
  if (root == "/") return true;
  return path.compare(0, root.size(), root) == 0 && (path.size() == root.size() || path[root.size()] == '/');
}

// The real path of a directory or file, "" when it cannot be had.
std::string RealPath(const std::string& host) {
  char* real = realpath(host.empty() ? "." : host.c_str(), nullptr);
  if (real == nullptr) return "";
  std::string out = real;
  std::free(real);
  return out;
}

// The real paths of the mapped roots, each found once for the value of its
// variable: the environment and the roots themselves stay as they are during
// a run (the DOS side writes inside the roots, never the roots). A root that
// cannot be resolved is tried again at its next use, and a relative one each
// time, as it depends on the working directory.
struct RealRoot {
  std::string root;
  std::string real;
};
RealRoot real_roots[kDriveCount];

const std::string& RealRootOf(char letter, const std::string& root) {
  RealRoot& known = real_roots[letter - 'A'];
  if (known.real.empty() || known.root != root || root[0] != '/') {
    known.root = root;
    known.real = RealPath(root);
  }
  return known.real;
}

// The part of a host path below the mapped root it was made from ("" for the
// root itself), or false when the host path does not start with that root.
bool BelowRoot(const std::string& host, const std::string& root, std::string* rest) {
  if (root.empty() || host.compare(0, root.size(), root) != 0) return false;
  if (host.size() == root.size()) {
    rest->clear();
    return true;
  }
  if (root.back() != '/' && host[root.size()] != '/') return false;
  *rest = host.substr(root.back() == '/' ? root.size() - 1 : root.size());
  return true;
}

// The common case of a path on a mapped drive, with one lstat per component
// below the root (the last one's mode may be known already, else 0): when no
// component there is a link, the path leads where its names say, under the
// root's real path (a missing component ends the walk: the rest is created
// as written). Returns false, having decided nothing, when a component is a
// link or cannot be looked at.
bool PlainBelowRoot(const char* dos_path, const std::string& host, mode_t last_mode, std::string* where) {
  char letter = dos_path[0] >= 'a' && dos_path[0] <= 'z' ? static_cast<char>(dos_path[0] - 'a' + 'A') : dos_path[0];
  if (letter < 'A' || letter > 'Z' || dos_path[1] != ':') return false;
  std::string root = DriveRoot(letter);
  std::string rest;
  if (!BelowRoot(host, root, &rest)) return false;
  const std::string& real_root = RealRootOf(letter, root);
  if (real_root.empty()) return false;
  std::size_t base = host.size() - rest.size();
  for (std::size_t end = 0; end < rest.size();) {
    end = rest.find('/', end + 1);
    if (end == std::string::npos) end = rest.size();
    struct stat st;
    if (end == rest.size() && last_mode != 0) {
      st.st_mode = last_mode;
    } else if (lstat(host.substr(0, base + end).c_str(), &st) != 0) {
      if (errno != ENOENT) return false;
      break;
    }
    if (S_ISLNK(st.st_mode)) return false;
  }
  *where = (real_root == "/" ? "" : real_root) + rest;
  if (where->empty()) *where = "/";
  return true;
}

}  // namespace

int HostLeadsInside(const char* dos_path, std::string* where) {
  where->clear();
  std::string host;
  mode_t last_mode = 0;
  if (resolved_dos == dos_path) {
    host = *resolved_host;
    last_mode = resolved_mode;
  } else if (!FindHostPath(dos_path, &host, &last_mode)) {
    return kCannotTell;
  }
  if (PlainBelowRoot(dos_path, host, last_mode, where)) return kLeadsInside;
  // The deepest part of the path that exists, with its links followed; the
  // missing rest is created as written and holds no link. "." and "/" exist.
  std::string head = host;
  std::string rest;
  for (;;) {
    std::string real = RealPath(head);
    if (!real.empty()) {
      *where = (real == "/" ? "" : real) + rest;
      if (where->empty()) *where = "/";
      break;
    }
    int error = errno;
    if (error != ENOENT) {
      *where = host;
      // A link that loops leads nowhere; anything else cannot be looked at.
      return error == ELOOP ? kLeadsOut : kCannotTell;
    }
    struct stat st;
    if (lstat(head.c_str(), &st) == 0) {
      // There, but a link to nothing: writing through it would create its target.
      *where = host;
      return kLeadsOut;
    }
    std::size_t slash = head.rfind('/');
    if (slash == std::string::npos) {
      rest = "/" + head + rest;
      head = ".";
    } else {
      rest = head.substr(slash) + rest;
      head = slash == 0 ? "/" : head.substr(0, slash);
    }
  }
  bool own_root_known = true;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::string root = DriveRoot(letter);
    if (root.empty()) continue;
    const std::string& real_root = RealRootOf(letter, root);
    if (real_root.empty()) {
      // A mapped root that is missing: the operation fails as a missing file.
      if (dos_path[1] == ':' && std::toupper(static_cast<unsigned char>(dos_path[0])) == letter) own_root_known = false;
      continue;
    }
    if (UnderRoot(*where, real_root)) return kLeadsInside;
  }
  return own_root_known ? kLeadsOut : kCannotTell;
}

std::string HostEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool HostRealDrive(char) { return false; }

bool HostPath(const char* dos_path, std::string* host_path) {
  mode_t exact_mode;
  return FindHostPath(dos_path, host_path, &exact_mode);
}

namespace {

bool FindHostPath(const char* dos_path, std::string* host_path, mode_t* exact_mode) {
  *exact_mode = 0;
  unmapped_drive = 0;
  std::string resolved = DosResolvedPath(dos_path);
  const char* p = resolved.c_str();
  std::string base;
  char letter = p[0] >= 'a' && p[0] <= 'z' ? static_cast<char>(p[0] - 'a' + 'A') : p[0];
  if (letter >= 'A' && letter <= 'Z' && p[1] == ':') {
    std::string root = DriveRoot(letter);
    if (root.empty()) {
      ReportUnmappedDrive(letter);
      unmapped_drive = letter;
      errno = ENOENT;
      return false;
    }
    base = root;
    p += 2;
  } else if (IsSeparator(p[0])) {
    base = "/";
  }
  // Most paths are written as they stand on disk: when the whole path exists
  // as written, every component matched exactly and no directory is listed.
  std::string exact = base;
  for (const char* q = p; *q != '\0';) {
    while (IsSeparator(*q)) ++q;
    const char* start = q;
    while (*q != '\0' && !IsSeparator(*q)) ++q;
    if (q > start) exact = Join(exact, std::string(start, static_cast<std::size_t>(q - start)));
  }
  struct stat st;
  if (exact != base && lstat(exact.c_str(), &st) == 0) {
    *host_path = std::move(exact);
    *exact_mode = st.st_mode;
    return true;
  }
  while (*p != '\0') {
    while (IsSeparator(*p)) ++p;
    const char* start = p;
    while (*p != '\0' && !IsSeparator(*p)) ++p;
    std::size_t n = static_cast<std::size_t>(p - start);
    if (n == 0) break;
    std::string name(start, n);
    bool dots = name == "." || name == "..";
    if (!dots && !ResolveComponent(base, start, n, &name)) return false;
    base = Join(base, name);
  }
  *host_path = std::move(base);
  return true;
}

// Answers of one try of an open.
constexpr int kOpened = 0;
constexpr int kOpenFailed = -1;
constexpr int kOpenHeld = -2;  // another handle holds a conflicting sharing lock

// One try of DosOpen on the host path: the open, the check that the file is
// regular, the sharing lock and the truncation under it. *created tells that
// the try made the file, so that a later try does not ask for it to be new.
int TryOpen(const std::string& host, int os, int lock, bool truncate, int* fd_out, bool* created) {
  int fd = open(host.c_str(), os, 0666);
  if (fd < 0) return kOpenFailed;
  if (os & O_EXCL) *created = true;
  // Only a regular file opens: a directory or a device named as a file list is an error.
  struct stat st;
  int error = 0;
  if (fstat(fd, &st) != 0) error = errno;
  else if (!S_ISREG(st.st_mode)) error = EISDIR;
  else if (fcntl(fd, F_SETFL, os & O_APPEND) != 0) error = errno;
  if (error != 0) {
    close(fd);
    errno = error;
    return kOpenFailed;
  }
  // A file system without flock support gives no protection, as DOS without
  // file sharing loaded; only a held lock refuses the open.
  if (lock != 0 && flock(fd, lock | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    close(fd);
    errno = EACCES;
    return kOpenHeld;
  }
  if (truncate && lock != 0 && ftruncate(fd, 0) != 0) {
    int saved = errno;
    close(fd);
    errno = saved;
    return kOpenFailed;
  }
  *fd_out = fd;
  return kOpened;
}

}  // namespace

int DosOpen(const char* dos_path, int mode, int flags, int share, DosFile* file) {
  *file = DosFile();
  ForgetFailure();
  std::string host;
  if (!Resolve(dos_path, &host)) return -1;
  int os = OpenFlagsFor(mode, flags);
  if (os < 0) {
    NoteError(dos_path, host, EINVAL);
    return -1;
  }
  int lock = FlockFor(share);
  bool truncate = (flags & kTruncate) && mode != kRead;
  // Under a sharing mode the file is emptied only once the lock is held, so
  // that a file another process holds is never cut.
  if (truncate && lock == 0) os |= O_TRUNC;
  int retries = (flags & kNoWait) ? 0 : g_held_retry.retries;
  bool created = false;
  struct stat before;
  bool existed = !(os & O_CREAT) || lstat(host.c_str(), &before) == 0;
  for (int tries = 0;; ++tries) {
    int fd = -1;
    int r = TryOpen(host, created ? os & ~O_EXCL : os, lock, truncate, &fd, &created);
    if (r == kOpened) {
      // Root's new file belongs to its directory's owner and group, as the
      // board's own files do.
      struct stat dir;
      if (!existed && geteuid() == 0 && stat(DirectoryOf(host).c_str(), &dir) == 0) {
        (void)!fchown(fd, dir.st_uid, dir.st_gid);
      }
      AdoptHandle(fd, mode, flags, file);
      file->dos_path = dos_path;
      return 0;
    }
    // Each try opens the file by its name again: a holder that replaced it
    // meanwhile is read in its new form.
    if (r != kOpenHeld || tries >= retries) {
      int saved = errno;
      if (r == kOpenHeld) NoteError(dos_path, host, EWOULDBLOCK, kFailHeld);
      else NoteError(dos_path, host, saved);
      errno = r == kOpenHeld ? EACCES : saved;
      return -1;
    }
    if (tries == 0) ReportHeldFile(dos_path);
    SleepMs(g_held_retry.pause_ms);  // between two tries of an open that met a held lock
  }
}

long DosLength(DosFile& file) {
  struct stat st;
  if (!file.IsOpen()) return -1;
  if (fstat(Fd(file.handle), &st) != 0) {
    NoteHostError(file.dos_path.c_str());
    return -1;
  }
  return static_cast<long>(st.st_size);
}

int DosKeepAttributes(DosFile& from, DosFile& to) {
  struct stat st;
  if (!from.IsOpen() || !to.IsOpen() || fstat(Fd(from.handle), &st) != 0) return -1;
  if (geteuid() == 0 && fchown(Fd(to.handle), st.st_uid, st.st_gid) != 0) return -1;
  return fchmod(Fd(to.handle), st.st_mode & 07777) == 0 ? 0 : -1;
}

int DosSync(DosFile& file) {
  if (!file.IsOpen()) return -1;
  if (fsync(Fd(file.handle)) == 0) return 0;
  NoteHostError(file.dos_path.c_str());
  return -1;
}

int DosLock(DosFile& file, long offset, long length) {
  if (!file.IsOpen() || offset < 0 || length < 0) return -1;
  struct flock region = {};
  region.l_type = file.mode == kRead ? F_RDLCK : F_WRLCK;
  region.l_whence = SEEK_SET;
  region.l_start = static_cast<off_t>(offset);
  region.l_len = static_cast<off_t>(length);
  for (int tries = 0;; ++tries) {
    region.l_pid = 0;
    if (fcntl(Fd(file.handle), F_OFD_SETLK, &region) == 0) return 0;
    if (!RetryableLockError(errno) || tries == kLockRetries) return -1;
    SleepMs(kLockPauseMs);
  }
}

int DosLockWait(DosFile& file) {
  if (!file.IsOpen()) return -1;
  struct flock region = {};
  region.l_type = F_WRLCK;
  region.l_whence = SEEK_SET;
  for (;;) {
    region.l_start = 0;
    region.l_len = 0;
    region.l_pid = 0;
    if (fcntl(Fd(file.handle), F_OFD_SETLKW, &region) == 0) return 0;
    if (errno != EINTR) return -1;
  }
}

bool DosLockHeld(const char* dos_path) {
  DosFile file;
  if (DosOpen(dos_path, kRead, kBinary | kNoWait, kShareCompat, &file) != 0) return false;
  struct flock region = {};
  region.l_type = F_WRLCK;
  region.l_whence = SEEK_SET;
  if (fcntl(Fd(file.handle), F_OFD_GETLK, &region) != 0) return false;
  return region.l_type != F_UNLCK;
}

bool DosShareHeld(const char* dos_path, int mode, int share) {
  (void)mode;  // advisory locks conflict by their kind alone
  int lock = FlockFor(share);
  std::string host;
  struct stat st;
  if (lock == 0 || !HostPath(dos_path, &host) || stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return FlockHeld(st, lock);
}

int DosListDir(const char* dos_path, std::vector<std::string>* names) {
  names->clear();
  ForgetFailure();
  std::string host;
  if (!Resolve(dos_path, &host)) return -1;
  DIR* dir = opendir(host.empty() ? "." : host.c_str());
  if (dir == nullptr) {
    NoteError(dos_path, host, errno);
    return -1;
  }
  // errno tells the end of the entries from a failed read; the stat of an
  // entry may set it too, so it is cleared before each read.
  for (;;) {
    errno = 0;
    struct dirent* entry = readdir(dir);
    if (entry == nullptr) break;
    struct stat st;
    if (stat(Join(host, entry->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      names->push_back(entry->d_name);
    }
  }
  int error = errno;
  closedir(dir);
  std::sort(names->begin(), names->end());
  if (error == 0) return 0;
  NoteError(dos_path, host, error);
  return -1;
}

namespace {

// The access test itself. Returns 0, or the error that refuses it.
int AccessError(const std::string& host, int what) {
  struct stat st;
  switch (what) {
    case kExists: return stat(host.c_str(), &st) == 0 ? 0 : errno;
    case kMayRead: return access(host.c_str(), R_OK) == 0 ? 0 : errno;
    case kMayReadWrite:
      // The owner write bit is the DOS read-only attribute: it counts even for root.
      if (lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return ELOOP;
      if (stat(host.c_str(), &st) != 0) return errno;
      if (!S_ISREG(st.st_mode)) return EISDIR;
      if (!(st.st_mode & S_IWUSR)) return EACCES;
      return access(host.c_str(), R_OK | W_OK) == 0 ? 0 : errno;
    case kMayOpenToWrite: {
      if (stat(host.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return EISDIR;
        return access(host.c_str(), W_OK) == 0 ? 0 : errno;
      }
      return access(DirectoryOf(host).c_str(), W_OK | X_OK) == 0 ? 0 : errno;
    }
    default: return EINVAL;
  }
}

}  // namespace

int DosAccess(const char* dos_path, int what) {
  ForgetFailure();
  std::string host;
  if (!Resolve(dos_path, &host)) return -1;
  int error = AccessError(host, what);
  if (error == 0) return 0;
  if (what == kMayReadWrite && error == ELOOP) NoteFailure(dos_path, host, "", kFailLink);
  else NoteError(dos_path, host, error);
  errno = error;
  return -1;
}

int DosFileTime(const char* dos_path, std::uint32_t* time) {
  std::string host;
  struct stat st;
  if (!HostPath(dos_path, &host) || stat(host.c_str(), &st) != 0) return -1;
  *time = static_cast<std::uint32_t>(st.st_mtime);
  return 0;
}

int HostRenameNew(const std::string& from, const std::string& to) {
  if (syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno == EXDEV) return kRenameOtherDrive;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  return RenameWithoutReplacing(from.c_str(), to.c_str());
}

int DosRename(const char* from, const char* to) {
  ForgetFailure();
  std::string host_from, host_to;
  if (!HostPair(from, to, &host_from, &host_to)) return -1;
  // A link is never moved: the board would serve what it points to.
  struct stat st;
  if (lstat(host_from.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    NoteFailure(from, host_from, "", kFailLink);
    errno = ELOOP;
    return -1;
  }
  int r = HostRenameNew(host_from, host_to);
  return r == -1 ? NotePairError(from, to, host_from, host_to) : r;
}

int DosReplace(const char* from, const char* to) {
  ForgetFailure();
  std::string host_from, host_to;
  if (!HostPair(from, to, &host_from, &host_to)) return -1;
  struct stat st;
  if (lstat(host_from.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    NoteFailure(from, host_from, "", kFailLink);
    errno = ELOOP;
    return -1;
  }
  // The replaced file's mode, and as root its owner and group: a list
  // rewritten by root stays writable by the board's own user.
  if (lstat(host_to.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    if (geteuid() == 0) (void)!chown(host_from.c_str(), st.st_uid, st.st_gid);
    (void)!chmod(host_from.c_str(), st.st_mode & 07777);
  }
  if (rename(host_from.c_str(), host_to.c_str()) == 0) return 0;
  return errno == EXDEV ? kRenameOtherDrive : NotePairError(from, to, host_from, host_to);
}

bool DosSameFileSystem(const char* a, const char* b) {
  std::string host_a, host_b;
  if (!HostPair(a, b, &host_a, &host_b)) return false;
  struct stat st_a, st_b;
  return stat(DirectoryOf(host_a).c_str(), &st_a) == 0 && stat(DirectoryOf(host_b).c_str(), &st_b) == 0 &&
         st_a.st_dev == st_b.st_dev;
}

int DosLink(const char* from, const char* to) {
  ForgetFailure();
  std::string host_from, host_to;
  if (!HostPair(from, to, &host_from, &host_to)) return -1;
  return link(host_from.c_str(), host_to.c_str()) == 0 ? 0 : NotePairError(from, to, host_from, host_to);
}

int DosProveDirectory(const char* dos_path, bool may_name) {
  ForgetFailure();
  std::string host;
  if (!Resolve(dos_path, &host)) return -1;
  // An anonymous file asks the directory for the same rights as a named one
  // and changes no entry of it, so that nothing is left to flush or remove.
  std::string dir = DirectoryOf(host);
  int fd = open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd >= 0) {
    close(fd);
    return 0;
  }
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    NoteError(dos_path, host, errno);
    return -1;
  }
  if (!may_name) {
    if (access(dir.c_str(), W_OK | X_OK) == 0) return 0;
    NoteError(dos_path, host, errno);
    return -1;
  }
  // A file system without anonymous files (FAT, a share): the named helper.
  fd = open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    NoteError(dos_path, host, errno);
    return -1;
  }
  close(fd);
  if (unlink(host.c_str()) == 0) return 0;
  NoteError(dos_path, host, errno);
  return -1;
}

int DosProveMovable(const char*) { return 0; }

bool DosOtherOwner(const char* dos_path, std::string* owner) {
  std::string host;
  struct stat st;
  if (!HostPath(dos_path, &host) || stat(host.c_str(), &st) != 0 || st.st_uid == geteuid()) return false;
  struct passwd* pw = getpwuid(st.st_uid);
  *owner = pw != nullptr ? pw->pw_name : std::to_string(st.st_uid);
  return true;
}

int DosDelete(const char* dos_path) {
  ForgetFailure();
  std::string host;
  if (!Resolve(dos_path, &host)) return -1;
  if (unlink(host.c_str()) == 0) return 0;
  NoteError(dos_path, host, errno);
  return -1;
}

int DosSyncDir(const char* dos_path) {
  ForgetFailure();
  std::string host;
  if (!Resolve(dos_path, &host)) return -1;
  if (HostSyncDirectoryOf(host) == 0) return 0;
  NoteError(dos_path, DirectoryOf(host), errno);
  return -1;
}

int HostSyncDirectoryOf(const std::string& host_path) {
  int fd = open(DirectoryOf(host_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  // A file system that cannot flush a directory (EINVAL) has nothing to flush.
  int r = fsync(fd) == 0 || errno == EINVAL ? 0 : -1;
  int saved = errno;
  close(fd);
  errno = saved;
  return r;
}

void NoteTargetExists(const char* dos_path) {
  std::string host;
  if (!HostPath(dos_path, &host)) host.clear();
  NoteError(dos_path, host, EEXIST, kFailExists);
}

void NoteHostError(const char* dos_path) {
  int error = errno;
  std::string host;
  if (!HostPath(dos_path, &host)) host.clear();
  NoteError(dos_path, host, error);
}

std::string OwnExecutablePath() { return kOwnExecutable; }

std::string ProgramBeside(const char* name) {
  char self[kOwnPathSize];
  ssize_t n = readlink(kOwnExecutable, self, sizeof self - 1);
  if (n <= 0) return name;
  std::string path(self, static_cast<std::size_t>(n));
  return path.substr(0, path.rfind('/') + 1) + name;
}

void ResetDriveHints() {
  for (bool& reported : drive_reported) reported = false;
  for (RealRoot& known : real_roots) known = RealRoot{};
}

}  // namespace frame
