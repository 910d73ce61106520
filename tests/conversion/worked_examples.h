// The worked examples of the two commands, run by the tests of each
// platform on its real boxes.  Texts are code page 936 bytes.
#pragma once

#include <string>

namespace quorbel::testing {

struct ConvertExample {
  const char* name;
  std::string text;
  std::string listing;
};

inline const ConvertExample kConvertExamples[] = {
    {"abc", "abc", "61 62 63 "},
    {"two lines", "a\r\nb", "61 0D 0A 62 "},
    {"double-byte character", "\xD6\xD0", "D6 D0 "},
    {"Hi 5", "Hi 5", "48 69 20 35 "},
    {"one space", " ", "20 "},
    {"one tab", "\t", "09 "},
};

struct ReverseExample {
  const char* name;
  std::string listing;
  std::string text;
};

inline const ReverseExample kReverseExamples[] = {
    {"written by convert", "61 62 63 ", "abc"},
    {"no trailing space", "61 62 63", "abc"},
    {"lower-case letter counts 0", "7a 7A", "pz"},
    {"one character doubled", "5", "U"},
    {"middle ignored", "414 42", "DB"},
    {"two spaces end the text", "41  42", "A"},
    {"leading space empties the text", " 41 42", ""},
    {"zero byte ends the text", "41 00 42", "A"},
    {"two trailing spaces", "61 62 63  ", "abc"},
    {"lines without spaces are one piece", "41\r\n42\r\n43", "C"},
    {"piece across a line break", "41 42\r\n43 44", "ACD"},
    {"one space", " ", ""},
    {"not digits", "zz", ""},
    {"double-byte character", "D6 D0 ", "\xD6\xD0"},
};

}  // namespace quorbel::testing
