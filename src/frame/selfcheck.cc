// The executable's checksum trailer: the build step after linking appends a
// marker and the CRC-32 of every byte before it; start-up reads its own file
// back and compares. Plain copies keep the trailer, so installing keeps it.
#include "frame/selfcheck.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "frame/dos.h"

namespace frame {

namespace {

// Bytes read at a time while the checksum is computed.
constexpr std::size_t kChunk = 65536;

struct CrcTable {
  std::uint32_t entry[256];
};

constexpr CrcTable MakeCrcTable() {
  CrcTable table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table.entry[i] = c;
  }
  return table;
}

constexpr CrcTable kCrcTable = MakeCrcTable();

void PutLittle32(unsigned char* out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::uint32_t GetLittle32(const unsigned char* in) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(in[i]) << (8 * i);
  return value;
}

// The CRC-32 of the first length bytes of the open file. Returns 0 with the
// result in *crc, or -1 when the file cannot be read.
int CrcOfFile(DosFile& file, long length, std::uint32_t* crc) {
  if (DosSeek(file, 0, SEEK_SET) != 0) return -1;
  std::unique_ptr<unsigned char[]> chunk(new unsigned char[kChunk]);
  std::uint32_t sum = 0;
  long left = length;
  while (left > 0) {
    std::size_t want = static_cast<std::size_t>(left) < kChunk ? static_cast<std::size_t>(left)
                                                               : kChunk;
    long got = DosRead(file, chunk.get(), want);
    if (got != static_cast<long>(want)) return -1;
    sum = Crc32(sum, chunk.get(), want);
    left -= got;
  }
  *crc = sum;
  return 0;
}

// Reads the 8 bytes at the end of the file of the given length.
int ReadTrailer(DosFile& file, long length, unsigned char* trailer) {
  if (DosSeek(file, length - static_cast<long>(kSealSize), SEEK_SET) < 0) return -1;
  return DosRead(file, trailer, kSealSize) == static_cast<long>(kSealSize) ? 0 : -1;
}

bool HasMarker(const unsigned char* trailer) {
  return std::memcmp(trailer, kSealMarker, sizeof kSealMarker) == 0;
}

}  // namespace

std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t n) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  crc = ~crc;
  for (std::size_t i = 0; i < n; ++i) crc = kCrcTable.entry[(crc ^ p[i]) & 0xFFu] ^ (crc >> 8);
  return ~crc;
}

int SealFile(const char* host_path) {
  DosFile file;
  if (DosOpen(host_path, kReadWrite, kBinary, kShareExclusive, &file) != 0) return -1;
  long length = DosLength(file);
  if (length < 0) return -1;
  // An executable already sealed (a repeated build step) keeps its one trailer.
  unsigned char trailer[kSealSize];
  if (length >= static_cast<long>(kSealSize) && ReadTrailer(file, length, trailer) == 0 &&
      HasMarker(trailer)) {
    std::uint32_t crc = 0;
    long body = length - static_cast<long>(kSealSize);
    if (CrcOfFile(file, body, &crc) == 0 && crc == GetLittle32(trailer + 4)) {
      return DosClose(file);
    }
  }
  std::uint32_t crc = 0;
  if (CrcOfFile(file, length, &crc) != 0) return -1;
  std::memcpy(trailer, kSealMarker, sizeof kSealMarker);
  PutLittle32(trailer + 4, crc);
  if (DosSeek(file, length, SEEK_SET) != length) return -1;
  if (DosWrite(file, trailer, kSealSize) != static_cast<long>(kSealSize)) return -1;
  if (DosSync(file) != 0) return -1;
  return DosClose(file);
}

int VerifySeal(const char* host_path) {
  DosFile file;
  if (DosOpen(host_path, kRead, kBinary, kShareCompat, &file) != 0) return 14;
  long length = DosLength(file);
  if (length < 0) return 14;
  if (length < static_cast<long>(kSealSize)) return 15;
  unsigned char trailer[kSealSize];
  if (ReadTrailer(file, length, trailer) != 0) return 14;
  if (!HasMarker(trailer)) return 15;
  std::uint32_t crc = 0;
  if (CrcOfFile(file, length - static_cast<long>(kSealSize), &crc) != 0) return 14;
  return crc == GetLittle32(trailer + 4) ? 0 : 15;
}

}  // namespace frame
