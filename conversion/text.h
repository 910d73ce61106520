// Texts, byte sequences and lists, and the operations the commands compute
// with.
//
// A `Text` is a byte string in the process's ANSI code page (936 here): it
// holds no zero byte, and its length counts bytes, not characters.  An absent
// text and the empty text are one value: every operation takes a `TextView`,
// and a default-constructed view (no data at all) reads as the empty text.
//
// `Bytes` is a counted byte sequence that may hold zero bytes anywhere.
// Lists are numbered from 1 and grow one member at a time.
//
// Every operation is a pure function: it keeps no state, never changes its
// arguments, and has a defined result for every argument, so none reports an
// error.  Out-of-range positions read 0, counts below 0 act as 0, counts
// beyond a length act as that length.  Results are new values owned by the
// caller; their memory comes from the program heap (conversion/heap.h).
//
// Double-byte characters are recognised in one way, the double-byte rule
// (`TakesNextByte`), and only by `SplitText`, the listing reader
// (conversion/hex_listing.h) and the narrowing step of `NumericValue`.
// Everything else counts and cuts plain bytes and may split a two-byte
// character.
#pragma once

#include <cassert>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/heap.h"

namespace quorbel {

// The double-byte rule: a byte 0x80-0xFF followed by another byte begins a
// two-byte character and takes that byte with it, whatever it is (a space
// or a backslash as well); a byte 0x80-0xFF that ends the text stands
// alone.  TakesNextByte(0xD6) -> true, TakesNextByte(' ') -> false.
constexpr bool TakesNextByte(std::uint8_t byte) { return byte >= 0x80; }

using Text = std::basic_string<char, std::char_traits<char>, HeapAllocator<char>>;
using TextView = std::string_view;
using Bytes = std::vector<std::uint8_t, HeapAllocator<std::uint8_t>>;

// A list whose members are numbered from 1.
template <class T>
class List {
 public:
  void Append(T member) { members_.push_back(std::move(member)); }

  // The member at `position`, 1 to Count().  Callers stay in range.
  const T& At(std::int32_t position) const {
    assert(position >= 1 && position <= Count());
    return members_[static_cast<std::size_t>(position - 1)];
  }
  T& At(std::int32_t position) {
    assert(position >= 1 && position <= Count());
    return members_[static_cast<std::size_t>(position - 1)];
  }

  std::int32_t Count() const { return static_cast<std::int32_t>(members_.size()); }

  auto begin() const { return members_.begin(); }
  auto end() const { return members_.end(); }

 private:
  std::vector<T, HeapAllocator<T>> members_;
};

using TextList = List<Text>;

// The text's bytes, without a terminator.  TextToBytes("abc") -> 61 62 63;
// the empty text gives the empty Bytes.
Bytes TextToBytes(TextView text);

// The bytes before the first zero byte, as a text.  61 00 62 -> "a";
// 00 61 -> the empty text.  Bytes that do not form characters pass unchanged.
Text BytesToText(const Bytes& bytes);

// The number of bytes; 0 for the empty Bytes.
std::int32_t BytesLength(const Bytes& bytes);

// The byte at `position`, counting from 1, as an unsigned value 0-255.
// Positions outside 1..BytesLength read 0.  ByteAt({0xFF}, 1) -> 255.
std::uint8_t ByteAt(const Bytes& bytes, std::int32_t position);

// The unsigned value of a byte as a number.  NumericValue(0xC8) -> 200.
double NumericValue(std::uint8_t byte);

// The decimal number at the start of a text, after full-width forms are
// narrowed to ASCII (A3 B1 A3 B2, full-width "12", reads 12).  Leading white
// space is skipped; then an optional sign, digits with an optional fraction,
// and an optional exponent introduced by e, E, d or D.  Reading stops at the
// first byte that does not fit; a text without a leading number reads 0.
// " 12abc" -> 12, "1d2" -> 100, "A" -> 0, the empty text -> 0.
double NumericValue(TextView text);

// The integer part of `number`, rounded toward zero, as the low 32 bits of a
// 64-bit conversion.  2.7 -> 2, -2.7 -> -2.  Numbers outside the 64-bit range
// (and NaN) give the 64-bit "integer indefinite" value, whose low 32 bits
// are 0.
std::int32_t TruncateToInt(double number);

// The 32-bit pattern of `value` in uppercase hexadecimal, without leading
// zeros, sign or prefix (printf's "%X").  0 -> "0", 10 -> "A", 255 -> "FF",
// -1 -> "FFFFFFFF".  Never pads: 15 -> "F".
Text HexText(std::int32_t value);

// The low 8 bits of `value`.  256 -> 0, 300 -> 44, -1 -> 255.
std::uint8_t ToByte(std::int32_t value);

// The number of bytes; a two-byte character counts 2.
std::int32_t TextLength(TextView text);

// The rule of the listing (conversion/hex_listing.h) in the text operations:
// the bytes of a listing are, for every piece p of SplitText(listing, " "),
// 16 * HexDigitValue(TextLeft(p, 1)) + HexDigitValue(TextRight(p, 1)).  The
// listing code reads it faster and must give the same bytes; a test holds it
// to SplitText, TextLeft and TextRight below (tests/conversion).

// The first / last `count` bytes of the text, counted as plain bytes (so a
// two-byte character may be cut).  A count of 0 or less gives the empty text;
// a count beyond the length gives the whole text.  TextLeft("ab", 5) -> "ab".
Text TextLeft(TextView text, std::int32_t count);
Text TextRight(TextView text, std::int32_t count);

// Cuts the text at every occurrence of `separator` (default ",").  The
// separator is never matched inside a two-byte character.  Pieces between
// adjacent separators, and before a leading one, are empty members; a
// separator at the very end adds no member after it.  With a `limit`, at most
// that many members are made and the rest of the text is dropped; a negative
// limit acts as 0.  The empty text and a limit of 0 give the empty list; the
// empty separator gives the whole text as the only member.
// SplitText("61  62", " ") -> "61", "", "62"; SplitText("61 62 ", " ") ->
// "61", "62"; SplitText("\xB0 61", " ") -> "\xB0 61" (the space is the second
// byte of the character that B0 begins).
TextList SplitText(TextView text, std::optional<TextView> separator = std::nullopt,
                   std::optional<std::int32_t> limit = std::nullopt);

// Byte-for-byte equality; "a" and "A" differ, absent equals empty.
bool TextEqual(TextView a, TextView b);

// The bytes of every argument, in order.  ConcatText("41", " ") -> "41 ".
template <class... Parts>
Text ConcatText(const Parts&... parts) {
  const TextView views[] = {TextView(parts)...};
  std::size_t total = 0;
  for (TextView view : views) total += view.size();
  Text result;
  result.reserve(total);
  for (TextView view : views) result.append(view.data(), view.size());
  return result;
}

}  // namespace quorbel
