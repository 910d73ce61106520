/*
 * Pins down the text and byte operations that the listing conversions build on: changing between
 * text and bytes, reading numbers, formatting hexadecimal, and cutting, splitting, comparing and
 * joining text. Most tests run a table of named cases, while small domains such as the 256 byte
 * values are walked in full. Texts are byte strings in which a high byte can take the next byte
 * with it as one character; splitting and number reading heed such pairs, whereas length, left and
 * right count plain bytes. Absent text behaves as empty text where it is tested.
 */
#include "conversion/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace quorbel {
namespace {

// Takes ints so that cases can list values such as 0xFF without a cast; each is narrowed to its
// low 8 bits.
Bytes B(std::initializer_list<int> values) {
  Bytes bytes;
  for (int v : values) bytes.push_back(static_cast<std::uint8_t>(v));
  return bytes;
}

// Copies the pieces into standard strings, which gtest can compare and print as a list.
std::vector<std::string> Members(const TextList& list) {
  std::vector<std::string> members;
  for (const Text& t : list) members.emplace_back(t);
  return members;
}

TEST(TextToBytesTest, TextGivesItsBytesWithoutTerminator) {
  EXPECT_EQ(TextToBytes("abc"), B({0x61, 0x62, 0x63}));
  EXPECT_EQ(TextToBytes("\xD6\xD0"), B({0xD6, 0xD0}));
  EXPECT_TRUE(TextToBytes("").empty());
  EXPECT_TRUE(TextToBytes(TextView()).empty());  // absent text
  EXPECT_EQ(BytesLength(TextToBytes("")), 0);
}

// Bytes after the first zero are lost, so 61 00 62 becomes "a" and does not survive a round trip.
// Nothing checks that the bytes form characters.
TEST(BytesToTextTest, StopsAtFirstZeroByte) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::string text;
  } cases[] = {
      {"empty", B({}), ""},
      {"leading zero", B({0x00, 0x61}), ""},
      {"zero in the middle", B({0x61, 0x00, 0x62}), "a"},
      {"no zero", B({0x61, 0x62}), "ab"},
      {"bytes that form no character pass", B({0xB0, 0xFF, 0x80}), "\xB0\xFF\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::string(BytesToText(c.bytes)), c.text);
  }
}

// Index 1 is the first byte. A result of 0 can mean a zero byte or an index out of range, so only
// the length tells them apart.
TEST(ByteAtTest, OneBasedUnsignedAndZeroOutsideTheRange) {
  const Bytes bytes = B({0x61, 0xFF, 0x80});
  EXPECT_EQ(ByteAt(bytes, 1), 0x61);
  EXPECT_EQ(ByteAt(bytes, 2), 255);
  EXPECT_EQ(ByteAt(bytes, 3), 0x80);
  EXPECT_EQ(ByteAt(bytes, 0), 0);
  EXPECT_EQ(ByteAt(bytes, 4), 0);
  EXPECT_EQ(ByteAt(bytes, -1), 0);
  // The lowest index matters because subtracting 1 from it, to count from zero, would overflow.
  EXPECT_EQ(ByteAt(bytes, INT32_MIN), 0);
  EXPECT_EQ(ByteAt(Bytes(), 1), 0);
  EXPECT_EQ(BytesLength(bytes), 3);
}

// A byte is taken as a number, not as a character: 0x35 gives 53 here, while the text "5" gives 5.
TEST(NumericValueTest, OfAByteIsItsUnsignedValue) {
  for (int v = 0; v < 256; ++v) {
    EXPECT_EQ(NumericValue(static_cast<std::uint8_t>(v)), v);
  }
}

TEST(NumericValueTest, OfOneByteTexts) {
  // Every text of zero or one byte: the digits read as themselves, every
  // other byte (letters, signs, the point, white space, high bytes) as 0.
  EXPECT_EQ(NumericValue(""), 0.0);
  EXPECT_EQ(NumericValue(TextView()), 0.0);
  for (int b = 1; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    // Only the ten ASCII digits count: byte 0x37 gives 0x37 - 0x30 = 7, and the letter A gives 0,
    // not 10.
    const double expected = (b >= '0' && b <= '9') ? b - '0' : 0.0;
    EXPECT_EQ(NumericValue(TextView(&byte, 1)), expected) << "byte " << b;
  }
}

