// The self-check on small hand-made executables: which bytes the sum covers
// (every loaded byte but the section-table fields and the seal), sealing and
// checking, truncations, files that cannot be read or hold no seal, headers
// past the first read; a Windows executable's sections; and the word sum's
// chunking.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "frame/selfcheck.h"
#include "support/files.h"

namespace {

using karvelo_test::ReadFile;
using karvelo_test::TempDir;
using karvelo_test::WriteFile;

// Class, byte order and program-header offset of a hand-made executable.
struct Shape {
  const char* name;
  bool wide;   // ELFCLASS64
  bool big;    // big-endian
  long phoff;  // where the program headers start
};

// Where the fields that the sum leaves out lie, and where loading ends.
struct Made {
  std::string bytes;
  long shoff_at, shoff_size;  // e_shoff
  long shnum_at;              // e_shnum and e_shstrndx, 4 bytes
  long load_end;              // bytes from here on are not loaded
};

void Put(std::string* b, long at, std::uint64_t value, int size, bool big) {
  for (int i = 0; i < size; ++i) {
    int shift = 8 * (big ? size - 1 - i : i);
    (*b)[static_cast<std::size_t>(at + i)] = static_cast<char>(value >> shift);
  }
}

// The file header, a loaded segment from offset 0, a note segment holding an
// unsealed seal after the program headers, code bytes, then a stand-in for
// the section table and symbols that no segment loads.
Made SmallExecutable(const Shape& s) {
  const int word = s.wide ? 8 : 4;
  const long header = s.wide ? 64 : 52;
  const long entry = s.wide ? 56 : 32;
  const long note_at = s.phoff + 2 * entry;
  const long note_size = 12 + 8 + 16;
  const long code_at = note_at + note_size;
  Made m;
  m.load_end = code_at + 40;
  m.bytes.assign(static_cast<std::size_t>(m.load_end + 100), '\0');
  std::string& b = m.bytes;
  for (long i = code_at; i < static_cast<long>(b.size()); ++i) b[i] = static_cast<char>(i * 7 + 1);
  b.replace(0, 4, "\x7F" "ELF");
  b[4] = s.wide ? 2 : 1;
  b[5] = s.big ? 2 : 1;
  b[6] = 1;
  Put(&b, 16, 3, 2, s.big);  // ET_DYN
  Put(&b, s.wide ? 0x20 : 0x1C, static_cast<std::uint64_t>(s.phoff), word, s.big);
  m.shoff_at = s.wide ? 0x28 : 0x20;
  m.shoff_size = word;
  Put(&b, m.shoff_at, static_cast<std::uint64_t>(m.load_end), word, s.big);
  Put(&b, s.wide ? 0x34 : 0x28, static_cast<std::uint64_t>(header), 2, s.big);
  Put(&b, s.wide ? 0x36 : 0x2A, static_cast<std::uint64_t>(entry), 2, s.big);
  Put(&b, s.wide ? 0x38 : 0x2C, 2, 2, s.big);
  m.shnum_at = s.wide ? 0x3C : 0x30;
  Put(&b, m.shnum_at, 3, 2, s.big);
  Put(&b, m.shnum_at + 2, 2, 2, s.big);
  // p_offset, p_filesz and p_align sit at these places in each class.
  const long offset_at = s.wide ? 8 : 4;
  const long filesz_at = s.wide ? 32 : 16;
  const long align_at = s.wide ? 48 : 28;
  struct Segment {
    std::uint32_t type;
    long offset, size;
  };
  const Segment segments[] = {{1, 0, m.load_end}, {4, note_at, note_size}};
  for (int i = 0; i < 2; ++i) {
    long ph = s.phoff + i * entry;
    Put(&b, ph, segments[i].type, 4, s.big);
    Put(&b, ph + offset_at, static_cast<std::uint64_t>(segments[i].offset), word, s.big);
    Put(&b, ph + filesz_at, static_cast<std::uint64_t>(segments[i].size), word, s.big);
    Put(&b, ph + align_at, 4, word, s.big);
  }
  Put(&b, note_at, 8, 4, s.big);
  Put(&b, note_at + 4, 16, 4, s.big);
  Put(&b, note_at + 8, 0x4B56, 4, s.big);
  b.replace(static_cast<std::size_t>(note_at + 12), 8, std::string("KARVELO\0", 8));
  return m;
}

const Shape kShapes[] = {
    {"64-bit little-endian", true, false, 64},
    {"32-bit big-endian", false, true, 52},
    {"program headers past the first read", true, false, 5000},
};

TEST(SelfCheck, EveryLoadedByteCountsAndNothingThatStrippingChanges) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    TempDir dir;
    const std::string path = dir.path + "/prog";
    const Made m = SmallExecutable(shape);
    WriteFile(path, m.bytes);
    EXPECT_EQ(frame::VerifySeal(path.c_str()), 15) << "never sealed";
    ASSERT_EQ(frame::SealFile(path.c_str()), 0);
    const std::string sealed = ReadFile(path);
    ASSERT_EQ(sealed.size(), m.bytes.size());
    EXPECT_NE(sealed, m.bytes);
    EXPECT_EQ(frame::VerifySeal(path.c_str()), 0);
    ASSERT_EQ(frame::SealFile(path.c_str()), 0);
    EXPECT_EQ(ReadFile(path), sealed) << "sealing again changes nothing";

