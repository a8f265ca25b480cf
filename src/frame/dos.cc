// Placeholder definitions until this file is written.
#include "frame/dos.h"

#include <utility>

namespace frame {

DosFile::DosFile(DosFile&& o) noexcept { *this = std::move(o); }
DosFile& DosFile::operator=(DosFile&& o) noexcept { fd = o.fd; o.fd = -1; text = o.text; buffer = std::move(o.buffer); return *this; }
DosFile::~DosFile() {}
bool HostPath(const char*, std::string*) { return false; }
int DosOpen(const char*, int, int, int, DosFile*) { return -1; }
long DosRead(DosFile&, void*, std::size_t) { return -1; }
long DosWrite(DosFile&, const void*, std::size_t) { return -1; }
int DosReadLine(DosFile&, char*, int) { return -1; }
long DosSeek(DosFile&, long, int) { return -1; }
long DosTell(DosFile&) { return -1; }
long DosLength(DosFile&) { return -1; }
int DosTruncate(DosFile&, long) { return -1; }
int DosSync(DosFile&) { return -1; }
int DosClose(DosFile&) { return -1; }
int DosLock(DosFile&, long, long) { return -1; }
int DosLockWait(DosFile&) { return -1; }
int DosAccess(const char*, int) { return -1; }
int DosRename(const char*, const char*) { return -1; }
int DosReplace(const char*, const char*) { return -1; }
int DosLink(const char*, const char*) { return -1; }
int DosDelete(const char*) { return -1; }
int DosSyncDir(const char*) { return -1; }
std::uint32_t DosTime() { return 0; }
DosDateTime DosLocalTime(std::uint32_t) { return DosDateTime{1, 0, 1980, 0, 0, 0, 0}; }
int DosVersionMajor() { return 5; }
void ResetDriveHints() {}

}  // namespace frame
