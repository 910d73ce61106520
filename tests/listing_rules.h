// The hex listing's rules, restated plainly for checks, apart from the
// program's own parser and text operations: what "转换" writes for some bytes
// and what "反转" makes of any listing.  Kept deliberately simple (a byte loop
// and a switch) so that a fault in the optimised code cannot hide in the same
// shape here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorbel::testing {

// Two uppercase hex digits and a space for every byte: "中" (D6 D0) gives
// "D6 D0 ".
inline std::string ExpectedListing(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string listing;
  for (unsigned char byte : bytes) {
    listing += kDigits[byte >> 4];
    listing += kDigits[byte & 0xF];
    listing += ' ';
  }
  return listing;
}

// The pieces of a listing: cut at every space, except a space that is the
// second byte of a two-byte character (a byte 0x80-0xFF takes the byte after
// it, whatever that is).  A space at the very end leaves no empty piece after
// it; a leading space and two spaces in a row do.
inline std::vector<std::string_view> ExpectedPieces(std::string_view listing) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < listing.size()) {
    const auto byte = static_cast<unsigned char>(listing[i]);
    if (byte == ' ') {
      pieces.push_back(listing.substr(start, i - start));
      start = ++i;
    } else if (byte >= 0x80 && i + 1 < listing.size()) {
      i += 2;
    } else {
      ++i;
    }
  }
  if (start < listing.size()) pieces.push_back(listing.substr(start));
  return pieces;
}

// "0"-"9" and "A"-"F" are digits; every other byte (lower case too) counts 0.
inline int ExpectedDigit(char c) {
  switch (c) {
    case '0': case '1': case '2': case '3': case '4':
    case '5': case '6': case '7': case '8': case '9':
      return c - '0';
    case 'A': case 'B': case 'C': case 'D': case 'E': case 'F':
      return c - 'A' + 10;
    default:
      return 0;
  }
}

// One byte per piece, from its first and last byte; an empty piece gives 0.
inline std::vector<std::uint8_t> ExpectedBytes(std::string_view listing) {
  std::vector<std::uint8_t> bytes;
  for (std::string_view piece : ExpectedPieces(listing)) {
    const int hi = piece.empty() ? 0 : ExpectedDigit(piece.front());
    const int lo = piece.empty() ? 0 : ExpectedDigit(piece.back());
    bytes.push_back(static_cast<std::uint8_t>(16 * hi + lo));
  }
  return bytes;
}

// What "反转" puts into the text box: the bytes up to the first zero byte.
inline std::string ExpectedText(std::string_view listing) {
  std::string text;
  for (std::uint8_t byte : ExpectedBytes(listing)) {
    if (byte == 0) break;
    text += static_cast<char>(byte);
  }
  return text;
}

// Where a listing leaves the form that "转换" writes it in, for a reader
// that takes only that form: pieces of two hexadecimal digits (either
// case), one space between two pieces, an optional final space and an
// optional final line feed.  npos when it keeps the form to its end;
// listing.size() when it ends inside a piece.
inline std::size_t StrictFormBreak(std::string_view listing) {
  const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); };
  const auto line_feed_ends = [&](std::size_t at) { return at + 1 == listing.size() ? std::string_view::npos : at + 1; };
  std::size_t at = 0;
  if (!listing.empty() && listing[0] == '\n') return line_feed_ends(0);
  while (at < listing.size()) {
    for (int digit = 0; digit < 2; ++digit, ++at) {
      if (at == listing.size() || !hex(listing[at])) return at;
    }
    if (at == listing.size()) return std::string_view::npos;
    if (listing[at] == '\n') return line_feed_ends(at);
    if (listing[at] != ' ') return at;
    ++at;
    if (at < listing.size() && listing[at] == '\n') return line_feed_ends(at);
  }
  return std::string_view::npos;
}

}  // namespace quorbel::testing
