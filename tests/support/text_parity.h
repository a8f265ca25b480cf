// The argument parity of a bilingual text table: the English and French
// forms of each text must take the same arguments in the same order, since
// both are formatted with one argument list (a conversion out of step reads
// the wrong argument, or past the last one).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace karvelo_test {

// The arguments that a format takes, in order: each conversion with its
// length modifier ("s", "d", "ld", "lu", "c"), and "*" for a width or
// precision given as an argument. Flags and fixed widths or precisions take
// none ("%12s" is "s"); "%%" is none.
std::vector<std::string> FormatArguments(const char* format);

// One text of a table in both languages.
struct TextPair {
  const char* english;
  const char* french;
};

// The ids from 0 to count - 1 whose two forms take different arguments.
std::vector<int> ArgumentMismatches(int count, const std::function<TextPair(int id)>& text_of);

// The mismatches of a table, one line per id ("12: English s d, French d s"),
// for a failure message; "" when there is none.
std::string DescribeMismatches(int count, const std::function<TextPair(int id)>& text_of);

}  // namespace karvelo_test
