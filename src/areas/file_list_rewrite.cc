// RewriteLists: writes the source list without the file's description block to
// TempFile1 and the target list with the block at the insertion point to
// TempFile2, copying through the work buffer. The real lists are only read;
// every temporary file is flushed to disk and its close checked, and the size
// and checksum of what was written are kept for the journal, taken from the
// work buffer as each piece is written. The unchanged ranges go in pieces of
// the whole buffer that end on its size in the temporary file: after the
// block, one shorter piece brings the writes back onto whole pages.
#include "areas/file_list_rewrite.h"

#include <cstring>
#include <memory>
#include <new>

#include "areas/checksum.h"
#include "frame/catalogue.h"
#include "frame/config.h"
#include "frame/dos.h"
#include "frame/log.h"

namespace areas {

namespace {

constexpr long kWindow = static_cast<long>(kWorkBuffer);  // the bytes held to cut the block
constexpr long kPiece = static_cast<long>(kWorkBytes);    // the longest piece of a copy

// One list being copied into its temporary file.
struct Copy {
  const char* list_path;
  const char* temp_path;
  unsigned char* work;  // the work buffer the copy passes through
  frame::DosFile list;
  frame::DosFile temp;
  long length = 0;  // of the list, taken at open
  int which = 0;    // 0 for TempFile1, 1 for TempFile2
  Sum sum;          // of every byte written, for the journal
  int last = -1;    // the list byte read last, -1 before the first
};

long Smaller(long a, long b) { return a < b ? a : b; }

// Reads exactly n list bytes into the work buffer at pos. Logs a failure.
bool ReadList(Copy& c, std::size_t pos, long n) {
  if (n == 0) return true;
  if (frame::DosRead(c.list, c.work + pos, static_cast<std::size_t>(n)) == n) {
    c.last = c.work[pos + static_cast<std::size_t>(n) - 1];
    return true;
  }
  frame::LogError(frame::Msg(frame::kMsgCannotRead), c.list_path);
  return false;
}

// Writes n bytes of the work buffer from its start. Logs a failure.
bool WriteTemp(Copy& c, long n) {
  if (n == 0) return true;
  if (frame::DosWrite(c.temp, c.work, static_cast<std::size_t>(n)) == n) {
    SumUpdate(&c.sum, c.work, static_cast<std::size_t>(n));
    return true;
  }
  frame::LogError(frame::Msg(frame::kMsgNoTemp), c.temp_path);
  return false;
}

// Copies the next n list bytes into the temporary file, in pieces that end
// where the temporary file reaches a multiple of the piece size.
bool CopyThrough(Copy& c, long n) {
  while (n > 0) {
    long room = kPiece - static_cast<long>(c.sum.total % static_cast<std::uint64_t>(kPiece));
    long piece = Smaller(n, room);
    if (!ReadList(c, 0, piece) || !WriteTemp(c, piece)) return false;
    n -= piece;
  }
  return true;
}

// Opens the list with its sharing mode, locks it over its length and opens
// the temporary file emptied. Logs a failure.
bool OpenCopy(Copy& c, int share) {
  if (frame::DosOpen(c.list_path, frame::kRead, frame::kBinary, share, &c.list) != 0) {
    frame::LogError(frame::Msg(frame::kMsgCannotRead), c.list_path);
    return false;
  }
  c.length = frame::DosLength(c.list);
  if (c.length < 0) {
    frame::LogError(frame::Msg(frame::kMsgCannotRead), c.list_path);
    return false;
  }
  frame::DosLock(c.list, 0, c.length);  // a busy lock does not stop the copy
  if (frame::DosOpen(c.temp_path, frame::kWrite, frame::kBinary | frame::kCreate | frame::kTruncate,
                     frame::kShareCompat, &c.temp) != 0) {
    frame::LogError(frame::Msg(frame::kMsgNoTemp), c.temp_path);
    return false;
  }
  return true;
}

// Flushes and closes the temporary file, then closes the list, and notes its
// size and checksum. The lists are replaced by these files, so their data
// must be on the disk.
bool FinishCopy(Copy& c, RewrittenLists* out) {
  bool ok = frame::DosSync(c.temp) == 0;
  ok = frame::DosClose(c.temp) == 0 && ok;
  frame::DosClose(c.list);
  if (!ok) frame::LogError(frame::Msg(frame::kMsgNoTemp), c.temp_path);
  out->new_list_size[c.which] = static_cast<std::int64_t>(c.sum.total);
  out->new_list_sum[c.which] = SumValue(c.sum);
  return ok;
}

// True when the held bytes begin with the entry line of name: the name,
// then a space, tab, line end or the end of the list.
bool EntryNamedAt(const unsigned char* work, long held, const char* name) {
  long n = static_cast<long>(std::strlen(name));
  if (n == 0 || held < n || std::memcmp(work, name, static_cast<std::size_t>(n)) != 0) return false;
  if (held == n) return true;
  unsigned char next = work[n];
  return next == ' ' || next == '\t' || next == '\r' || next == '\n';
}

// The source list without the block; obtains the block buffer, fills it and
// sets out->block_length.
bool RewriteSource(const char* list_path, const char* file_name, std::uint32_t source_offset, unsigned char* work,
                   std::unique_ptr<unsigned char[]>& block, RewrittenLists* out) {
  Copy c{list_path, frame::g_config.TempFile1, work, {}, {}, 0, 0, {}};
  if (!OpenCopy(c, frame::kShareDenyWrite)) return false;
  block.reset(new (std::nothrow) unsigned char[kBlockBuffer]);
  if (!block) {
    frame::LogError(frame::Msg(frame::kMsgNoBlockBuffer));
    return false;
  }
  long start = static_cast<long>(source_offset);
  if (start >= c.length) {  // the list holds no entry there any more
    frame::LogError(frame::Msg(frame::kMsgCannotRead), c.list_path);
    return false;
  }
  if (!CopyThrough(c, start)) return false;
  bool line_start = start == 0 || c.last == '\n';

  long held = Smaller(kWindow, c.length - start);
  if (!ReadList(c, 0, held)) return false;
  // The board may have rewritten the list since it was searched: cut only
  // the file's own entry, never another file's description.
  if (!line_start || !EntryNamedAt(work, held, file_name)) {
    frame::LogError(frame::Msg(frame::kMsgCannotRead), c.list_path);
    return false;
  }
  long block_length = BlockLength(work, held);
  if (block_length == 0) {
    frame::LogError(frame::Msg(frame::kMsgBlockTooLong), file_name);
    return false;
  }
  std::memcpy(block.get(), work, static_cast<std::size_t>(block_length));
  out->block_length = static_cast<std::uint16_t>(block_length);

  long rest_held = held - block_length;
  std::memmove(work, work + block_length, static_cast<std::size_t>(rest_held));
  if (!WriteTemp(c, rest_held)) return false;
  if (!CopyThrough(c, c.length - start - held)) return false;
  return FinishCopy(c, out);
}

// The target list with the block of out->block_length bytes inserted at insert_offset.
bool RewriteTarget(const char* list_path, std::uint32_t insert_offset, unsigned char* work, const unsigned char* block,
                   RewrittenLists* out) {
  Copy c{list_path, frame::g_config.TempFile2, work, {}, {}, 0, 1, {}};
  if (!OpenCopy(c, frame::kShareCompat)) return false;
  long insert = static_cast<long>(insert_offset);
  long rest = c.length - insert;
  if (rest < 0) {  // the list is shorter than the insertion point says
    frame::LogError(frame::Msg(frame::kMsgCannotRead), c.list_path);
    return false;
  }
  if (!CopyThrough(c, insert)) return false;
  // Likewise the block goes only at a line start (or at the very end).
  if (insert > 0 && insert < c.length && c.last != '\n') {
    frame::LogError(frame::Msg(frame::kMsgCannotRead), c.list_path);
    return false;
  }

  // A block never runs into a neighbouring line: after a last line without
  // a line end, and before the rest of the list when the block itself was the
  // unended last line of its list, a CR LF is put between them (else the
  // neighbour's entry would no longer start a line, and drop out of the list).
  bool end_unended = insert > 0 && insert == c.length && c.last != '\n';
  long length = out->block_length;
  bool block_unended = length > 0 && block[length - 1] != '\n' && rest > 0;
  long block_length = 0;
  auto put = [&](const void* bytes, long n) {
    std::memcpy(work + block_length, bytes, static_cast<std::size_t>(n));
    block_length += n;
  };
  if (end_unended) put("\r\n", 2);
  put(block, length);
  if (block_unended) put("\r\n", 2);
  // The block and the start of the rest, up to where the pieces are whole again.
  long room = kPiece - static_cast<long>((c.sum.total + static_cast<std::uint64_t>(block_length)) %
                                         static_cast<std::uint64_t>(kPiece));
  long first = room <= kPiece - block_length ? Smaller(rest, room) : 0;
  if (!ReadList(c, static_cast<std::size_t>(block_length), first)) return false;
  if (!WriteTemp(c, block_length + first)) return false;
  if (!CopyThrough(c, rest - first)) return false;
  return FinishCopy(c, out);
}

}  // namespace

long BlockLength(const unsigned char* work, long held) {
  long scan = Smaller(held, kBlockLimit);
  for (long i = 0; i < scan; ++i) {
    if (work[i] != '\n') continue;
    if (i + 1 >= held || work[i + 1] != ' ') return i + 1;
  }
  return held <= kBlockLimit ? held : 0;
}

std::int16_t RewriteLists(const MovePaths& paths, const char* file_name, ListOffsets offsets, unsigned char* work,
                          RewrittenLists* out) {
  std::unique_ptr<unsigned char[]> block;
  if (!RewriteSource(paths.source_list, file_name, offsets.source_offset, work, block, out)) return -1;
  if (!RewriteTarget(paths.target_list, offsets.insert_offset, work, block.get(), out)) return -1;
  return 0;
}

}  // namespace areas
