/*
 * Sorts a code point into its part of code page 936, and decodes UTF-8 into code points with their
 * byte offsets. CodesOf takes the code from FileCode and tells the classes apart by its tests in
 * order, with InGb2312 deciding between GB2312 and GBK. Utf8Characters keeps an unfinished
 * sequence in its fields between Decode calls, so a character may be cut anywhere; Finish comes
 * after the last part.
 */
#include "conversion/char_codes.h"

#include "conversion/cp936.h"

namespace quorbel::cp936 {

const char* CharClassName(CharClass char_class) {
  switch (char_class) {
    case CharClass::kAscii: return "ASCII";
    case CharClass::kGb2312: return "GB2312";
    case CharClass::kGbk: return "GBK";
    case CharClass::kUserDefined: return "user-defined";
    case CharClass::kWindowsSingle: return "Windows single byte";
    case CharClass::kNotInCodePage: break;
  }
  return "not in code page 936";
}

bool InGb2312(int row, int cell) {
  // GB2312's assigned cells, row by row: symbols in rows 1-9, the
  // characters of level 1 in rows 16-55 (row 55 ends at cell 89) and of
  // level 2 in rows 56-87.
  struct Span {
    int row, first, last;
  };
  static constexpr Span kSpans[] = {
      {1, 1, 94},  {2, 17, 66}, {2, 69, 78}, {2, 81, 92}, {3, 1, 94},  {4, 1, 83},  {5, 1, 86},  {6, 1, 24},
      {6, 33, 56}, {7, 1, 33},  {7, 49, 81}, {8, 1, 26},  {8, 37, 73}, {9, 4, 79},  {55, 1, 89},
  };
  // Checked first, since the full rows below are accepted by row alone.
  if (cell < 1 || cell > 94) return false;
  if ((row >= 16 && row <= 54) || (row >= 56 && row <= 87)) return true;
  for (const Span& span : kSpans) {
    if (span.row == row && cell >= span.first && cell <= span.last) return true;
  }
  return false;
}

CharCodes CodesOf(char32_t ch) {
  if (ch < 0x80) return {CharClass::kAscii, static_cast<std::uint16_t>(ch), -1};
  const std::uint16_t code = FileCode(ch);
  // A real "?" has already returned as ASCII, so here it can only mean that there is no code.
  if (code == '?') return {CharClass::kNotInCodePage, code, -1};
  if (code < 0x100) return {CharClass::kWindowsSingle, code, -1};
  // Comes after the single-byte test, so that U+F8F5, code FF, is not counted as user-defined.
  if (ch >= 0xE000 && ch <= 0xF8FF) return {CharClass::kUserDefined, code, -1};
  const int lead = code >> 8, trail = code & 0xFF;
  if (lead >= 0xA1 && lead <= 0xF7 && trail >= 0xA1 && trail <= 0xFE && InGb2312(lead - 0xA0, trail - 0xA0)) {
    // 中 is D6D0: row 0xD6 - 0xA0 = 54, cell 0xD0 - 0xA0 = 48, giving 5448.
    return {CharClass::kGb2312, code, (lead - 0xA0) * 100 + (trail - 0xA0)};
  }
  return {CharClass::kGbk, code, -1};
}

}  // namespace quorbel::cp936

namespace quorbel::cp936 {

std::size_t Utf8Characters::Decode(std::string_view part, char32_t* chars, std::uint64_t* offsets) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < part.size() && ok_; ++i) {
    const auto b = static_cast<std::uint8_t>(part[i]);
    const std::uint64_t at = offset_ + i;
    if (needed_ > 0) {
      if (b < low_ || b > high_) {
        ok_ = false;
        // The offset of the lead byte, which may lie in an earlier part.
        error_offset_ = start_;
        break;
      }
      value_ = value_ << 6 | (b & 0x3F);
      // A lead byte narrows the range for the second byte only; the full range must be back before
      // the next byte or lead.
      low_ = 0x80;
      high_ = 0xBF;
      if (--needed_ == 0) {
        chars[n] = value_;
        offsets[n++] = start_;
      }
      continue;
    }
    start_ = at;
    if (b < 0x80) {
      chars[n] = b;
      offsets[n++] = at;
    } else if (b >= 0xC2 && b <= 0xDF) {
      value_ = b & 0x1F;
      needed_ = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      value_ = b & 0x0F;
      needed_ = 2;
      if (b == 0xE0) low_ = 0xA0;   // below: overlong
      if (b == 0xED) high_ = 0x9F;  // above: surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      value_ = b & 0x07;
      needed_ = 3;
      if (b == 0xF0) low_ = 0x90;   // below: overlong
      if (b == 0xF4) high_ = 0x8F;  // above: past U+10FFFF
    } else {
      ok_ = false;
      error_offset_ = at;
    }
  }
  offset_ += part.size();
  return n;
}

bool Utf8Characters::Finish() {
  if (ok_ && needed_ > 0) {
    ok_ = false;
    error_offset_ = start_;
  }
  return ok_;
}

}  // namespace quorbel::cp936
