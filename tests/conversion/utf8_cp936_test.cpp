#include "conversion/utf8_cp936.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "conversion/cp936.h"

namespace quorbel::cp936 {
namespace {

// Windows' code page 936 as the source keeps it, the reference for a text
// file's bytes and characters here.
namespace table {
#include "conversion/cp936_table.inc"
}

// What the table says of a text file: the character of each byte alone, as
// Windows reads it without its check for invalid bytes, and the code of
// each character, as Windows writes it where it reads it back (0: none).
struct FileTable {
  std::array<char16_t, 0x100> singles{};
  std::vector<std::uint16_t> codes = std::vector<std::uint16_t>(0x10000);
};

const FileTable& TheTable() {
  static const FileTable file = [] {
    FileTable t;
    for (int b = 1; b < 0x100; ++b) t.singles[b] = table::kSingleTable[b];
    for (const auto& single : table::kUncheckedSingleTable) t.singles[single.byte] = single.ch;
    for (int b = 1; b < 0x100; ++b) {
      if (t.singles[b] != 0) t.codes[t.singles[b]] = static_cast<std::uint16_t>(b);
    }
    constexpr int kTrails = table::kLastTrail - table::kFirstTrail + 1;
    for (int lead = table::kFirstLead; lead <= table::kLastLead; ++lead) {
      for (int trail = table::kFirstTrail; trail <= table::kLastTrail; ++trail) {
        const char16_t ch = table::kPairTable[(lead - table::kFirstLead) * kTrails + (trail - table::kFirstTrail)];
        if (ch != 0 && t.codes[ch] == 0) t.codes[ch] = static_cast<std::uint16_t>(lead << 8 | trail);
      }
    }
    for (const auto& shared : table::kSharedTable) t.codes[shared.ch] = shared.written;
    // kWrittenOnlyTable: what Windows writes but does not read back is no
    // character of a file.
    return t;
  }();
  return file;
}

std::string Hex(std::string_view bytes) {
  std::string hex;
  for (const unsigned char b : bytes) {
    char piece[4];
    std::snprintf(piece, sizeof piece, "%02X ", b);
    hex += piece;
  }
  return hex;
}

// The UTF-8 of a character, written out here so that the checks do not
// lean on the code under test.
std::string Utf8(char32_t ch) {
  std::string s;
  if (ch < 0x80) {
    s += static_cast<char>(ch);
  } else if (ch < 0x800) {
    s += {static_cast<char>(0xC0 | ch >> 6), static_cast<char>(0x80 | (ch & 0x3F))};
  } else if (ch < 0x10000) {
    s += {static_cast<char>(0xE0 | ch >> 12), static_cast<char>(0x80 | (ch >> 6 & 0x3F)),
          static_cast<char>(0x80 | (ch & 0x3F))};
  } else {
    s += {static_cast<char>(0xF0 | ch >> 18), static_cast<char>(0x80 | (ch >> 12 & 0x3F)),
          static_cast<char>(0x80 | (ch >> 6 & 0x3F)), static_cast<char>(0x80 | (ch & 0x3F))};
  }
  return s;
}

struct Converted {
  std::string bytes;
  bool ok = true;
  std::uint64_t error_offset = 0;
  std::uint8_t error_byte = 0;
};

// The text given in parts cut at `cuts` (offsets, in order).
Converted FromUtf8(std::string_view text, std::initializer_list<std::size_t> cuts = {}) {
  Utf8ToCp936 converter;
  Converted result;
  std::size_t from = 0;
  auto take = [&](std::size_t to) {
    std::string out(2 * (to - from), '\0');
    out.resize(converter.Convert(text.substr(from, to - from), out.data()));
    result.bytes += out;
    from = to;
  };
  for (const std::size_t cut : cuts) take(cut);
  take(text.size());
  result.ok = converter.Finish();
  result.error_offset = converter.ErrorOffset();
  return result;
}

Converted ToUtf8(std::string_view bytes, std::initializer_list<std::size_t> cuts = {}) {
  Cp936ToUtf8 converter;
  Converted result;
  std::size_t from = 0;
  auto take = [&](std::size_t to) {
    std::string out(3 * (to - from) + 1, '\0');
    out.resize(converter.Convert(bytes.substr(from, to - from), out.data()));
    result.bytes += out;
    from = to;
  };
  for (const std::size_t cut : cuts) take(cut);
  take(bytes.size());
  char last;
  result.bytes.append(&last, converter.Finish(&last));
  result.ok = converter.ok();
  result.error_offset = converter.ErrorOffset();
  result.error_byte = converter.ErrorByte();
  return result;
}

TEST(Utf8ToCp936Test, Texts) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string bytes;  // code page 936, as a listing for readable failures
  } cases[] = {
      {"ASCII", "Hi 5", "48 69 20 35 "},
      {"a double-byte character", "中", "D6 D0 "},
      {"the euro sign is one byte", "€", "80 "},
      {"LF becomes CR LF", "a\nb", "61 0D 0A 62 "},
      {"CR LF stays one line break", "a\r\nb", "61 0D 0A 62 "},
      {"a lone CR becomes CR LF", "a\rb", "61 0D 0A 62 "},
      {"CR CR LF is two line breaks", "\r\r\n", "0D 0A 0D 0A "},
      {"LF CR is two line breaks", "\n\r", "0D 0A 0D 0A "},
      {"the line separator is a line break", "a\u2028b", "61 0D 0A 62 "},
      {"the paragraph separator is a line break", "\u2029", "0D 0A "},
      {"an LF after a line separator is a line break of its own", "\u2028\n", "0D 0A 0D 0A "},
      {"a character outside the code page", "\u0E01", "3F "},
      {"a character beyond the BMP", "\U0001F600", "3F "},
      {"NUL is a byte of the code page", std::string("a\0b", 3), "61 00 62 "},
      {"a tab and other control characters are themselves", "\t\x01\x1F\x7F", "09 01 1F 7F "},
      // A file does not come from a box: the box's stand-ins are characters
      // outside the code page there.
      {"the lone-CR stand-in", "\u240D", "3F "},
      {"the lone-LF stand-in", "\u240A", "3F "},
      {"a byte's stand-in", "\uF7B0", "3F "},
      {"the last byte's stand-in", "\uF7FF", "3F "},
      {"two stand-ins that a box would show for 中", "\uF7D6\uF7D0", "3F 3F "},
      {"U+F8F5, which Windows writes as 0xFF and reads back from it", "\uF8F5", "FF "},
      {"U+F8F5 between other characters", "a\uF8F5\u20AC\uF8F5", "61 FF 80 FF "},
      {"the user-defined area", "\uE000", "AA A1 "},
      {"a byte-order mark that begins the text is dropped", "\uFEFF" "abc", "61 62 63 "},
      {"a byte-order mark alone", "\uFEFF", ""},
      {"U+FEFF after the start is a character", "a\uFEFF", "61 3F "},
      {"a second byte-order mark is a character", "\uFEFF\uFEFF", "3F "},
      {"U+FEC0, which begins as a byte-order mark does", "\uFEC0", "3F "},
      {"a long ASCII run with a break in it", "abcdefghijklmnop\nqrstuvwxyz0123456789",
       "61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F 70 0D 0A 71 72 73 74 75 76 77 78 79 7A 30 31 32 33 34 35 "
       "36 37 38 39 "},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Converted converted = FromUtf8(c.utf8);
    EXPECT_TRUE(converted.ok);
    EXPECT_EQ(Hex(converted.bytes), c.bytes);
  }
}

