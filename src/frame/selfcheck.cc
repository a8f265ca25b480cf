// The executable's self-check: the layout of an executable file (which byte
// ranges the loader maps, where the seal is), the word-at-a-time sum, and the
// sealing and checking of a file. Stripping rewrites the section table and
// drops symbols and debugging data, none of which the loader maps; the loaded
// segments, and the seal note among them, come through unchanged.
#include "frame/selfcheck.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "frame/dos.h"

namespace frame {

namespace {

// Bytes read at a time while the sum is computed (a multiple of 8).
constexpr std::size_t kChunk = 65536;

std::uint64_t Little64(const unsigned char* in) {
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | in[i];
  return value;
}

void AddWord(SealSum* sum, std::uint64_t word) {
  sum->low += word;
  sum->high += sum->low;
}

// ---------------------------------------------------------------- layout

// Notes a range of the file as needed in the head. Returns false when the
// head already holds it; otherwise sets the status to return.
bool BeyondHead(std::uint64_t end, std::size_t head_size, long file_size, ExeLayout* layout,
                int* status) {
  if (end <= head_size) return false;
  if (end > static_cast<std::uint64_t>(file_size) || end > kMaxHead) {
    *status = kLayoutDamaged;
  } else {
    layout->head_needed = static_cast<std::size_t>(end);
    *status = kLayoutShortHead;
  }
  return true;
}

// Removes [from, to) from the ranges, splitting the one that holds it.
bool CutOut(ExeLayout* layout, long from, long to) {
  for (int i = 0; i < layout->count; ++i) {
    FileRange r = layout->ranges[i];
    long end = r.offset + r.length;
    if (to <= r.offset || from >= end) continue;
    FileRange before = {r.offset, from > r.offset ? from - r.offset : 0};
    FileRange after = {to, to < end ? end - to : 0};
    if (before.length > 0 && after.length > 0) {
      if (layout->count == kMaxSummedRanges) return false;
      for (int j = layout->count; j > i + 1; --j) layout->ranges[j] = layout->ranges[j - 1];
      ++layout->count;
      layout->ranges[i] = before;
      layout->ranges[i + 1] = after;
      ++i;
    } else if (before.length > 0 || after.length > 0) {
      layout->ranges[i] = before.length > 0 ? before : after;
    } else {
      for (int j = i; j + 1 < layout->count; ++j) layout->ranges[j] = layout->ranges[j + 1];
      --layout->count;
      --i;
    }
  }
  return true;
}

// Adds a loaded range in file order, merged with the ranges it touches.
bool AddLoaded(ExeLayout* layout, long offset, long length) {
  int i = 0;
  while (i < layout->count && layout->ranges[i].offset + layout->ranges[i].length < offset) ++i;
  long end = offset + length;
  int last = i;
  while (last < layout->count && layout->ranges[last].offset <= end) {
    if (layout->ranges[last].offset < offset) offset = layout->ranges[last].offset;
    long last_end = layout->ranges[last].offset + layout->ranges[last].length;
    if (last_end > end) end = last_end;
    ++last;
  }
  int removed = last - i;
  if (removed == 0) {
    if (layout->count == kMaxSummedRanges) return false;
    for (int j = layout->count; j > i; --j) layout->ranges[j] = layout->ranges[j - 1];
    ++layout->count;
  } else {
    for (int j = i + 1; j + removed - 1 < layout->count; ++j) {
      layout->ranges[j] = layout->ranges[j + removed - 1];
    }
    layout->count -= removed - 1;
  }
  layout->ranges[i] = {offset, end - offset};
  return true;
}

// The fields of an ELF file's header and program headers, for one class.
struct ElfShape {
  bool wide;              // ELFCLASS64
  bool big;               // big-endian data
  std::size_t header;     // size of the file header
  std::size_t phoff;      // offset of e_phoff
  std::size_t shoff;      // offset of e_shoff
  std::size_t phentsize;  // offset of e_phentsize; e_phnum follows it
  std::size_t shnum;      // offset of e_shnum; e_shstrndx follows it
  std::size_t entry;      // size of one program header
};

constexpr ElfShape kElf32 = {false, false, 52, 0x1C, 0x20, 0x2A, 0x30, 32};
constexpr ElfShape kElf64 = {true, false, 64, 0x20, 0x28, 0x36, 0x3C, 56};

std::uint64_t Field(const ElfShape& shape, const unsigned char* p, int size) {
  std::uint64_t value = 0;
  for (int i = 0; i < size; ++i) {
    int at = shape.big ? i : size - 1 - i;
    value = (value << 8) | p[at];
  }
  return value;
}

// An address-sized field: 8 bytes in ELFCLASS64, 4 in ELFCLASS32.
std::uint64_t Word(const ElfShape& shape, const unsigned char* p) {
  return Field(shape, p, shape.wide ? 8 : 4);
}

// Finds the seal note in the notes of one PT_NOTE segment. Returns its
// description's file offset, or -1.
long FindSealNote(const ElfShape& shape, const unsigned char* head, std::uint64_t offset,
                  std::uint64_t size, std::uint64_t align) {
  std::uint64_t pad = align == 8 ? 8 : 4;
  std::uint64_t at = offset;
  std::uint64_t end = offset + size;
  while (at < end && end - at >= 12) {
    std::uint64_t name_size = Field(shape, head + at, 4);
    std::uint64_t desc_size = Field(shape, head + at + 4, 4);
    std::uint64_t type = Field(shape, head + at + 8, 4);
    std::uint64_t name_at = at + 12;
    std::uint64_t desc_at = name_at + (name_size + pad - 1) / pad * pad;
    std::uint64_t next = desc_at + (desc_size + pad - 1) / pad * pad;
    if (desc_at > end || desc_size > end - desc_at) return -1;
    if (name_size == sizeof kSealNoteName && type == kSealNoteType && desc_size == kSealSize &&
        std::memcmp(head + name_at, kSealNoteName, sizeof kSealNoteName) == 0) {
      return static_cast<long>(desc_at);
    }
    at = next;
  }
  return -1;
}

int ElfLayout(const unsigned char* head, std::size_t head_size, long file_size,
              ExeLayout* layout) {
  int status = kLayoutDamaged;
  if (BeyondHead(6, head_size, file_size, layout, &status)) return status;
  if (head[4] != 1 && head[4] != 2) return kLayoutDamaged;
  if (head[5] != 1 && head[5] != 2) return kLayoutDamaged;
  ElfShape shape = head[4] == 2 ? kElf64 : kElf32;
  shape.big = head[5] == 2;
  if (BeyondHead(shape.header, head_size, file_size, layout, &status)) return status;
  std::uint64_t phoff = Word(shape, head + shape.phoff);
  std::uint64_t phentsize = Field(shape, head + shape.phentsize, 2);
  std::uint64_t phnum = Field(shape, head + shape.phentsize + 2, 2);
  if (phentsize < shape.entry || phnum == 0) return kLayoutDamaged;
  if (phoff > static_cast<std::uint64_t>(file_size)) return kLayoutDamaged;
  if (BeyondHead(phoff + phentsize * phnum, head_size, file_size, layout, &status)) return status;

  // The loaded segments first, then the notes, which may lie past the head.
  const std::uint64_t size = static_cast<std::uint64_t>(file_size);
  for (int pass = 0; pass < 2; ++pass) {
    for (std::uint64_t i = 0; i < phnum; ++i) {
      const unsigned char* ph = head + phoff + i * phentsize;
      std::uint32_t type = static_cast<std::uint32_t>(Field(shape, ph, 4));
      const unsigned char* rest = ph + (shape.wide ? 8 : 4);  // p_offset onwards
      std::uint64_t offset = Word(shape, rest);
      std::size_t step = shape.wide ? 8 : 4;
      std::uint64_t filesz = Word(shape, rest + 3 * step);
      std::uint64_t align = Word(shape, rest + (shape.wide ? 5 : 6) * step);
      if (offset > size || filesz > size - offset) return kLayoutDamaged;
      if (pass == 0 && type == 1 && filesz > 0) {  // PT_LOAD
        if (!AddLoaded(layout, static_cast<long>(offset), static_cast<long>(filesz))) {
          return kLayoutDamaged;
        }
      } else if (pass == 1 && type == 4 && layout->seal_offset < 0) {  // PT_NOTE
        if (BeyondHead(offset + filesz, head_size, file_size, layout, &status)) return status;
        layout->seal_offset = FindSealNote(shape, head, offset, filesz, align);
      }
    }
  }
  if (layout->seal_offset < 0) return kLayoutDamaged;

  // The section table's place and count change when the file is stripped;
  // the seal holds the sum itself.
  long shoff = static_cast<long>(shape.shoff);
  long shnum = static_cast<long>(shape.shnum);
  if (!CutOut(layout, shoff, shoff + (shape.wide ? 8 : 4)) || !CutOut(layout, shnum, shnum + 4) ||
      !CutOut(layout, layout->seal_offset, layout->seal_offset + static_cast<long>(kSealSize))) {
    return kLayoutDamaged;
  }
  return layout->count > 0 ? kLayoutFound : kLayoutDamaged;
}

// ---------------------------------------------------------------- PE

// A Windows executable (PE32+, or PE32): the DOS header's e_lfanew leads to
// "PE\0\0", the COFF header and the optional header, then the section table.
// Summed is the raw data of every section that the image neither writes nor
// discards: code and read-only data. The loader's base relocations change
// the image in memory, not the file; stripping drops the symbols and the
// discardable debugging sections and rewrites the headers, which moves these
// sections all by one amount. The seal is the section kPeSealSection.
constexpr std::size_t kPeLfanew = 0x3C;
constexpr std::size_t kCoffHeader = 20;
constexpr std::size_t kPeSection = 40;
constexpr std::uint32_t kScnDiscardable = 0x02000000;
constexpr std::uint32_t kScnWrite = 0x80000000;

std::uint32_t PeField(const unsigned char* p, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | p[i];
  return value;
}

int PeLayout(const unsigned char* head, std::size_t head_size, long file_size, ExeLayout* layout) {
  int status = kLayoutDamaged;
  if (BeyondHead(kPeLfanew + 4, head_size, file_size, layout, &status)) return status;
  std::uint64_t pe = PeField(head + kPeLfanew, 4);
  if (BeyondHead(pe + 4 + kCoffHeader, head_size, file_size, layout, &status)) return status;
  if (std::memcmp(head + pe, "PE\0\0", 4) != 0) return kLayoutDamaged;
  const unsigned char* coff = head + pe + 4;
  std::uint64_t sections = PeField(coff + 2, 2);
  std::uint64_t table = pe + 4 + kCoffHeader + PeField(coff + 16, 2);
  if (sections == 0) return kLayoutDamaged;
  if (BeyondHead(table + sections * kPeSection, head_size, file_size, layout, &status)) return status;
  const std::uint64_t size = static_cast<std::uint64_t>(file_size);
  for (std::uint64_t i = 0; i < sections; ++i) {
    const unsigned char* section = head + table + i * kPeSection;
    std::uint64_t raw_size = PeField(section + 16, 4);
    std::uint64_t raw_at = PeField(section + 20, 4);
    std::uint32_t flags = PeField(section + 36, 4);
    if (raw_size == 0 || (flags & (kScnWrite | kScnDiscardable)) != 0) continue;
    if (raw_at > size || raw_size > size - raw_at) return kLayoutDamaged;
    if (!AddLoaded(layout, static_cast<long>(raw_at), static_cast<long>(raw_size))) return kLayoutDamaged;
    if (std::memcmp(section, kPeSealSection, sizeof kPeSealSection) == 0 && raw_size >= sizeof kPeSealMarker + kSealSize) {
      layout->seal_offset = static_cast<long>(raw_at + sizeof kPeSealMarker);
    }
  }
  if (layout->seal_offset < 0) return kLayoutDamaged;
  if (BeyondHead(static_cast<std::uint64_t>(layout->seal_offset) + kSealSize, head_size, file_size, layout,
                 &status)) {
    return status;
  }
  if (std::memcmp(head + layout->seal_offset - sizeof kPeSealMarker, kPeSealMarker, sizeof kPeSealMarker) != 0 ||
      !CutOut(layout, layout->seal_offset, layout->seal_offset + static_cast<long>(kSealSize))) {
    return kLayoutDamaged;
  }
  // Stripping shrinks the headers and moves every section by the same
  // amount: where the sections lie is summed from the first one.
  layout->origin = layout->ranges[0].offset;
  return layout->count > 0 ? kLayoutFound : kLayoutDamaged;
}

// ---------------------------------------------------------------- the file

// Reads n bytes at offset. Returns 0 or -1.
int ReadAt(DosFile& file, long offset, unsigned char* data, std::size_t n) {
  if (DosSeek(file, offset, SEEK_SET) != offset) return -1;
  return DosRead(file, data, n) == static_cast<long>(n) ? 0 : -1;
}

// Reads the head of the open file of the given length and finds its layout.
// Returns 0 with the seal's bytes in seal, 14 when the file cannot be read,
// 15 when it is not an executable with a seal.
int ReadLayout(DosFile& file, long length, ExeLayout* layout, unsigned char* seal) {
  std::size_t head_size = length < static_cast<long>(kFirstHead)
                              ? static_cast<std::size_t>(length) : kFirstHead;
  // The program headers, then the notes, may each ask for a longer head.
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::unique_ptr<unsigned char[]> head(new unsigned char[head_size]);
    if (ReadAt(file, 0, head.get(), head_size) != 0) return 14;
    *layout = ExeLayout{};
    int found = FindSummedRanges(head.get(), head_size, length, layout);
    if (found == kLayoutFound) {
      std::memcpy(seal, head.get() + layout->seal_offset, kSealSize);
      return 0;
    }
    if (found != kLayoutShortHead) return 15;
    head_size = layout->head_needed;
  }
  return 15;
}

// Sums the layout's ranges of the open file. Returns 0 or -1.
int SumFile(DosFile& file, const ExeLayout& layout, SealSum* sum) {
  std::unique_ptr<unsigned char[]> chunk(new unsigned char[kChunk]);
  for (int i = 0; i < layout.count; ++i) {
    const FileRange& r = layout.ranges[i];
    if (DosSeek(file, r.offset, SEEK_SET) != r.offset) return -1;
    for (long left = r.length; left > 0;) {
      std::size_t want = static_cast<std::size_t>(left) < kChunk ? static_cast<std::size_t>(left)
                                                                 : kChunk;
      if (DosRead(file, chunk.get(), want) != static_cast<long>(want)) return -1;
      AddWords(sum, chunk.get(), want);
      left -= static_cast<long>(want);
    }
    // Where each range lies is part of what is summed.
    AddWord(sum, static_cast<std::uint64_t>(r.offset - layout.origin));
    AddWord(sum, static_cast<std::uint64_t>(r.length));
  }
  return 0;
}

void PutSeal(const SealSum& sum, unsigned char* seal) {
  for (int i = 0; i < 8; ++i) {
    seal[i] = static_cast<unsigned char>(sum.low >> (8 * i));
    seal[8 + i] = static_cast<unsigned char>(sum.high >> (8 * i));
  }
}

}  // namespace

