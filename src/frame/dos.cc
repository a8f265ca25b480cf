// The layer over the host, the part that is the same on every host: handles
// with their read-ahead, text mode (CR LF, Ctrl-Z) and line reads, positions,
// time and version, the drive lookup, DOS's resolution of "." and "..", and
// the confinement of the board's paths to the mapped drives. The host files
// provide the primitives of dos_host.h and everything that names files.
#include "frame/dos.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "frame/catalogue.h"
#include "frame/console.h"
#include "frame/dos_host.h"
#include "frame/hint.h"

namespace frame {

HeldRetry g_held_retry;
bool g_confine_paths = false;

namespace {

constexpr char kCtrlZ = 0x1A;
constexpr std::size_t kWriteChunk = 2 * kTextBuffer;  // room for kTextBuffer bytes, all LF

// Reads until n bytes, the end of the file, or an error.
long ReadAll(HostHandle handle, char* data, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    long r = HostRead(handle, data + done, n - done);
    if (r < 0) return -1;
    if (r == 0) break;
    done += static_cast<std::size_t>(r);
  }
  return static_cast<long>(done);
}

// Gives back what the read-ahead still holds, so that the handle's position
// is the logical one again. Returns false when the seek failed.
bool DropReadAhead(DosFile& file) {
  std::size_t unread = file.buffer_len - file.buffer_pos;
  file.buffer_pos = 0;
  file.buffer_len = 0;
  if (unread == 0) return true;
  return HostSeek(file.handle, -static_cast<long>(unread), SEEK_CUR) >= 0;
}

// Keeps the unread bytes at the front of the read-ahead and reads more after
// them. Returns the count of new bytes, 0 at the end of the file, -1 on error.
long FillReadAhead(DosFile& file) {
  if (!file.buffer) file.buffer = std::make_unique<char[]>(kTextBuffer);
  std::size_t unread = file.buffer_len - file.buffer_pos;
  if (unread > 0 && file.buffer_pos > 0) std::memmove(file.buffer.get(), file.buffer.get() + file.buffer_pos, unread);
  file.buffer_pos = 0;
  file.buffer_len = unread;
  long r = HostRead(file.handle, file.buffer.get() + unread, kTextBuffer - unread);
  if (r < 0) return -1;
  file.buffer_len += static_cast<std::size_t>(r);
  return r;
}

constexpr int kEndOfData = -1;
constexpr int kReadError = -2;

// The next byte through the read-ahead: byte for byte in binary mode; in text
// mode CR LF comes as LF and a Ctrl-Z ends the data.
int NextByte(DosFile& file) {
  if (file.ctrl_z) return kEndOfData;
  if (file.buffer_pos == file.buffer_len) {
    long r = FillReadAhead(file);
    if (r < 0) return kReadError;
    if (r == 0) return kEndOfData;
  }
  char c = file.buffer[file.buffer_pos];
  if (!file.text) {
    ++file.buffer_pos;
    return static_cast<unsigned char>(c);
  }
  if (c == kCtrlZ) {
    file.ctrl_z = true;
    return kEndOfData;
  }
  if (c == '\r') {
    if (file.buffer_pos + 1 == file.buffer_len && FillReadAhead(file) < 0) return kReadError;
    if (file.buffer_pos + 1 < file.buffer_len && file.buffer[file.buffer_pos + 1] == '\n') {
      file.buffer_pos += 2;
      return '\n';
    }
  }
  ++file.buffer_pos;
  return static_cast<unsigned char>(c);
}

void ResetHandle(DosFile& file) {
  file.handle = kNoHandle;
  file.mode = kRead;
  file.text = false;
  file.append = false;
  file.ctrl_z = false;
  file.buffer.reset();
  file.buffer_pos = 0;
  file.buffer_len = 0;
  file.dos_path.clear();
}

// Records the failure of a call on the open handle; answers -1.
int Failed(const DosFile& file) {
  NoteHostError(file.dos_path.c_str());
  return -1;
}

}  // namespace

