// The request line parser: the fields a line gives as "%s %d %d" would read
// them, bounded by the line's length and never cutting the first word.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "requests/process.h"

namespace {

// Runs the request line parser over a table of texts and expected fields, then over one text cut
// at two lengths. The parser returns how many fields it read, and that count decides what a row
// compares, so the zeros in the shorter rows are mere fillers.
struct LineCase {
  std::string line;
  int fields;
  std::string word;
  int origin;
  int target;
};

TEST(ParseRequestLine, FieldsAsTheyParse) {
  const std::string long_word(5000, 'W');
  const LineCase cases[] = {
      {"HB2.GIF 72 45", 3, "HB2.GIF", 72, 45},
      {"   file.zip 5 7 please", 3, "file.zip", 5, 7},
      {"FILE.ZIP\t5\t\t7", 3, "FILE.ZIP", 5, 7},
      {"FILE.ZIP -3 +4", 3, "FILE.ZIP", -3, 4},
      {"FILE.ZIP 5 7x", 3, "FILE.ZIP", 5, 7},
      {"FILE.ZIP 5", 2, "FILE.ZIP", 5, 0},
      {"FILE.ZIP 5 -", 2, "FILE.ZIP", 5, 0},
      {"FILE.ZIP", 1, "FILE.ZIP", 0, 0},
      {"FILE.ZIP five 7", 1, "FILE.ZIP", 0, 0},
      {"FILE.ZIP 40000 7", 1, "FILE.ZIP", 0, 0},  // no area number
      {"FILE.ZIP -32768 32767", 3, "FILE.ZIP", -32768, 32767},
      {"", 0, "", 0, 0},
      {"    ", 0, "", 0, 0},
      {long_word + " 1 2", 3, long_word, 1, 2},
  };
  for (const LineCase& c : cases) {
    requests::RequestLine fields;
    // The text goes in as a pointer and a length, and the length marks the end of the line.
    EXPECT_EQ(requests::ParseRequestLine(c.line.data(), c.line.size(), &fields), c.fields)
        << c.line.substr(0, 40);
    if (c.fields >= 1) {
      EXPECT_EQ(std::string(fields.word, fields.word_length), c.word) << c.line.substr(0, 40);
    }
    if (c.fields >= 2) {
      EXPECT_EQ(fields.origin, c.origin) << c.line;
    }
    if (c.fields >= 3) {
      EXPECT_EQ(fields.target, c.target) << c.line;
    }
  }
}

TEST(ParseRequestLine, StopsAtTheLineLength) {
  const char text[] = "A.ZIP 1 23";
  requests::RequestLine fields;
  // Length 8 ends on the space before the target, so two fields count. Length 9 lets in the 2 but
  // not the 3, and the target is 2 instead of 23.
  EXPECT_EQ(requests::ParseRequestLine(text, 8, &fields), 2);  // "A.ZIP 1 "
  EXPECT_EQ(requests::ParseRequestLine(text, 9, &fields), 3);  // "A.ZIP 1 2"
  EXPECT_EQ(fields.target, 2);
}

}  // namespace
