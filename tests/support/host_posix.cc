// This process's view of a POSIX host: the environment, path spelling and
// the small disk.
#include "support/host.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>

#include "support/files.h"

namespace karvelo_test {

std::string HostSpelling(const std::string& host_path) { return host_path; }

void SetEnv(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

void UnsetEnv(const char* name) { unsetenv(name); }

SmallDisk::SmallDisk(const std::string& path_in, const char* size) : path(path_in) {
  MakeDirs(path);
  std::string options = std::string("size=") + size + ",mode=0770";
  // A refused mount leaves mounted false and the directory in place; the destructor then unmounts
  // nothing.
  mounted = mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
  // MNT_DETACH succeeds even while a file on the disk is still open, where a plain unmount would
  // fail as busy.
  if (mounted) umount2(path.c_str(), MNT_DETACH);
}

void SmallDisk::Fill() const {
  int fd = open((path + "/FILL").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  char block[4096] = {};
  while (write(fd, block, sizeof block) > 0) {}
  // A whole block can fail while a few bytes would still fit, so single bytes use up the rest.
  while (write(fd, block, 1) > 0) {}
  close(fd);
}

}  // namespace karvelo_test