void ReportHeldFile(const char* dos_path) {
  int seconds = (g_held_retry.retries * g_held_retry.pause_ms + 999) / 1000;
  // The path is outside text: it fills the message, never forms it.
  ErrorPrintf(HintText(kHintHeldWait, FrenchCurrent()), g_program_name, dos_path, seconds);
}

DosFile::DosFile(DosFile&& other) noexcept { *this = std::move(other); }

DosFile& DosFile::operator=(DosFile&& other) noexcept {
  if (this == &other) return *this;
  if (handle != kNoHandle) HostClose(handle);
  handle = other.handle;
  mode = other.mode;
  text = other.text;
  append = other.append;
  ctrl_z = other.ctrl_z;
  buffer = std::move(other.buffer);
  buffer_pos = other.buffer_pos;
  buffer_len = other.buffer_len;
  dos_path = std::move(other.dos_path);
  ResetHandle(other);
  return *this;
}

DosFile::~DosFile() {
  if (handle != kNoHandle) HostClose(handle);
}

void AdoptHandle(HostHandle handle, int mode, int flags, DosFile* file) {
  DosFile opened;
  opened.handle = handle;
  opened.mode = mode;
  opened.text = (flags & kText) != 0;
  opened.append = mode == kAppend;
  if (opened.text) opened.buffer = std::make_unique<char[]>(kTextBuffer);
  *file = std::move(opened);
}

long DosRead(DosFile& file, void* data, std::size_t n) {
  if (!file.IsOpen()) return -1;
  char* out = static_cast<char*>(data);
  if (file.text) {
    std::size_t done = 0;
    while (done < n) {
      int c = NextByte(file);
      if (c == kReadError) return Failed(file);
      if (c == kEndOfData) break;
      out[done++] = static_cast<char>(c);
    }
    return static_cast<long>(done);
  }
  std::size_t held = file.buffer_len - file.buffer_pos;
  std::size_t take = held < n ? held : n;
  if (take > 0) {
    std::memcpy(out, file.buffer.get() + file.buffer_pos, take);
    file.buffer_pos += take;
  }
  if (take == n) return static_cast<long>(n);
  long r = ReadAll(file.handle, out + take, n - take);
  if (r < 0) return Failed(file);
  return static_cast<long>(take) + r;
}

long DosWrite(DosFile& file, const void* data, std::size_t n) {
  if (!file.IsOpen()) return -1;
  if (!DropReadAhead(file)) return Failed(file);
  const char* in = static_cast<const char*>(data);
  if (!file.text) return HostWriteAll(file.handle, in, n) ? static_cast<long>(n) : Failed(file);
  char out[kWriteChunk];
  std::size_t i = 0;
  while (i < n) {
    std::size_t len = 0;
    while (i < n && len + 2 <= kWriteChunk) {
      if (in[i] == '\n') out[len++] = '\r';
      out[len++] = in[i++];
    }
    if (!HostWriteAll(file.handle, out, len)) return Failed(file);
  }
  return static_cast<long>(n);
}

