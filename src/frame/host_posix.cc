// The host calls of frame/host.h for the files of a shared directory on a
// POSIX host (never through a link, never a FIFO or a device), with the clock
// and the system's text for the last error.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "frame/host.h"

namespace frame {

namespace {

int Fd(HostHandle handle) { return static_cast<int>(handle); }

// Closes a descriptor and keeps the errno of what failed before.
void CloseKeepingErrno(int fd) {
  int saved = errno;
  close(fd);
  errno = saved;
}

// The modification time of a stat result, in nanoseconds since 1970.
std::int64_t MtimeNs(const struct stat& st) {
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Room for one read of a shared file.
constexpr std::size_t kReadChunk = 8192;

}  // namespace

std::int64_t HostNowNs() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

std::string HostLastReason() { return std::strerror(errno); }

void HostRecordError() {}

std::string HostJoinPath(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

int HostListEntries(const std::string& dir, std::vector<HostEntry>* entries) {
  entries->clear();
  DIR* d = opendir(dir.c_str());
  if (!d) return -1;
  while (dirent* e = readdir(d)) {
    struct stat st;
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    HostEntry f;
    f.name = e->d_name;
    f.directory = S_ISDIR(st.st_mode);
    f.special = !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
    f.mtime_ns = MtimeNs(st);
    f.size = st.st_size;
    entries->push_back(f);
  }
  closedir(d);
  return 0;
}

int HostPrepareSharedDirectory(const std::string& dir, std::string* why) {
  struct stat st;
  if (stat(dir.c_str(), &st) != 0) {
    if (errno != ENOENT) {
      *why = std::strerror(errno);
      return -1;
    }
    for (std::size_t i = 1; i < dir.size(); ++i) {
      if (dir[i] != '/') continue;
      if (mkdir(dir.substr(0, i).c_str(), 0777) != 0 && errno != EEXIST) {
        *why = std::strerror(errno);
        return -1;
      }
    }
    // setgid: both users' files keep the directory's group, which they share
    // (the caller's umask took the other bits already). A sandbox that
    // forbids setgid bits (systemd's RestrictSUIDSGID) leaves 0770.
    if ((mkdir(dir.c_str(), 0770) != 0 && errno != EEXIST) ||
        (chmod(dir.c_str(), 02770) != 0 && chmod(dir.c_str(), 0770) != 0) || stat(dir.c_str(), &st) != 0) {
      *why = std::strerror(errno);
      return -1;
    }
  }
  if (!S_ISDIR(st.st_mode)) {
    *why = std::strerror(ENOTDIR);
    return -1;
  }
  if (st.st_mode & S_IWOTH) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    *why = mode;
    return 1;
  }
  return 0;
}

HostHandle HostOpenRegular(const std::string& path, bool write) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return kNoHandle;
  if (!S_ISREG(st.st_mode)) {
    errno = EINVAL;
    return kNoHandle;
  }
  int fd = open(path.c_str(), (write ? O_WRONLY : O_RDONLY) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return kNoHandle;
  // Swapped for something else between the look and the open.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EINVAL;
    return kNoHandle;
  }
  return fd;
}

HostHandle HostCreateFresh(const std::string& path) {
  // Whoever may write the directory could have made the name first.
  unlink(path.c_str());
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  return fd < 0 ? kNoHandle : fd;
}

int HostReadRegular(const std::string& path, std::size_t max, std::string* bytes) {
  bytes->clear();
  HostHandle handle = HostOpenRegular(path, false);
  if (handle == kNoHandle) return -1;
  int fd = Fd(handle);
  char buffer[kReadChunk];
  while (bytes->size() < max) {
    ssize_t r = read(fd, buffer, std::min(sizeof buffer, max - bytes->size()));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      CloseKeepingErrno(fd);
      return -1;
    }
    if (r == 0) break;
    bytes->append(buffer, static_cast<std::size_t>(r));
  }
  close(fd);
  return 0;
}

int HostWriteFresh(const std::string& path, const std::string& bytes) {
  HostHandle handle = HostCreateFresh(path);
  if (handle == kNoHandle) return -1;
  bool ok = HostWriteAll(handle, bytes.data(), bytes.size()) && fsync(Fd(handle)) == 0;
  if (close(Fd(handle)) != 0) ok = false;
  return ok ? 0 : -1;
}

int HostWriteInPlace(const std::string& path, const std::string& bytes) {
  HostHandle handle = HostOpenRegular(path, true);
  if (handle == kNoHandle) return -1;
  int fd = Fd(handle);
  struct stat st;
  int result = -1;
  if (fstat(fd, &st) == 0 && static_cast<std::size_t>(st.st_size) < bytes.size()) {
    result = 1;
  } else if (pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()) && fsync(fd) == 0) {
    result = 0;
  }
  CloseKeepingErrno(fd);
  return result;
}

int HostReplaceExisting(const std::string& from, const std::string& to) {
  // An exchange fails when the target is gone, so that a program that deleted
  // the target meanwhile never finds a name that it did not make; the old
  // content, now under from, is deleted.
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0) {
    unlink(from.c_str());
    return 0;
  }
  if (errno == ENOENT) {
    unlink(from.c_str());
    return 1;
  }
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A file system without exchanges (some network shares): test, then rename.
  if (!HostNameExists(to)) {
    unlink(from.c_str());
    return 1;
  }
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : -1;
}

int HostRemoveFile(const std::string& path) {
  return unlink(path.c_str()) == 0 || errno == ENOENT ? 0 : -1;
}

int HostRemoveDirectory(const std::string& path) {
  return rmdir(path.c_str()) == 0 || errno == ENOENT ? 0 : -1;
}

bool HostNameExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace frame