// Reading takes the longest numeric beginning and ignores the rest: "25D-1" is 25 times 10 to the
// power -1, so 2.5, while "3e+x" falls back to 3 because no digit follows the sign. Some literals
// are split, as in "\xA1\xA1" "4", because a hex escape would otherwise swallow the digit after
// it.
TEST(NumericValueTest, OfLongerTexts) {
  struct Case {
    const char* name;
    std::string text;
    double value;
  } cases[] = {
      {"leading white space and trailing letters", " 12abc", 12},
      {"fraction", "1.5", 1.5},
      {"exponent e", "1e2", 100},
      {"exponent d", "1d2", 100},
      {"exponent D with sign", "25D-1", 2.5},
      {"exponent letter without digits is not read", "3e", 3},
      {"exponent sign without digits is not read", "3e+x", 3},
      {"negative", "-7", -7},
      {"plus", "+7", 7},
      {"point without digits", ".", 0},
      {"fraction without integer part", ".5", 0.5},
      {"integer part with point only", "5.", 5},
      {"sign alone", "-", 0},
      {"tab, CR and LF are white space", "\t\r\n 9", 9},
      {"full-width digits one and two", "\xA3\xB1\xA3\xB2", 12},
      {"ideographic space is white space", "\xA1\xA1" "4", 4},
      {"full-width minus", "\xA3\xAD" "3", -3},
      {"full-width point", "1\xA3\xAE" "5", 1.5},
      {"other double-byte character stops reading", "1\xD6\xD0" "2", 1},
      {"lone high byte at the end is dropped", "7\xB0", 7},
      {"double-byte character then digits", "\xD6\xD0" "12", 0},
      {"overflow", "1e999999999999", INFINITY},
      {"underflow", "1e-999999999999", 0},
      {"many digits", std::string(400, '9'), INFINITY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Allows a few units in the last place, since scaling by an exponent may round; infinity still
    // matches infinity.
    EXPECT_DOUBLE_EQ(NumericValue(c.text), c.value);
  }
}

// Out-of-range numbers wrap instead of saturating: 4294967297 is 2^32 + 1 and leaves 1, and 2^31
// leaves only the sign bit, INT32_MIN. 1e300 is a multiple of 2^32 as a double, so its low bits
// are 0. Infinities and NaN give 0 by rule.
TEST(TruncateToIntTest, RoundsTowardZeroAndKeepsLow32Bits) {
  struct Case {
    double number;
    std::int32_t expected;
  } cases[] = {
      {9.0, 9},           {2.7, 2},    {-2.7, -2},          {0.0, 0},
      {255.0, 255},       {-0.5, 0},   {4294967297.0, 1},   {2147483648.0, INT32_MIN},
      {INFINITY, 0},      {-INFINITY, 0}, {NAN, 0},         {1e300, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(TruncateToInt(c.number), c.expected);
  }
}

// Negative values show their two's complement bits, so -1 is FFFFFFFF. There is no zero padding:
// 10 gives "A", and a two-digit piece needs its leading 0 added.
TEST(HexTextTest, IsPrintfUppercaseHexOfThe32BitPattern) {
  struct Case {
    std::int32_t value;
    const char* hex;
  } cases[] = {
      {0, "0"},     {1, "1"},       {10, "A"},          {15, "F"},        {16, "10"},
      {255, "FF"},  {256, "100"},   {-1, "FFFFFFFF"},   {INT32_MIN, "80000000"},
      {INT32_MAX, "7FFFFFFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(std::string(HexText(c.value)), c.hex);
  }
  char expected[16];
  // Covers the results of one to three digits, up to 4095 = FFF, against printf itself.
  for (std::int32_t v = 0; v < 4096; ++v) {
    std::snprintf(expected, sizeof expected, "%X", static_cast<unsigned>(v));
    ASSERT_EQ(std::string(HexText(v)), expected);
  }
}

// The value wraps modulo 256: 300 - 256 = 44, and -1 becomes 255.
TEST(ToByteTest, KeepsLow8Bits) {
  EXPECT_EQ(ToByte(0), 0);
  EXPECT_EQ(ToByte(255), 255);
  EXPECT_EQ(ToByte(256), 0);
  EXPECT_EQ(ToByte(300), 44);
  EXPECT_EQ(ToByte(-1), 255);
  EXPECT_EQ(ToByte(INT32_MIN), 0);
}

TEST(TextLengthTest, CountsBytes) {
  EXPECT_EQ(TextLength(""), 0);
  EXPECT_EQ(TextLength(TextView()), 0);
  EXPECT_EQ(TextLength("abc"), 3);
  EXPECT_EQ(TextLength("\xD6\xD0"), 2);
}

// A count beyond the length gives the whole text, and zero or less gives none. Counting bytes
// means one double-byte character can be cut into halves.
TEST(TextLeftRightTest, CountPlainBytes) {
  struct Case {
    const char* name;
    std::string text;
    std::int32_t count;
    std::string left, right;
  } cases[] = {
      {"empty text", "", 1, "", ""},
      {"count beyond the length", "ab", 5, "ab", "ab"},
      {"count 0", "ab", 0, "", ""},
      {"negative count", "ab", -3, "", ""},
      {"one byte", "abc", 1, "a", "c"},
      {"cuts a double-byte character", "\xD6\xD0", 1, "\xD6", "\xD0"},
      {"largest count", "ab", INT32_MAX, "ab", "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::string(TextLeft(c.text, c.count)), c.left);
    EXPECT_EQ(std::string(TextRight(c.text, c.count)), c.right);
  }
}

// A separator ends a piece, so a trailing one adds no empty member, while a leading or doubled one
// does. A space that follows an unpaired high byte belongs to that character: B0 20 36 31 stays
// one piece, whereas in B0 B0 20 36 31 the pair is complete and the space separates.
TEST(SplitTextTest, AtSpaces) {
  using M = std::vector<std::string>;
  struct Case {
    const char* name;
    std::string text;
    M members;
  } cases[] = {
      {"three pieces", "61 62 63", {"61", "62", "63"}},
      {"trailing space adds no member", "61 62 63 ", {"61", "62", "63"}},
      {"leading space gives an empty first member", " 61", {"", "61"}},
      {"two spaces give an empty member", "61  62", {"61", "", "62"}},
      {"one space", " ", {""}},
      {"two spaces", "  ", {"", ""}},
      {"no space", "6162", {"6162"}},
      {"empty text", "", {}},
      {"line breaks do not separate", "41\r\n42 43", {"41\r\n42", "43"}},
      {"space as second byte of a character", "\xB0\x20\x36\x31", {"\xB0\x20\x36\x31"}},
      {"character then space", "\xB0\xB0\x20\x36\x31", {"\xB0\xB0", "61"}},
      {"lone high byte at the end", "61 \xB0", {"61", "\xB0"}},
      {"high byte before the last space", "61\xB0 ", {"61\xB0 "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Members(SplitText(c.text, " ")), c.members);
  }
}

TEST(SplitTextTest, SeparatorAndLimit) {
  using M = std::vector<std::string>;
  EXPECT_EQ(Members(SplitText("a,b")), (M{"a", "b"})) << "the default separator is a comma";
  // The limit caps the number of members and drops the remainder: with 2, "c" is not joined to
  // "b". The parentheses around M{...} keep the macro from splitting its argument at the commas.
  EXPECT_EQ(Members(SplitText("a b c", " ", 2)), (M{"a", "b"}));
  EXPECT_EQ(Members(SplitText("a b c", " ", 1)), (M{"a"}));
  EXPECT_EQ(Members(SplitText("a b c", " ", 3)), (M{"a", "b", "c"}));
  EXPECT_EQ(Members(SplitText("a b c", " ", 0)), M{});
  EXPECT_EQ(Members(SplitText("a b c", " ", -4)), M{});
  // An empty separator matches nowhere, so the text stays one member, and empty text still has
  // none.
  EXPECT_EQ(Members(SplitText("a b", "")), (M{"a b"}));
  EXPECT_EQ(Members(SplitText("", "")), M{});
  EXPECT_EQ(Members(SplitText("a--b--", "--")), (M{"a", "b"}));
  EXPECT_EQ(Members(SplitText("aAb", "a")), (M{"", "Ab"})) << "matching is case-sensitive";
  EXPECT_EQ(Members(SplitText("a-", "--")), (M{"a-"})) << "separator longer than the rest";
  EXPECT_EQ(SplitText("61 62 63 ", " ").Count(), 3);
}

TEST(TextEqualTest, IsExact) {
  EXPECT_TRUE(TextEqual(TextView(), ""));
  EXPECT_TRUE(TextEqual("abc", "abc"));
  EXPECT_FALSE(TextEqual("a", "A"));
  // The two-byte full-width letter is not folded to its ASCII form, although number reading does
  // accept full-width digits.
  EXPECT_FALSE(TextEqual("\xA3\xC1", "A")) << "full-width A";
  EXPECT_FALSE(TextEqual("ab", "abc"));
}

TEST(ConcatTextTest, JoinsInOrder) {
  EXPECT_EQ(std::string(ConcatText("0", "A")), "0A");
  EXPECT_EQ(std::string(ConcatText("41", " ")), "41 ");
  EXPECT_EQ(std::string(ConcatText("", TextView(), "x", "")), "x");
  // Two halves joined give back the bytes of the whole character, undoing what TextLeft and
  // TextRight cut apart.
  EXPECT_EQ(std::string(ConcatText(Text("\xD6"), "\xD0")), "\xD6\xD0");
  EXPECT_TRUE(ConcatText("", TextView()).empty());
}

}  // namespace
}  // namespace quorbel