    const long gap_from = (shape.wide ? 64 : 52) + 8;  // zero bytes before the program headers
    for (long i = 0; i < static_cast<long>(sealed.size()); ++i) {
      if (i == gap_from) i = std::max(i, shape.phoff - 8);
      bool left_out = (i >= m.shoff_at && i < m.shoff_at + m.shoff_size) ||
                      (i >= m.shnum_at && i < m.shnum_at + 4) || i >= m.load_end;
      std::string damaged = sealed;
      damaged[static_cast<std::size_t>(i)] ^= 0x01;
      WriteFile(path, damaged);
      ASSERT_EQ(frame::VerifySeal(path.c_str()), left_out ? 0 : 15) << "byte " << i;
    }
    // Stripping cuts what is not loaded; a cut into the loaded bytes is damage.
    for (long n = 0; n < static_cast<long>(sealed.size()); ++n) {
      if (n == gap_from) n = std::max(n, shape.phoff - 8);
      WriteFile(path, sealed.substr(0, static_cast<std::size_t>(n)));
      ASSERT_EQ(frame::VerifySeal(path.c_str()), n >= m.load_end ? 0 : 15) << "length " << n;
    }
  }
}

// A hand-made Windows executable: DOS header, "PE\0\0", a COFF header and
// the section table in the first head bytes, then the sections' raw data in
// order: code, writable data, the seal section (marker, unsealed seal), and
// a discardable debugging section when debug is set.
struct PeSectionLayout {
  const char* name;
  std::uint32_t flags;
  long size;
};
const PeSectionLayout kPeSections[] = {
    {".text", 0x60000020, 64},       // code: read, execute
    {".data", 0xC0000040, 32},       // writable data
    {".kvseal", 0x40000040, 32},     // read-only: the seal
    {".debug_i", 0x42000040, 48},    // discardable
};

std::string SmallPe(long head, bool debug, long moved_section = -1) {
  const long sections = debug ? 4 : 3;
  std::string b(static_cast<std::size_t>(head), '\0');
  b.replace(0, 2, "MZ");
  Put(&b, 0x3C, 0x40, 4, false);
  b.replace(0x40, 4, std::string("PE\0\0", 4));
  Put(&b, 0x44, 0x8664, 2, false);
  Put(&b, 0x46, static_cast<std::uint64_t>(sections), 2, false);
  Put(&b, 0x54, 16, 2, false);  // size of the optional header
  long at = head;
  for (long i = 0; i < sections; ++i) {
    const PeSectionLayout& section = kPeSections[i];
    long entry = 0x40 + 4 + 20 + 16 + i * 40;
    b.replace(static_cast<std::size_t>(entry), std::strlen(section.name), section.name);
    long raw_at = at + (i == moved_section ? 16 : 0);
    Put(&b, entry + 16, static_cast<std::uint64_t>(section.size), 4, false);
    Put(&b, entry + 20, static_cast<std::uint64_t>(raw_at), 4, false);
    Put(&b, entry + 36, section.flags, 4, false);
    b.resize(static_cast<std::size_t>(raw_at), '\0');
    for (long k = 0; k < section.size; ++k) b += static_cast<char>(k * 13 + i + 1);
    if (std::string(section.name) == ".kvseal") {
      b.replace(static_cast<std::size_t>(raw_at), 8, std::string("KARVELO\0", 8));
      b.replace(static_cast<std::size_t>(raw_at + 8), 16, std::string(16, '\0'));
    }
    at = static_cast<long>(b.size());
  }
  return b;
}

