// The hex listing, both ways: every byte of a text as two uppercase hex
// digits and a space ("中" in code page 936 -> "D6 D0 "), and the lenient
// reading of such a listing back into bytes.
//
// Reading refuses nothing.  The listing is cut at single spaces, with the
// double-byte rule (TakesNextByte, conversion/text.h: a byte 0x80-0xFF takes
// the byte after it, even a space, into its piece), and every piece gives one byte from its
// first and last byte alone: 16 * digit(first) + digit(last).  The digits are
// "0"-"9" and "A"-"F"; any other byte, lower case included, counts 0, and an
// empty piece gives 0.  Pieces between two adjacent spaces and before a
// leading one are empty; a space at the very end ends the last piece and
// adds none.
#pragma once

#include <cstddef>
#include <cstdint>

#include "conversion/text.h"

namespace quorbel {

// The piece of the listing for one byte: its value in uppercase
// hexadecimal, two digits, and a space.  HexPiece(0x09) -> "09 ",
// HexPiece(0xD6) -> "D6 ".
const Text& HexPiece(std::uint8_t byte);

// Writes the pieces of every byte of `bytes` to `out`, which has room for
// 3 * bytes.size() bytes; returns the end of what it wrote.
// "ab" -> "61 62 ".
char* WriteHexListing(TextView bytes, char* out);

// The digit value of a text of zero or one byte: "A"-"F" give 10-15 by exact
// match, any other text its decimal value ("0"-"9" give 0-9; everything
// else, "a" and the empty text among them, 0).
std::int32_t HexDigitValue(TextView digit);

// Reads a listing in parts of any size, cut anywhere (inside a piece, or
// between the two bytes of a character), with memory that does not grow
// with the listing: only the first and last byte of the open piece are kept,
// and where it began, so that a caller can say which piece made a byte.
//
//   HexListingReader reader;
//   n = reader.Read(part, out);   // for every part, in order
//   n = reader.Finish(out);       // once, at the end
//
// The reader is a small value: a copy taken before a Read, fed the same
// part a byte at a time, tells where the piece of each byte began.
class HexListingReader {
 public:
  // Reads the next part of the listing and writes the byte of every piece it
  // completes to `out`, which has room for part.size() bytes.  Returns the
  // number of bytes written.
  std::size_t Read(TextView part, std::uint8_t* out);

  // Ends the listing: writes the byte of a last piece that no space ended
  // (none when it is empty) to `out`, which has room for one byte.  Returns
  // 0 or 1.  The reader is then ready for a new listing; LastPieceOffset
  // still tells where the last piece of the old one began.
  std::size_t Finish(std::uint8_t* out);

  // Where the piece of the last byte written began, counted in bytes from
  // the start of the listing; an empty piece begins at the space that ends
  // it.  0 before any byte is written.  In "41 42 " the byte 0x42 comes
  // from the piece at 3; in "41  42" the zero byte from the one at 3.
  std::uint64_t LastPieceOffset() const { return last_piece_offset_; }

 private:
  bool open_ = false;       // the open piece has at least one byte
  bool lead_ = false;       // its last byte begins a two-byte character
  std::uint8_t first_ = 0;  // its first and last byte
  std::uint8_t last_ = 0;
  std::uint64_t offset_ = 0;             // bytes read so far
  std::uint64_t open_piece_offset_ = 0;  // where the open piece began
  std::uint64_t last_piece_offset_ = 0;
};

// The bytes of a whole listing, one per piece.  "61 62 63 " -> 61 62 63;
// "7a 7A" -> 70 7A; "5" -> 55; "414" -> 44; "41  42" -> 41 00 42.
Bytes ParseHexListing(TextView listing);

}  // namespace quorbel
