// The two scans over a file list, FindEntry and FindInsertPoint. A list passes
// through the work buffer in windows of 64,900 new bytes that keep the last 100
// bytes of the window before, so that a name across a window border is seen
// whole; bytes past the end of the list read as zero.
#include "areas/file_list_search.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "areas/move_request.h"
#include "frame/catalogue.h"
#include "frame/dos.h"
#include "frame/log.h"

namespace areas {

namespace {

constexpr long kWindow = static_cast<long>(kWorkBuffer);  // bytes of one window
constexpr std::size_t kNameField = 12;  // bytes of an entry line compared for order

// What a scan of one window decided.
enum ScanResult : int {
  kGoOn = 0,   // nothing decided: the next window follows
  kFound = 1,  // the scan stopped with its offset set
};

// The open list and where the windows stand in it.
struct ListWindows {
  unsigned char* work = nullptr;  // the work buffer the windows pass through
  frame::DosFile file;
  long length = 0;      // length of the list, taken at open
  long consumed = 0;    // list bytes read so far
  long window = 0;      // number d of the window in the buffer
  std::size_t valid = 0;  // buffer positions that hold list bytes
};

// Reads want bytes into the buffer at pos and clears the positions after them.
// Fewer bytes than the length promised is a failure.
bool Fill(ListWindows& w, std::size_t pos, long want) {
  unsigned char* work = w.work;
  long n = want > 0 ? frame::DosRead(w.file, work + pos, static_cast<std::size_t>(want)) : 0;
  if (n != want) return false;
  w.consumed += n;
  w.valid = pos + static_cast<std::size_t>(n);
  std::memset(work + w.valid, 0, kWorkBuffer - w.valid);
  return true;
}

long Smaller(long a, long b) { return a < b ? a : b; }

// Opens the list and reads window 0. Returns 0, or -1 (logged).
int OpenWindows(const char* list_path, ListWindows& w) {
  if (frame::DosOpen(list_path, frame::kRead, frame::kBinary, frame::kShareDenyNone, &w.file) != 0) {
    frame::LogError(frame::Msg(frame::kMsgCannotRead), list_path);
    return -1;
  }
  w.length = frame::DosLength(w.file);
  if (w.length < 0 || !Fill(w, 0, Smaller(kWindow, w.length))) {
    frame::LogError(frame::Msg(frame::kMsgCannotRead), list_path);
    return -1;
  }
  return 0;
}

// Moves on to the next window. Returns 1 when there is one to scan, 0 when the
// list is exhausted, -1 on a failed read (logged). When the list has ended but
// the last window held list bytes whose line feeds were not examined yet
// (positions 64,915 on), one more window with the last 100 bytes is scanned.
int NextWindow(const char* list_path, ListWindows& w) {
  long want = Smaller(kWindowStep, w.length - w.consumed);
  bool unexamined = w.valid > static_cast<std::size_t>(kExaminedLineFeeds);
  if (want == 0 && !unexamined) return 0;
  unsigned char* work = w.work;
  std::size_t kept = w.valid > static_cast<std::size_t>(kWindowStep) ? w.valid - kWindowStep : 0;
  std::memmove(work, work + kWindowStep, kWindowKeep);
  std::memset(work + kept, 0, kWindowKeep - kept);
  if (!Fill(w, kWindowKeep, want)) {
    frame::LogError(frame::Msg(frame::kMsgCannotRead), list_path);
    return -1;
  }
  if (want == 0) w.valid = kept;
  ++w.window;
  return 1;
}

// The line feeds examined in a window: positions 0 to 64,914 that hold list bytes.
std::size_t ExaminedEnd(const ListWindows& w) {
  return w.valid < static_cast<std::size_t>(kExaminedLineFeeds) ? w.valid
                                                                 : static_cast<std::size_t>(kExaminedLineFeeds);
}

// The position after the next examined line feed at or after from, 0 when
// the window holds no more (a line starts at least one byte into the buffer).
// Lines are short: sixteen bytes are looked at in one step, inline, where a
// call per line would cost more than the search itself. A step may read up to
// 15 bytes past the examined ones, all within the window.
std::size_t NextLineStart(const ListWindows& w, std::size_t from) {
  const unsigned char* work = w.work;
  const std::size_t end = ExaminedEnd(w);
  if (from >= end) return 0;
#if defined(__SSE2__)
  static_assert(kExaminedLineFeeds + 15 <= kWorkBuffer, "a step reads only the window's bytes");
  const __m128i lf = _mm_set1_epi8('\n');
  for (std::size_t at = from; at < end; at += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(work + at));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)));
    if (mask == 0) continue;
    std::size_t found = at + static_cast<std::size_t>(std::countr_zero(mask));
    return found < end ? found + 1 : 0;
  }
  return 0;
