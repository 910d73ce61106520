// The codes of one character, as quorbel-hex -t lists them: its code
// point, its bytes in code page 936 as a text file holds them, its row and
// cell in GB2312 (区位码) where it has them, and which part of the code
// page it is in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <cstddef>

namespace quorbel::cp936 {

enum class CharClass : std::uint8_t {
  kAscii,           // U+0000-U+007F, one byte, itself
  kGb2312,          // a two-byte code of GB2312's 7445 characters
  kGbk,             // a two-byte code GBK added beyond GB2312
  kUserDefined,     // a code of the user-defined areas (Windows: the Private Use Area)
  kWindowsSingle,   // Windows' single bytes above ASCII: 80 for the euro sign, FF for U+F8F5
  kNotInCodePage,   // none: a text file holds it as "?"
};

// "ASCII", "GB2312", "GBK", "user-defined", "Windows single byte",
// "not in code page 936".
const char* CharClassName(CharClass char_class);

struct CharCodes {
  CharClass char_class;
  std::uint16_t code;  // as FileCode gives it: below 0x100 one byte, else lead << 8 | trail
  int row_cell;        // GB2312: row * 100 + cell, both 1-94 (中: 5448); else -1
};

// The codes of `ch` (line breaks as themselves: the table is of
// characters, not of a file's lines).
// CodesOf(U'中') -> {kGb2312, 0xD6D0, 5448}; CodesOf(U'€') -> {kWindowsSingle, 0x80, -1};
// CodesOf(U'😀') -> {kNotInCodePage, '?', -1}.
CharCodes CodesOf(char32_t ch);

// Whether GB2312 has a character at row `row`, cell `cell` (1-94 each).
// (16, 1) -> true (啊); (10, 1) -> false (a user-defined row).
bool InGb2312(int row, int cell);

}  // namespace quorbel::cp936

namespace quorbel::cp936 {

// The characters of UTF-8 text, part by part, for the table: the same
// well-formed UTF-8 as Utf8ToCp936 takes (a byte-order mark is a character
// here).  Stops at the first invalid sequence.
class Utf8Characters {
 public:
  // Decodes the next part: every character it completes goes to
  // `chars`, with the offset of its first byte to `offsets` (room for
  // part.size() + 1 each).  Returns how many.
  std::size_t Decode(std::string_view part, char32_t* chars, std::uint64_t* offsets);
  // Ends the text; a sequence cut short by the end is invalid.
  bool Finish();
  bool ok() const { return ok_; }
  std::uint64_t ErrorOffset() const { return error_offset_; }

 private:
  std::uint64_t offset_ = 0;
  char32_t value_ = 0;
  int needed_ = 0;  // continuation bytes still to come
  std::uint8_t low_ = 0x80, high_ = 0xBF;  // the range of the next one
  std::uint64_t start_ = 0;
  bool ok_ = true;
  std::uint64_t error_offset_ = 0;
};

}  // namespace quorbel::cp936