TEST(SelfCheck, WindowsExecutableSumsItsCodeAndReadOnlyDataWhereverStrippingMovesThem) {
  TempDir dir;
  const std::string path = dir.path + "/prog.exe";
  const std::string built = SmallPe(512, true);
  WriteFile(path, built);
  EXPECT_EQ(frame::VerifySeal(path.c_str()), 15) << "never sealed";
  ASSERT_EQ(frame::SealFile(path.c_str()), 0);
  const std::string sealed = ReadFile(path);
  ASSERT_EQ(frame::VerifySeal(path.c_str()), 0);
  const std::string seal = sealed.substr(512 + 64 + 32 + 8, 16);
  EXPECT_NE(seal, std::string(16, '\0'));

  // Code and read-only data count; headers, writable and discardable
  // sections do not (the loader and stripping rewrite them).
  const long text = 512, data = 576, kvseal = 608, debug = 640;
  for (long i = 0; i < static_cast<long>(sealed.size()); i += 3) {
    bool counts = (i >= text && i < data) || (i >= kvseal && i < debug);
    if (i < 2 || (i >= 0x3C && i < 0x40 + 4 + 20 + 16 + 4 * 40)) continue;  // the headers the parser reads
    std::string damaged = sealed;
    damaged[static_cast<std::size_t>(i)] ^= 0x01;
    WriteFile(path, damaged);
    ASSERT_EQ(frame::VerifySeal(path.c_str()), counts ? 15 : 0) << "byte " << i;
  }
  // Stripped: other headers, every section moved by one amount, no
  // debugging section. A summed section moved apart from the others is damage.
  struct Case {
    long head, moved;  // moved: the section that starts 16 bytes later, with all after it
    int verdict;
  } cases[] = {{1024, -1, 0}, {256, -1, 0}, {1024, 0, 0}, {1024, 1, 15}, {1024, 2, 15}};
  for (const Case& k : cases) {
    std::string stripped = SmallPe(k.head, false, k.moved);
    std::size_t seal_at = stripped.find(std::string("KARVELO\0", 8)) + 8;
    stripped.replace(seal_at, 16, seal);
    WriteFile(path, stripped);
    EXPECT_EQ(frame::VerifySeal(path.c_str()), k.verdict) << k.head << " " << k.moved;
  }
}

TEST(SelfCheck, FilesThatCannotBeReadOrHoldNoSeal) {
  TempDir dir;
  const std::string path = dir.path + "/prog";
  Made no_seal = SmallExecutable(kShapes[0]);
  no_seal.bytes[static_cast<std::size_t>(64 + 2 * 56 + 8)] = 0x57;  // another note type
  struct Case {
    const char* name;
    std::string bytes;  // written to prog; "-" leaves prog missing
    int verify, seal;
  };
  const Case cases[] = {
      {"missing", "-", 14, -1},
      {"a script", "#!/bin/sh\nexit 0\n", 15, -1},
      {"empty", "", 15, -1},
      {"no seal note", no_seal.bytes, 15, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.bytes == "-") {
      std::remove(path.c_str());
    } else {
      WriteFile(path, c.bytes);
    }
    EXPECT_EQ(frame::VerifySeal(path.c_str()), c.verify);
    EXPECT_EQ(frame::SealFile(path.c_str()), c.seal);
  }
  EXPECT_EQ(frame::VerifySeal(dir.path.c_str()), 14) << "a directory";
}

TEST(SelfCheck, WordSumIsTheSameInPiecesAndZeroFillsTheLastWord) {
  std::string data;
  for (int i = 0; i < 1000; ++i) data += static_cast<char>(i * 31 + 5);
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  frame::SealSum whole;
  frame::AddWords(&whole, bytes, data.size());
  frame::SealSum pieces;
  frame::AddWords(&pieces, bytes, 64);
  frame::AddWords(&pieces, bytes + 64, 800);
  frame::AddWords(&pieces, bytes + 864, data.size() - 864);
  EXPECT_EQ(pieces.low, whole.low);
  EXPECT_EQ(pieces.high, whole.high);

  const unsigned char short_word[3] = {1, 2, 3};
  const unsigned char filled[8] = {1, 2, 3, 0, 0, 0, 0, 0};
  frame::SealSum a, b;
  frame::AddWords(&a, short_word, 3);
  frame::AddWords(&b, filled, 8);
  EXPECT_EQ(a.low, 0x030201u);
  EXPECT_EQ(a.low, b.low);
  EXPECT_EQ(a.high, b.high);
}

}  // namespace
