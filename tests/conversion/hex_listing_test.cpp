#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/hex_listing.h"
#include "conversion/text.h"

namespace quorbel {
namespace {

std::string Hex(const Bytes& bytes) {
  std::string out;
  char piece[4];
  for (std::uint8_t b : bytes) {
    std::snprintf(piece, sizeof piece, "%02X ", b);
    out += piece;
  }
  return out;
}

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

// The listing code gives the bytes that the listing's rule gives in the text
// operations (conversion/text.h): one byte per piece of
// SplitText(listing, " "), 16 * HexDigitValue(TextLeft(piece, 1)) +
// HexDigitValue(TextRight(piece, 1)).  Every listing of up to five bytes
// made of a space, digits, a letter that is no digit and bytes that take the
// next one with them, whole and fed to the reader a byte at a time.
TEST(ParseHexListingTest, GivesWhatTheTextOperationsGive) {
  const std::string alphabet = {' ', '4', 'A', 'a', '0', '\xB0', '\x81'};
  std::vector<std::string> listings = {""};
  for (std::size_t first = 0, length = 1; length <= 5; ++length) {
    const std::size_t last = listings.size();
    for (std::size_t i = first; i < last; ++i) {
      for (char c : alphabet) listings.push_back(listings[i] + c);
    }
    first = last;
  }
  for (const std::string& listing : listings) {
    Bytes expected;
    for (const Text& piece : SplitText(listing, " ")) {
      expected.push_back(static_cast<std::uint8_t>(16 * HexDigitValue(TextLeft(piece, 1)) +
                                                   HexDigitValue(TextRight(piece, 1))));
    }
    ASSERT_EQ(Hex(ParseHexListing(listing)), Hex(expected)) << "listing: " << Hex(TextToBytes(listing));
    HexListingReader reader;
    Bytes read;
    std::uint8_t out[1];
    for (char c : listing) {
      if (reader.Read(TextView(&c, 1), out) == 1) read.push_back(out[0]);
    }
    if (reader.Finish(out) == 1) read.push_back(out[0]);
    ASSERT_EQ(Hex(read), Hex(expected)) << "a byte at a time; listing: " << Hex(TextToBytes(listing));
  }
}

TEST(ParseHexListingTest, EveryTwoCharacterPieceOfHexDigits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int v = 0; v < 256; ++v) {
    const char piece[] = {kDigits[v >> 4], kDigits[v & 0xF]};
    const Bytes bytes = ParseHexListing(TextView(piece, 2));
    ASSERT_EQ(bytes.size(), 1u);
    EXPECT_EQ(bytes[0], v) << piece[0] << piece[1];
  }
}

// The reader takes a listing in parts cut anywhere: every cut of these
// listings, into two parts and into parts of one byte, gives the bytes of
// the whole.  They hold what a cut can fall inside: a piece, a line break,
// a two-byte character (whose second byte is a space here), empty pieces.
TEST(HexListingReaderTest, EveryCutGivesTheBytesOfTheWhole) {
  const std::string listings[] = {
      "61 62 63 ",
      "D6 D0 CE C4 20 61 ",
      "41\r\n42 43\r\n 44",
      "\xB0 61 \xD6\xD0 5 \xB0",
      "  41   42  ",
      "7a 414 5",
  };
  for (const std::string& listing : listings) {
    SCOPED_TRACE(listing);
    const std::string whole = Hex(ParseHexListing(listing));
    for (std::size_t cut = 0; cut <= listing.size(); ++cut) {
      HexListingReader reader;
      Bytes bytes(listing.size() + 1);
      std::size_t n = reader.Read(TextView(listing).substr(0, cut), bytes.data());
      n += reader.Read(TextView(listing).substr(cut), bytes.data() + n);
      n += reader.Finish(bytes.data() + n);
      bytes.resize(n);
      EXPECT_EQ(Hex(bytes), whole) << "cut at " << cut;
    }
    HexListingReader reader;
    Bytes bytes(listing.size() + 1);
    std::size_t n = 0;
    for (char c : listing) n += reader.Read(TextView(&c, 1), bytes.data() + n);
    n += reader.Finish(bytes.data() + n);
    bytes.resize(n);
    EXPECT_EQ(Hex(bytes), whole) << "one byte at a time";
  }
}

TEST(HexListingReaderTest, FinishReadiesTheReaderForANewListing) {
  HexListingReader reader;
  std::uint8_t out[8];
  EXPECT_EQ(reader.Read("41 \xB0", out), 1u);
  EXPECT_EQ(reader.Finish(out), 1u) << "a lone lead byte ends the last piece";
  EXPECT_EQ(out[0], 0x00);
  EXPECT_EQ(reader.Read("42", out), 0u);
  EXPECT_EQ(reader.Finish(out), 1u);
  EXPECT_EQ(out[0], 0x42) << "nothing of the first listing is left";
}

// Where the piece of each byte began, read a byte at a time (after each
// byte written) and whole (after the last).
TEST(HexListingReaderTest, LastPieceOffsetIsWhereThePieceOfTheLastByteBegan) {
  struct Case {
    const char* name;
    std::string listing;
    std::vector<std::uint64_t> offsets;  // one per byte
  } cases[] = {
      {"pieces of two digits", "41 42 ", {0, 3}},
      {"an empty piece begins at its space", "41  42", {0, 3, 4}},
      {"a leading space", " 41", {0, 1}},
      {"a long piece", "414 42", {0, 4}},
      {"a two-byte character takes the space after it", "\xB0 61 62", {0, 5}},
      {"a piece across a line break", "41\r\n42 43", {0, 7}},
      {"an unended last piece", "41 7", {0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HexListingReader reader;
    std::vector<std::uint64_t> offsets;
    std::uint8_t out[2];
    for (char ch : c.listing) {
      if (reader.Read(TextView(&ch, 1), out) == 1) offsets.push_back(reader.LastPieceOffset());
    }
    if (reader.Finish(out) == 1) offsets.push_back(reader.LastPieceOffset());
    EXPECT_EQ(offsets, c.offsets);

    Bytes bytes(c.listing.size() + 1);
    HexListingReader whole;
    whole.Read(c.listing, bytes.data());
    whole.Finish(bytes.data());
    EXPECT_EQ(whole.LastPieceOffset(), c.offsets.back());
  }
}

TEST(HexPieceTest, EveryByteIsTwoUppercaseDigitsAndASpace) {
  char expected[8];
  for (int b = 0; b < 256; ++b) {
    std::snprintf(expected, sizeof expected, "%02X ", b);
    EXPECT_EQ(std::string(HexPiece(static_cast<std::uint8_t>(b))), expected);
  }
}

TEST(HexPieceTest, TheWholeListingIsThePiecesInOrder) {
  std::string bytes;
  std::string pieces;
  for (int b = 0; b < 256; ++b) {
    bytes.push_back(static_cast<char>(b));
    pieces += HexPiece(static_cast<std::uint8_t>(b));
  }
  std::string listing(3 * bytes.size(), '\0');
  EXPECT_EQ(WriteHexListing(bytes, listing.data()), listing.data() + listing.size());
  EXPECT_EQ(listing, pieces);
}

}  // namespace
}  // namespace quorbel
