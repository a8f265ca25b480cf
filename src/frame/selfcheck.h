// The executable's self-check: a checksum of the parts of the executable file
// that the loader maps and that stripping leaves as they are, kept in a note
// of the executable itself (a note survives stripping). The build seals the
// linked file; start-up recomputes the sum from its own file and compares.
#pragma once

#include <cstddef>
#include <cstdint>

namespace frame {

// Most byte ranges that one executable's sum covers: its loaded segments,
// split around the fields that stripping rewrites and around the seal.
constexpr int kMaxSummedRanges = 32;

// Bytes of the file's head read first; headers that reach further are read
// again in full, up to kMaxHead bytes (a larger head is refused as damaged).
constexpr std::size_t kFirstHead = 4096;
constexpr std::size_t kMaxHead = 1 << 20;

// The seal: the two halves of the sum, little-endian, 16 bytes. All zero in
// an executable that was never sealed.
constexpr std::size_t kSealSize = 16;

// The seal of an ELF executable: a note (dos_posix.cc defines it) with owner
// name "KARVELO" and this type, then the kSealSize seal bytes.
inline constexpr char kSealNoteName[8] = "KARVELO";
constexpr std::uint32_t kSealNoteType = 0x4B56;

// The seal of a Windows executable: the section of this name (dos_windows.cc
// defines it) holds the marker, then the kSealSize seal bytes.
inline constexpr char kPeSealSection[8] = ".kvseal";
inline constexpr char kPeSealMarker[8] = "KARVELO";

// One stretch of the file: offset and length in bytes.
struct FileRange {
  long offset;
  long length;
};

// What the self-check sums in one executable file, and where its seal is.
struct ExeLayout {
  int count = 0;                          // ranges in use, in file order
  FileRange ranges[kMaxSummedRanges] = {};
  long seal_offset = -1;                  // file offset of the kSealSize seal bytes
  long origin = 0;                        // offsets are summed from here (PE: the first
                                          // summed section, which stripping moves)
  std::size_t head_needed = 0;            // kLayoutShortHead: head bytes to read
};

// Results of FindSummedRanges.
enum LayoutStatus : int {
  kLayoutFound = 0,       // *layout holds the ranges and the seal
  kLayoutShortHead = 1,   // the headers reach past the head: read head_needed bytes
  kLayoutDamaged = -1,    // not an executable of a known format, no seal, or damaged
};

// Finds the summed ranges and the seal of an executable file of file_size
// bytes from its first head_size bytes. A pure function of the bytes: ELF
// executables, and the PE32+ executables of a Windows build; the format is
// told apart by the first bytes.
int FindSummedRanges(const unsigned char* head, std::size_t head_size, long file_size,
                     ExeLayout* layout);

// The running sum: two 64-bit halves over the file's 8-byte little-endian
// words, the second summing the first after each word, so that a changed
// byte always changes it and moved words almost always do.
struct SealSum {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
};

// Adds n bytes that start a word boundary after the start of their range; a
// last word cut short counts as if zero-filled, so only the range's last call
// may pass a length that is not a multiple of 8.
void AddWords(SealSum* sum, const unsigned char* data, std::size_t n);

// Writes the sum of the executable file at host_path into its seal. Sealing
// again gives the same bytes. Returns 0, or -1 when the file cannot be read
// or written or holds no seal.
int SealFile(const char* host_path);

// Checks the executable file at host_path against its seal. Returns 0 when
// intact, 14 when the file cannot be read, 15 when it is damaged (or of no
// known format, or never sealed).
int VerifySeal(const char* host_path);

}  // namespace frame
