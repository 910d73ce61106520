// What the window's reading of a listing (conversion/hex_listing.h) would
// misread, for a warning: the first piece that holds a hexadecimal digit
// and is not two upper-case digits alone.  The window reads a piece by
// its first and last byte, so such a piece gives some other byte:
//   kLowerCase            "d6"        lower case counts 0: 0x06
//   kPrefix               "0xD6"      "0x", "\x", "%" or "&H" before the digits: 0x06
//   kPairsWithoutSpaces   "D6D0CEC4"  many pairs, one piece: 0xD4
//   kNotAPair             "D6,", "5", "42\n": 0xD0, 0x55, 0x40
// Pieces are cut as the window cuts them (single spaces, a byte
// 0x80-0xFF taking the byte after it); a piece with no digit at all (the
// line feed after a listing, an empty piece) is not reported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorbel {

class ListingMisreadCheck {
 public:
  enum class Kind : std::uint8_t { kNone, kLowerCase, kPrefix, kPairsWithoutSpaces, kNotAPair };
  static constexpr std::size_t kShownBytes = 16;

  // Checks the next part of the listing; after the first find, nothing.
  void Check(std::string_view part);
  // Ends the listing (a last piece that no space ended).
  void Finish();

  bool found() const { return kind_ != Kind::kNone; }
  Kind kind() const { return kind_; }
  // Where the piece begins, in bytes from the start of the listing.
  std::uint64_t Offset() const { return found_offset_; }
  // Its first kShownBytes bytes.
  const std::string& Piece() const { return found_piece_; }

 private:
  void EndPiece();

  std::uint64_t offset_ = 0;
  bool open_ = false;
  bool lead_ = false;  // the last byte begins a two-byte character
  std::uint64_t piece_offset_ = 0;
  std::uint64_t piece_size_ = 0;
  std::string shown_;  // the piece's first kShownBytes bytes
  std::uint64_t digits_ = 0;      // its hexadecimal digits, either case
  bool other_than_digits_ = false;  // anything else in it
  bool junk_ = false;               // anything but digits and white space
  Kind kind_ = Kind::kNone;
  std::uint64_t found_offset_ = 0;
  std::string found_piece_;
};

}  // namespace quorbel