// Every character of the BMP (but the surrogates, which UTF-8 cannot
// carry), after a CR that an LF would join: a line break is CR LF, a NUL
// 00, and any other character the code the table gives it (U+20AC 80,
// U+F8F5 FF, 中 D6 D0), else "?".
TEST(Utf8ToCp936Test, EveryCharacterAsAFileHoldsIt) {
  ASSERT_EQ(TheTable().codes[0x20AC], 0x80);
  ASSERT_EQ(TheTable().codes[0xF8F5], 0xFF);
  for (char32_t ch = 0; ch < 0x10000; ++ch) {
    if (ch >= 0xD800 && ch <= 0xDFFF) continue;
    std::string expected = "\r\n";
    if (ch == u'\n' || ch == 0x2028 || ch == 0x2029) {
      expected += ch == u'\n' ? "" : "\r\n";  // an LF joins the CR before it
    } else if (ch == u'\r') {
      expected += "\r\n";
    } else if (ch == 0) {
      expected += '\0';
    } else if (const std::uint16_t code = TheTable().codes[ch]; code != 0) {
      if (code >= 0x100) expected += static_cast<char>(code >> 8);
      expected += static_cast<char>(code & 0xFF);
    } else {
      expected += '?';
    }
    expected += 'x';
    const Converted converted = FromUtf8("\r" + Utf8(ch) + "x");
    ASSERT_TRUE(converted.ok) << std::hex << static_cast<std::uint32_t>(ch);
    ASSERT_EQ(Hex(converted.bytes), Hex(expected)) << std::hex << static_cast<std::uint32_t>(ch);
  }
}