#else
  const void* lf = std::memchr(work + from, '\n', end - from);
  if (!lf) return 0;
  return static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - work) + 1;
#endif
}

std::uint32_t ListOffset(const ListWindows& w, std::size_t start) {
  return static_cast<std::uint32_t>(w.window * kWindowStep + static_cast<long>(start));
}

// True when the entry line at start names the file: the name, then a space, a
// tab, a line end or the end of the list.
bool NamesFile(const ListWindows& w, const unsigned char* work, std::size_t start,
               const char* name, std::size_t len) {
  if (std::memcmp(work + start, name, len) != 0) return false;
  std::size_t after = start + len;
  if (after >= w.valid) return true;
  unsigned char c = work[after];
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

ScanResult ScanForEntry(const ListWindows& w, const char* name, std::size_t len, std::uint32_t* offset) {
  const unsigned char* work = w.work;
  const unsigned char first = static_cast<unsigned char>(name[0]);
  for (std::size_t start = NextLineStart(w, 0); start != 0; start = NextLineStart(w, start)) {
    if (work[start] == first && NamesFile(w, work, start, name, len)) {
      *offset = ListOffset(w, start);
      return kFound;
    }
  }
  return kGoOn;
}

bool IsWhitespace(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Order of a line's name field (its first 12 bytes, up to a zero byte) against
// the name, as strings of unsigned bytes: -1 before, 0 equal, +1 after.
int CompareField(const unsigned char* field, const char* name) {
  for (std::size_t i = 0; i < kNameField; ++i) {
    unsigned char a = field[i];
    unsigned char b = static_cast<unsigned char>(name[i]);
    if (a != b) return a < b ? -1 : 1;
    if (a == 0) return 0;
  }
  return name[kNameField] == '\0' ? 0 : -1;
}

ScanResult ScanForInsertPoint(const ListWindows& w, const char* name, int* previous, std::uint32_t* offset) {
  const unsigned char* work = w.work;
  for (std::size_t start = NextLineStart(w, 0); start != 0; start = NextLineStart(w, start)) {
    if (IsWhitespace(work[start])) continue;
    int result = CompareField(work + start, name);
    if (result + *previous == 0) {
      *offset = ListOffset(w, start);
      return kFound;
    }
    *previous = result;
    if (work[start + 13] == 0) {
      *offset = static_cast<std::uint32_t>(w.length);
      return kFound;
    }
  }
  return kGoOn;
}

}  // namespace

std::int16_t FindEntry(const char* list_path, const char* name, unsigned char* work, std::uint32_t* offset) {
  ListWindows w;
  w.work = work;
  if (OpenWindows(list_path, w) != 0) return -1;
  std::size_t len = std::strlen(name);
  if (len == 0) return 2;
  for (;;) {
    if (ScanForEntry(w, name, len, offset) == kFound) return 1;
    int next = NextWindow(list_path, w);
    if (next < 0) return -1;
    if (next == 0) return 2;
  }
}

std::int16_t FindInsertPoint(const char* list_path, const char* name, unsigned char* work, std::uint32_t* offset) {
  ListWindows w;
  w.work = work;
  if (OpenWindows(list_path, w) != 0) return -1;
  int previous = -1;
  for (;;) {
    if (ScanForInsertPoint(w, name, &previous, offset) == kFound) return 0;
    int next = NextWindow(list_path, w);
    if (next < 0) return -1;
    if (next == 0) {
      *offset = static_cast<std::uint32_t>(w.length);
      return 0;
    }
  }
}

bool SafeFileName(const char* name) {
  if (name[0] == '\0') return false;
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  return std::strpbrk(name, "\\/:") == nullptr;
}

}  // namespace areas