int DosReadLine(DosFile& file, char* line, int n) {
  if (!file.IsOpen() || n < 1) return -1;
  int stored = 0;
  while (stored < n - 1) {
    int c = NextByte(file);
    if (c == kReadError) return Failed(file);
    if (c == kEndOfData) break;
    line[stored++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  line[stored] = '\0';
  return stored;
}

long DosSeek(DosFile& file, long offset, int whence) {
  if (!file.IsOpen()) return -1;
  if (!DropReadAhead(file)) return Failed(file);
  file.ctrl_z = false;
  long r = HostSeek(file.handle, offset, whence);
  return r < 0 ? Failed(file) : r;
}

long DosTell(DosFile& file) {
  if (!file.IsOpen()) return -1;
  long r = HostSeek(file.handle, 0, SEEK_CUR);
  if (r < 0) return Failed(file);
  return r - static_cast<long>(file.buffer_len - file.buffer_pos);
}

int DosTruncate(DosFile& file, long length) {
  if (!file.IsOpen() || length < 0) return -1;
  if (!DropReadAhead(file)) return Failed(file);
  return HostTruncate(file.handle, length) == 0 ? 0 : Failed(file);
}

int DosClose(DosFile& file) {
  if (!file.IsOpen()) return -1;
  int r = HostClose(file.handle);
  if (r != 0) Failed(file);
  ResetHandle(file);
  return r;
}

// The system clock's count is 64 bits on every host, where a 32-bit Windows
// build's time() gives up in 2038; the DOS-side seconds last until 2106.
std::uint32_t DosTime() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

DosDateTime DosLocalTime(std::uint32_t time) {
  std::tm local = {};
  if (!HostLocalTime(time, &local)) return DosDateTime{1, 0, 1970, 4, 0, 0, 0};
  return DosDateTime{local.tm_mday, local.tm_mon, local.tm_year + 1900, local.tm_wday,
                     local.tm_hour, local.tm_min,  local.tm_sec};
}

int DosVersionMajor() { return 5; }

namespace {

bool IsDosSeparator(char c) { return c == '\\' || c == '/'; }

// The upper-case drive letter of a path that starts with one, else 0.
char DriveLetterOf(const char* dos_path) {
  char c = dos_path[0];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return c >= 'A' && c <= 'Z' && dos_path[1] == ':' ? c : 0;
}

}  // namespace

std::string DosResolvedPath(const char* dos_path) {
  if (DriveLetterOf(dos_path) == 0) return dos_path;
  std::vector<std::string> parts;
  const char* p = dos_path + 2;
  while (*p != '\0') {
    while (IsDosSeparator(*p)) ++p;
    const char* start = p;
    while (*p != '\0' && !IsDosSeparator(*p)) ++p;
    std::string part(start, static_cast<std::size_t>(p - start));
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(std::move(part));
  }
  std::string resolved(dos_path, 2);
  for (const std::string& part : parts) resolved += "\\" + part;
  std::size_t n = std::strlen(dos_path);
  if (parts.empty() || (n > 2 && IsDosSeparator(dos_path[n - 1]))) resolved += "\\";
  return resolved;
}

bool LiesInsideDrives(const char* dos_path) {
  if (!AnyDriveMapped()) return false;
  char letter = DriveLetterOf(dos_path);
  if (letter != 0 && !DriveRoot(letter).empty()) return true;
  std::string where;
  return HostLeadsInside(dos_path, &where) == kLeadsInside;
}

int ConfinePath(const char* dos_path) {
  if (!AnyDriveMapped()) return 0;
  char letter = DriveLetterOf(dos_path);
  std::string where;
  int leads = kLeadsOut;
  if (letter != 0 && DriveRoot(letter).empty()) {
    // An unmapped drive fails as a missing one on a POSIX host (and says
    // which variable to set); a real Windows drive would be reached.
    if (!HostRealDrive(letter)) return 0;
  } else if (letter == 0) {
    // A path without a drive letter is a host path, the host's wherever it leads.
    if (!HostPath(dos_path, &where)) where = dos_path;
  } else {
    leads = HostLeadsInside(dos_path, &where);
  }
  if (leads != kLeadsOut) return 0;
  NoteFailure(dos_path, where, "", kFailOutside);
  errno = EACCES;
  return -1;
}

std::string DriveRoot(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return "";
  char name[] = "KARVELO_DRIVE_X";
  name[sizeof name - 2] = letter;
  return HostEnvironment(name);
}

bool AnyDriveMapped() {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (!DriveRoot(letter).empty()) return true;
  }
  return false;
}

bool DriveAvailable(char letter) {
  if (!DriveRoot(letter).empty()) return true;
  return HostRealDrive(letter) && !AnyDriveMapped();
}

}  // namespace frame
