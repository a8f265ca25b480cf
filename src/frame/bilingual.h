// The one layout of every bilingual text table. A table lists its texts once,
// in a list header of lines KARVELO_TEXT(id, "english", "french"); its enum
// and its array of texts both include that list, each with its own
// KARVELO_TEXT, so that an id cannot drift away from its texts. Also the
// compile-time join that writes a limit into a constant text from the
// limit's own constant: KARVELO_JOIN("over ", frame::kDigits<kMax>, " bytes").
#pragma once

#include <array>
#include <cstddef>

namespace frame {

// One text in English and in French (code page 437 bytes).
struct BilingualText {
  const char* english;
  const char* french;
};

// A piece of a joined text: the bytes of a string literal with its terminator.
template <std::size_t N>
struct TextPiece {
  char bytes[N];
  static constexpr std::size_t kLength = N - 1;  // without the terminator

  constexpr TextPiece() : bytes{} {}
  constexpr TextPiece(const char (&text)[N]) : bytes{} {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = text[i];
  }
};

// The number of decimal digits of value.
constexpr std::size_t DigitCount(unsigned long long value) {
  std::size_t count = 1;
  for (; value >= 10; value /= 10) ++count;
  return count;
}

// The decimal digits of Value as a piece; with a Separator, grouped by
// thousands ("12,512" in English, "12 512" in French).
template <unsigned long long Value, char Separator = '\0'>
constexpr auto DigitsPiece() {
  constexpr std::size_t kCount = DigitCount(Value);
  constexpr std::size_t kLength = kCount + (Separator != '\0' ? (kCount - 1) / 3 : 0);
  TextPiece<kLength + 1> piece;
  unsigned long long rest = Value;
  std::size_t pos = kLength;
  for (std::size_t i = 0; i < kCount; ++i, rest /= 10) {
    if (Separator != '\0' && i > 0 && i % 3 == 0) piece.bytes[--pos] = Separator;
    piece.bytes[--pos] = static_cast<char>('0' + rest % 10);
  }
  return piece;
}

template <unsigned long long Value, char Separator = '\0'>
inline constexpr auto kDigits = DigitsPiece<Value, Separator>();

// The pieces one after the other, with one terminator.
template <TextPiece... Pieces>
constexpr auto JoinPieces() {
  std::array<char, (Pieces.kLength + ... + 0) + 1> text{};
  std::size_t pos = 0;
  auto append = [&text, &pos](const auto& piece) {
    for (std::size_t i = 0; i < piece.kLength; ++i) text[pos++] = piece.bytes[i];
  };
  (append(Pieces), ...);
  return text;
}

template <TextPiece... Pieces>
inline constexpr auto kJoined = JoinPieces<Pieces...>();

}  // namespace frame

// A constant text joined from string literals and frame::kDigits pieces, as
// a const char* to static storage.
#define KARVELO_JOIN(...) (::frame::kJoined<__VA_ARGS__>.data())
