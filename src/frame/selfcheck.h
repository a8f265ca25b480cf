// The executable's checksum: the build appends a trailer of a marker and the
// CRC-32 of every byte before it; start-up recomputes it from its own file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace frame {

// The trailer: 4 marker bytes then the CRC-32, little-endian.
constexpr std::size_t kSealSize = 8;
inline constexpr unsigned char kSealMarker[4] = {'K', 'V', 'C', 'K'};

// Continues a CRC-32 (IEEE polynomial) over n bytes; start with crc 0.
std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t n);

// Appends the trailer to the host file at host_path; a file that already ends
// with a matching trailer is left as it is. Returns 0 or -1.
int SealFile(const char* host_path);

// Checks the trailer of the host file at host_path. Returns 0 when intact,
// 14 when the file cannot be read, 15 when the checksum does not match.
int VerifySeal(const char* host_path);

}  // namespace frame
