#include "conversion/cp936.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

namespace quorbel::cp936 {
namespace {

std::string Bytes(std::u16string_view view) { return std::string(ViewToBytes(view)); }

// The view's characters as hex, for readable failures.
std::string Units(std::u16string_view view) {
  std::string hex;
  for (const char16_t ch : view) {
    char unit[8];
    std::snprintf(unit, sizeof unit, "%04X ", static_cast<unsigned>(ch));
    hex += unit;
  }
  return hex;
}

// Expected characters and codes are Windows' (MultiByteToWideChar with
// MB_ERR_INVALID_CHARS and WideCharToMultiByte for code page 936).
TEST(Cp936Test, CodePageRows) {
  struct Case {
    const char* name;
    std::uint8_t lead;  // 0: a single byte
    std::uint8_t byte;
    char16_t ch;  // 0: no character
  } cases[] = {
      {"ASCII is itself", 0, 'A', u'A'},
      {"a control character is itself", 0, 0x01, u'\u0001'},
      {"the euro sign is one byte", 0, 0x80, u'€'},
      {"NUL is no character", 0, 0x00, 0},
      {"a lead byte alone is no character", 0, 0xD6, 0},
      {"0xFF alone is no character when invalid bytes are checked", 0, 0xFF, 0},
      {"a double-byte character", 0xD6, 0xD0, u'中'},
      {"the first code", 0x81, 0x40, u'丂'},
      {"a full-width digit", 0xA3, 0xB1, u'１'},
      {"the user-defined area AAA1-AFFE begins the Private Use Area", 0xAA, 0xA1, u'\uE000'},
      {"the user-defined area A140-A7A0", 0xA1, 0x40, u'\uE4C6'},
      {"an unassigned cell", 0xA2, 0xE3, u'\uE76C'},
      {"the last code", 0xFE, 0xFE, u'\uE4C5'},
      {"trail 0x7F is no trail", 0x81, 0x7F, 0},
      {"trail 0xFF is no trail", 0x81, 0xFF, 0},
      {"a trail below 0x40 is no trail", 0x81, 0x39, 0},
      {"0x80 is no lead", 0x80, 0x40, 0},
      {"0xFF is no lead", 0xFF, 0x40, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.lead == 0) {
      EXPECT_EQ(DecodeSingle(c.byte), c.ch);
      if (c.ch != 0) {
        EXPECT_EQ(Encode(c.ch), c.byte);
      }
    } else {
      EXPECT_EQ(DecodePair(c.lead, c.byte), c.ch);
      if (c.ch != 0) {
        EXPECT_EQ(Encode(c.ch), c.lead << 8 | c.byte);
      }
    }
  }
}

// A paste into a box takes the box's stand-ins back to their bytes; a text
// file, which comes from no box, has no stand-ins, and its NUL is a byte.
TEST(Cp936Test, TypedCodeIsWhatAPasteWritesAndFileCodeWhatAFileGives) {
  struct Case {
    const char* name;
    char32_t ch;
    std::uint16_t typed;
    std::uint16_t file;
  } cases[] = {
      {"ASCII", U'A', 'A', 'A'},
      {"a control character", U'\x1B', 0x1B, 0x1B},
      {"a character of the code page", U'中', 0xD6D0, 0xD6D0},
      {"the euro sign", U'€', 0x80, 0x80},
      {"the user-defined area", U'\uE000', 0xAAA1, 0xAAA1},
      {"the lone-CR stand-in", kLoneCrStandIn, '\r', '?'},
      {"the lone-LF stand-in", kLoneLfStandIn, '\n', '?'},
      {"a byte's stand-in", kByteStandInBase + 0xB0, 0xB0, '?'},
      {"U+F8F5, which Windows writes as 0xFF and reads back from it", U'\uF8F5', 0xFF, 0xFF},
      {"the stand-in of 0xFF", kByteStandInBase + 0xFF, 0xFF, '?'},
      {"a character outside the code page", U'\u0E01', '?', '?'},
      {"NUL", U'\0', '?', 0x00},
      {"beyond the BMP", U'\U0001F600', '?', '?'},
      {"past Unicode", 0x110000, '?', '?'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TypedCode(c.ch), c.typed);
    EXPECT_EQ(FileCode(c.ch), c.file);
  }
}

// A box reads a byte alone as Windows does when it checks for invalid
// bytes; a file as Windows reads it without the check, which takes 0xFF as
// U+F8F5, the character it writes as 0xFF.
TEST(Cp936Test, AByteAloneInABoxAndInAFile) {
  struct Case {
    const char* name;
    std::uint8_t byte;
    char16_t box;
    char16_t file;
  } cases[] = {
      {"ASCII", 'A', u'A', u'A'},
      {"the euro sign", 0x80, u'€', u'€'},
      {"0xFF", 0xFF, 0, u'\uF8F5'},
      {"a lead byte", 0xD6, 0, 0},
      {"the first lead byte", 0x81, 0, 0},
      {"the last lead byte", 0xFE, 0, 0},
      {"NUL", 0x00, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeSingle(c.byte), c.box);
    EXPECT_EQ(DecodeFileSingle(c.byte), c.file);
  }
}

TEST(Cp936Test, CharactersWithoutACode) {
  struct Case {
    const char* name;
    char16_t ch;
  } cases[] = {
      {"NUL", u'\0'},
      {"a Thai letter", u'\u0E01'},
      {"a lone high surrogate", 0xD800},
      {"a lone low surrogate", 0xDC00},
      {"the lone-CR stand-in", kLoneCrStandIn},
      {"a byte's stand-in", kByteStandInBase + 0xB0},
      {"past the Private Use Area that the code page fills", u'\uE865'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Encode(c.ch), 0);
  }
}

TEST(Cp936Test, ViewRows) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u16string view;
  } cases[] = {
      {"ASCII", "abc", u"abc"},
      {"double-byte character", "\xD6\xD0", u"中"},
      {"euro sign is one byte", "\x80", u"€"},
      {"euro sign before a trail byte", "\x80\x40", u"€@"},
      {"user-defined area", "\xAA\xA1", u"\uE000"},
      {"CR LF is a line break", "a\r\nb", u"a\nb"},
      {"lone CR", "a\rb", u"a\u240Db"},
      {"lone LF", "a\nb", u"a\u240Ab"},
      {"LF CR", "\n\r", u"\u240A\u240D"},
      {"CR CR LF", "\r\r\n", u"\u240D\n"},
      {"lone lead byte at the end", "a\xB0", u"a\uF7B0"},
      {"lead byte before a byte that is no trail", "\xB0" "1", u"\uF7B0" "1"},
      {"lead byte before trail 0x7F", "\x81\x7F", u"\uF781\u007F"},
      {"byte that is never a lead", "\xFF", u"\uF7FF"},
      {"lead byte before CR LF", "\xD6\r\n", u"\uF7D6\n"},
      {"a lead byte takes the next lead as its trail", "\xB0\xB0\xB0", u"鞍\uF7B0"},
      {"a control character", "\x01\t", u"\u0001\t"},
      {"printable ASCII longer than a block of eight", "0123456789 ABCDEF \xD6\xD0",
       u"0123456789 ABCDEF 中"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string view = BytesToView(c.bytes);
    EXPECT_EQ(Units(view), Units(c.view));
    EXPECT_EQ(Bytes(c.view), c.bytes);
    std::u16string joined;
    for (std::size_t i = 0; i < c.bytes.size();) {
      const ViewChar vc = DecodeAt(c.bytes, i);
      joined += vc.ch;
      i += vc.bytes;
    }
    EXPECT_EQ(Units(joined), Units(view)) << "DecodeAt steps through the same view";
  }
}

TEST(Cp936Test, TypedTextBecomesBytes) {
  struct Case {
    const char* name;
    std::u16string typed;
    std::string bytes;
  } cases[] = {
      {"Chinese", u"中文", "\xD6\xD0\xCE\xC4"},
      {"newline", u"a\nb", "a\r\nb"},
      {"CR LF pasted", u"a\r\nb", "a\r\nb"},
      {"lone CR pasted", u"a\rb", "a\r\nb"},
      {"CR CR LF pasted", u"\r\r\n", "\r\n\r\n"},
      {"paragraph separator", u"a\u2029b", "a\r\nb"},
      {"line separator (Shift+Enter)", u"a\u2028b", "a\r\nb"},
      {"euro sign", u"€", "\x80"},
      {"U+F8F5, which Windows writes as the byte 0xFF", u"\uF8F5", "\xFF"},
      {"outside the code page", u"\u0E01", "?"},
      {"beyond the BMP is one question mark", u"a\U0001F600b", "a?b"},
      {"lone surrogate", std::u16string(1, char16_t{0xD800}), "?"},
      {"NUL", std::u16string(1, u'\0'), "?"},
      {"full-width digit", u"\uFF11", "\xA3\xB1"},
      {"tab", u"\t", "\t"},
      {"stand-ins typed give their bytes", u"\u240D\u240A\uF7B0", "\r\n\xB0"},
      {"double-byte text grows past one byte a unit", u"a中文中文\n中",
       "a\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4\r\n\xD6\xD0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Bytes(c.typed), c.bytes);
  }
}

// A box shows a byte alone as it always has: 0x80 as the euro sign, every
// other byte from 0x80 up as its stand-in, 0xFF too, though a file reads
// 0xFF as U+F8F5.
TEST(Cp936Test, TheViewShowsEveryByteAloneAsItsCharacterOrStandIn) {
  for (int b = 0x80; b < 0x100; ++b) {
    const std::u16string view = BytesToView(std::string(1, static_cast<char>(b)));
    const std::u16string expected(1, b == 0x80 ? u'€' : static_cast<char16_t>(kByteStandInBase + b));
    ASSERT_EQ(Units(view), Units(expected)) << std::hex << b;
  }
}

// Every byte string of one or two non-zero bytes survives the view, and both
// forms of BytesToView agree.
TEST(Cp936Test, EveryOneAndTwoByteStringRoundTrips) {
  char16_t buffer[2];
  for (int a = 1; a < 256; ++a) {
    const std::string one(1, static_cast<char>(a));
    ASSERT_EQ(Bytes(BytesToView(one)), one) << a;
    for (int b = 1; b < 256; ++b) {
      const std::string two = {static_cast<char>(a), static_cast<char>(b)};
      const std::u16string view = BytesToView(two);
      ASSERT_EQ(Bytes(view), two) << a << " " << b;
      ASSERT_EQ(std::u16string_view(buffer, BytesToView(two, buffer)), view) << a << " " << b;
    }
  }
}

// The view takes two bytes as one character exactly where the code page has
// a character for them that it writes back as the same two bytes; where two
// codes decode to one character, the code that is not written shows as
// stand-ins.
TEST(Cp936Test, TheViewTakesAPairExactlyWhereItsCharacterEncodesBack) {
  for (int lead = 0x80; lead < 0x100; ++lead) {
    for (int trail = 0x01; trail < 0x100; ++trail) {
      const std::string pair = {static_cast<char>(lead), static_cast<char>(trail)};
      const char16_t ch = DecodePair(static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail));
      const bool joins = ch != 0 && Encode(ch) == (lead << 8 | trail);
      const ViewChar vc = DecodeAt(pair, 0);
      ASSERT_EQ(vc.bytes, joins ? 2 : 1) << std::hex << lead << " " << trail;
      if (joins) {
        ASSERT_EQ(vc.ch, ch);
      }
    }
  }
}

TEST(Cp936Test, RandomByteStringsRoundTrip) {
  std::mt19937 random(936);
  // Bytes that make decoding interesting: CR, LF, lead and trail bytes.
  const std::string interesting = "\r\n\x80\x81\xA1\xA3\xAA\xB0\xD6\xD0\xFE\xFF\x40\x7F" "a ";
  for (int round = 0; round < 20000; ++round) {
    std::string bytes(random() % 40, '\0');
    for (char& c : bytes) {
      c = random() % 2 ? interesting[random() % interesting.size()] : static_cast<char>(1 + random() % 255);
    }
    ASSERT_EQ(Bytes(BytesToView(bytes)), bytes);
  }
}

}  // namespace
}  // namespace quorbel::cp936