TEST(Utf8ToCp936Test, InvalidUtf8StopsAtItsSequence) {
  struct Case {
    const char* name;
    std::string utf8;
    std::uint64_t offset;  // of the invalid sequence
    std::string before;    // what is written before it
  } cases[] = {
      {"a stray continuation byte", "ab\x80", 2, "61 62 "},
      {"a byte that begins no sequence", "a\xFF" "b", 1, "61 "},
      {"C0 and C1 begin only overlong forms", "\xC1\xBF", 0, ""},
      {"an overlong three-byte form", "x\xE0\x9F\xBF", 1, "78 "},
      {"an overlong four-byte form", "\xF0\x8F\xBF\xBF", 0, ""},
      {"a surrogate", "\xED\xA0\x80", 0, ""},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 0, ""},
      {"F5 begins nothing", "\xF5\x80\x80\x80", 0, ""},
      {"a sequence broken by ASCII", "\xE4\xB8" "a", 0, ""},
      {"a sequence cut short by the end", "ok\xE4\xB8", 2, "6F 6B "},
      {"a lead byte at the end", "\xC3", 0, ""},
      {"after a line break", "\n\x80", 1, "0D 0A "},
      {"a byte-order mark cut short", "\xEF\xBB" "a", 0, ""},
      {"a byte-order mark cut short by the end", "\xEF\xBB", 0, ""},
      {"after a byte-order mark, counted from the start", "\xEF\xBB\xBF" "a\xFF", 4, "61 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Converted converted = FromUtf8(c.utf8);
    EXPECT_FALSE(converted.ok);
    EXPECT_EQ(converted.error_offset, c.offset);
    EXPECT_EQ(Hex(converted.bytes), c.before);
  }
}

// A text in two parts, cut at every place, and a byte at a time, gives what
// the whole gives: the cuts fall inside UTF-8 sequences of every length, a
// CR LF and an invalid sequence.
TEST(Utf8ToCp936Test, EveryCutGivesWhatTheWholeGives) {
  const std::string texts[] = {
      "a\r\nb\xC3\xA9" "中\U0001F600\u2028\r",
      "x\r\n\r\n\n\r",
      "0123456789\xE4\xB8\xAD" "abcdefgh",
      "ok\xE4\xB8" "a",
      "\xF0\x9F\x98",
      "\xEF\xBB\xBF" "中\xEF\xBB\xBF",
      "\xEF\xBB\x80\r",
      "\xEF\xBB" "a",
      "\uF8F5\uF8F5" "a\uF8F5",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(Hex(text));
    const Converted whole = FromUtf8(text);
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      const Converted parts = FromUtf8(text, {cut});
      EXPECT_EQ(Hex(parts.bytes), Hex(whole.bytes)) << "cut at " << cut;
      EXPECT_EQ(parts.ok, whole.ok) << "cut at " << cut;
      EXPECT_EQ(parts.error_offset, whole.error_offset) << "cut at " << cut;
    }
    Utf8ToCp936 converter;
    std::string bytes;
    for (const char c : text) {
      char out[2];
      bytes.append(out, converter.Convert(std::string_view(&c, 1), out));
    }
    EXPECT_EQ(converter.Finish(), whole.ok);
    EXPECT_EQ(converter.ErrorOffset(), whole.error_offset);
    EXPECT_EQ(Hex(bytes), Hex(whole.bytes)) << "one byte at a time";
  }
}

TEST(Cp936ToUtf8Test, Texts) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string utf8;
  } cases[] = {
      {"ASCII", "Hi 5", "Hi 5"},
      {"a double-byte character", "\xD6\xD0", "中"},
      {"the euro sign", "\x80", "€"},
      {"0xFF is U+F8F5, as Windows reads it", "\xFF", "\uF8F5"},
      {"0xFF after a pair, before a lead byte's pair and at the end", "\xD6\xD0\xFF\xD6\xD0\xFF",
       "中\uF8F5中\uF8F5"},
      {"CR LF becomes LF", "a\r\nb", "a\nb"},
      {"a lone CR stays", "a\rb", "a\rb"},
      {"a lone LF stays", "a\nb", "a\nb"},
      {"CR CR LF", "\r\r\n", "\r\n"},
      {"a CR at the end", "a\r", "a\r"},
      {"a trail byte that is ASCII", "\x81\x40", "丂"},
      {"the user-defined area", "\xAA\xA1", "\uE000"},
      {"control characters", "\t\x01\x7F", "\t\x01\x7F"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Converted converted = ToUtf8(c.bytes);
    EXPECT_TRUE(converted.ok);
    EXPECT_EQ(converted.bytes, c.utf8);
  }
}