int FindSummedRanges(const unsigned char* head, std::size_t head_size, long file_size,
                     ExeLayout* layout) {
  *layout = ExeLayout{};
  if (file_size < 0 || head_size > static_cast<std::uint64_t>(file_size)) return kLayoutDamaged;
  if (head_size >= 4 && std::memcmp(head, "\x7F" "ELF", 4) == 0) {
    return ElfLayout(head, head_size, file_size, layout);
  }
  if (head_size >= 2 && head[0] == 'M' && head[1] == 'Z') return PeLayout(head, head_size, file_size, layout);
  if (head_size < 4 && static_cast<long>(head_size) < file_size) {
    layout->head_needed = 4;
    return kLayoutShortHead;
  }
  return kLayoutDamaged;
}

void AddWords(SealSum* sum, const unsigned char* data, std::size_t n) {
  SealSum s = *sum;  // kept in registers through the loop
  std::size_t whole = n & ~static_cast<std::size_t>(7);
  for (std::size_t i = 0; i < whole; i += 8) AddWord(&s, Little64(data + i));
  if (whole < n) {
    unsigned char last[8] = {};
    std::memcpy(last, data + whole, n - whole);
    AddWord(&s, Little64(last));
  }
  *sum = s;
}

int SealFile(const char* host_path) {
  DosFile file;
  if (DosOpen(host_path, kReadWrite, kBinary, kShareExclusive, &file) != 0) return -1;
  long length = DosLength(file);
  if (length < 0) return -1;
  ExeLayout layout;
  unsigned char seal[kSealSize];
  if (ReadLayout(file, length, &layout, seal) != 0) return -1;
  SealSum sum;
  if (SumFile(file, layout, &sum) != 0) return -1;
  PutSeal(sum, seal);
  if (DosSeek(file, layout.seal_offset, SEEK_SET) != layout.seal_offset) return -1;
  if (DosWrite(file, seal, kSealSize) != static_cast<long>(kSealSize)) return -1;
  if (DosSync(file) != 0) return -1;
  return DosClose(file);
}

int VerifySeal(const char* host_path) {
  DosFile file;
  if (DosOpen(host_path, kRead, kBinary, kShareCompat, &file) != 0) return 14;
  long length = DosLength(file);
  if (length < 0) return 14;
  ExeLayout layout;
  unsigned char stored[kSealSize];
  int found = ReadLayout(file, length, &layout, stored);
  if (found != 0) return found;
  static const unsigned char kUnsealed[kSealSize] = {};
  if (std::memcmp(stored, kUnsealed, kSealSize) == 0) return 15;
  SealSum sum;
  if (SumFile(file, layout, &sum) != 0) return 14;
  unsigned char computed[kSealSize];
  PutSeal(sum, computed);
  return std::memcmp(stored, computed, kSealSize) == 0 ? 0 : 15;
}

}  // namespace frame
