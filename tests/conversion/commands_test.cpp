/*
 * Checks both directions of the hex listing: rows of odd listings pin how ParseHexListing splits
 * and reads pieces, then loops over the 256 byte values cover its two-digit pieces and the text
 * HexPiece writes. Parsed bytes are turned back into a listing before comparison, so a failure
 * prints readable hex.
 */
#include <gtest/gtest.h>

#include <string>

#include "conversion/commands.h"

namespace quorbel {
namespace {

std::string Hex(const Bytes& bytes) {
  std::string out;
  // Two digits, a space and the terminating NUL fill the four chars exactly.
  char piece[4];
  for (std::uint8_t b : bytes) {
    std::snprintf(piece, sizeof piece, "%02X ", b);
    out += piece;
  }
  return out;
}

// A space ends a piece; its first character gives the high digit and its last the low one, and
// anything but 0-9 or A-F counts 0. So "414" gives 44 and "7a" gives 70. An empty piece gives 00,
// yet nothing is added after a single final space.
TEST(ParseHexListingTest, Listings) {
  struct Case {
    const char* name;
    std::string listing;
    std::string bytes;  // as a listing, for readable failures
  } cases[] = {
      {"written by the converter", "61 62 63 ", "61 62 63 "},
      {"without trailing space", "61 62 63", "61 62 63 "},
      {"lower-case letter counts 0", "7a 7A", "70 7A "},
      {"one character is used twice", "5", "55 "},
      {"middle of a long piece is ignored", "414 42", "44 42 "},
      {"two spaces give a zero byte", "41  42", "41 00 42 "},
      {"leading space gives a zero byte", " 41 42", "00 41 42 "},
      {"explicit zero", "41 00 42", "41 00 42 "},
      {"two trailing spaces", "61 62 63  ", "61 62 63 00 "},
      {"lines without spaces are one piece", "41\r\n42\r\n43", "43 "},
      {"line breaks stay inside pieces", "41 42\r\n43 44", "41 43 44 "},
      {"one space", " ", "00 "},
      {"letters that are not digits", "zz", "00 "},
      {"double-byte character pieces", "D6 D0 ", "D6 D0 "},
      {"empty listing", "", ""},
      {"first byte a lead byte counts 0", "\xD6\xD0" "5", "05 "},
      {"tab is no separator", "41\t42", "42 "},
      {"every digit and letter", "00 19 AF FA 9F", "00 19 AF FA 9F "},
      {"lower-case hex digits count 0", "ff ab", "00 00 "},
      {"full-width digits narrow to digits", "\xA3\xB1\xA3\xB2", "00 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Hex(ParseHexListing(c.listing)), c.bytes);
  }
}

TEST(ParseHexListingTest, EveryTwoCharacterPieceOfHexDigits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int v = 0; v < 256; ++v) {
    const char piece[] = {kDigits[v >> 4], kDigits[v & 0xF]};
    // The array has no terminating NUL, so the length is passed.
    const Bytes bytes = ParseHexListing(TextView(piece, 2));
    // Stops the test before bytes[0] could read an empty result.
    ASSERT_EQ(bytes.size(), 1u);
    EXPECT_EQ(bytes[0], v) << piece[0] << piece[1];
  }
}

TEST(HexPieceTest, EveryByteIsTwoUppercaseDigitsAndASpace) {
  char expected[8];
  for (int b = 0; b < 256; ++b) {
    std::snprintf(expected, sizeof expected, "%02X ", b);
    EXPECT_EQ(std::string(HexPiece(static_cast<std::uint8_t>(b))), expected);
  }
}

}  // namespace
}  // namespace quorbel