TEST(Cp936ToUtf8Test, BytesThatAreNoTextStopIt) {
  struct Case {
    const char* name;
    std::string bytes;
    std::uint64_t offset;
    std::uint8_t byte;
    std::string before;
  } cases[] = {
      {"a lead byte before 0xFF, which is no trail", "ab\x81\xFF", 2, 0x81, "ab"},
      {"a lead byte before a byte that is no trail", "a\xD6\x7F", 1, 0xD6, "a"},
      {"a lead byte before a space", "\xD6 ", 0, 0xD6, ""},
      {"a lead byte at the end", "ok\xD6", 2, 0xD6, "ok"},
      {"a zero byte", std::string("a\0", 2), 1, 0x00, "a"},
      {"a CR before the bad byte is written", "\r\xFE\x7F", 1, 0xFE, "\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Converted converted = ToUtf8(c.bytes);
    EXPECT_FALSE(converted.ok);
    EXPECT_EQ(converted.error_offset, c.offset);
    EXPECT_EQ(converted.error_byte, c.byte);
    EXPECT_EQ(converted.bytes, c.before);
  }
}

// Every byte from 0x80 up, alone and before a space (which no lead byte
// takes as its trail), reads as the table's character for it (0x80 the
// euro sign, 0xFF U+F8F5); a byte the table gives none stops the text.
TEST(Cp936ToUtf8Test, EveryByteAloneReadsAsTheTableSays) {
  ASSERT_EQ(TheTable().singles[0x80], u'€');
  ASSERT_EQ(TheTable().singles[0xFF], u'\uF8F5');
  for (int b = 0x80; b < 0x100; ++b) {
    const char16_t ch = TheTable().singles[b];
    for (const std::string after : {"", " "}) {
      const Converted converted = ToUtf8(static_cast<char>(b) + after);
      ASSERT_EQ(converted.ok, ch != 0) << std::hex << b;
      if (ch != 0) {
        ASSERT_EQ(converted.bytes, Utf8(ch) + after) << std::hex << b;
      } else {
        ASSERT_EQ(converted.error_offset, 0u) << std::hex << b;
        ASSERT_EQ(converted.error_byte, b) << std::hex << b;
        ASSERT_EQ(converted.bytes, "") << std::hex << b;
      }
    }
  }
}

// Every text of two bytes, whole and cut between them, gives the same UTF-8
// or the same error; where it is text, the UTF-8 is that of the code
// page's characters.
TEST(Cp936ToUtf8Test, EveryTwoByteTextWholeAndCut) {
  for (int a = 1; a < 256; ++a) {
    for (int b = 1; b < 256; ++b) {
      const char text[] = {static_cast<char>(a), static_cast<char>(b)};
      const std::string_view bytes(text, 2);
      const Converted whole = ToUtf8(bytes);
      const Converted cut = ToUtf8(bytes, {1});
      ASSERT_EQ(cut.bytes, whole.bytes) << a << " " << b;
      ASSERT_EQ(cut.ok, whole.ok) << a << " " << b;
      ASSERT_EQ(cut.error_offset, whole.error_offset) << a << " " << b;

      // A byte a file reads alone is a character; any other byte must
      // begin a pair with the next.
      const char16_t first = DecodeFileSingle(static_cast<std::uint8_t>(a));
      const char16_t second = DecodeFileSingle(static_cast<std::uint8_t>(b));
      const char16_t pair = DecodePair(static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b));
      std::string expected;
      bool ok = true;
      std::uint64_t offset = 0;
      if (a == '\r' && b == '\n') {
        expected = "\n";
      } else if (first != 0) {
        expected = Utf8(first);
        if (second != 0) {
          expected += Utf8(second);
        } else {
          ok = false;
          offset = 1;
        }
      } else if (pair != 0) {
        expected = Utf8(pair);
      } else {
        ok = false;
      }
      ASSERT_EQ(whole.ok, ok) << a << " " << b;
      if (!ok) {
        ASSERT_EQ(whole.error_offset, offset) << a << " " << b;
      }
      ASSERT_EQ(whole.bytes, expected) << a << " " << b;
    }
  }
}

}  // namespace
}  // namespace quorbel::cp936
