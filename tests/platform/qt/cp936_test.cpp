#include "platform/qt/cp936.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace quorbel::qt {
using namespace Qt::StringLiterals;
namespace {

std::string Bytes(const QString& view) { return std::string(ViewToBytes(view)); }

TEST(Cp936Test, DecodesCharactersLineBreaksAndStandIns) {
  struct Case {
    const char* name;
    std::string bytes;
    QString view;
  } cases[] = {
      {"ASCII", "abc", u"abc"_s},
      {"double-byte character", "\xD6\xD0", u"中"_s},
      {"euro sign is one byte", "\x80", u"€"_s},
      {"CR LF is a line break", "a\r\nb", u"a\nb"_s},
      {"lone CR", "a\rb", u"a\u240Db"_s},
      {"lone LF", "a\nb", u"a\u240Ab"_s},
      {"LF CR", "\n\r", u"\u240A\u240D"_s},
      {"lone lead byte at the end", "a\xB0", u"a"_s + QChar(0xF7B0)},
      {"lead byte before a byte that is no trail", "\xB0" "1", QString(QChar(0xF7B0)) + u"1"_s},
      {"byte that is never a lead", "\xFF", QString(QChar(0xF7FF))},
      {"lead byte before CR LF", "\xD6\r\n", QString(QChar(0xF7D6)) + u"\n"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BytesToView(c.bytes), c.view);
    EXPECT_EQ(Bytes(c.view), c.bytes);
  }
}

TEST(Cp936Test, TypedTextBecomesBytes) {
  struct Case {
    const char* name;
    QString typed;
    std::string bytes;
  } cases[] = {
      {"Chinese", u"中文"_s, "\xD6\xD0\xCE\xC4"},
      {"newline", u"a\nb"_s, "a\r\nb"},
      {"CR LF pasted", u"a\r\nb"_s, "a\r\nb"},
      {"lone CR pasted", u"a\rb"_s, "a\r\nb"},
      {"paragraph separator", u"a\u2029b"_s, "a\r\nb"},
      {"line separator (Shift+Enter)", u"a\u2028b"_s, "a\r\nb"},
      {"outside the code page", u"\u0E01"_s, "?"},
      {"beyond the BMP is one question mark", u"a\U0001F600b"_s, "a?b"},
      {"lone surrogate", QString(QChar(0xD800)), "?"},
      {"NUL", QString(QChar(0)), "?"},
      {"full-width digit", u"\uFF11"_s, "\xA3\xB1"},
      {"tab", u"\t"_s, "\t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Bytes(c.typed), c.bytes);
  }
}

// Every byte string of one or two non-zero bytes survives the view.
TEST(Cp936Test, EveryOneAndTwoByteStringRoundTrips) {
  for (int a = 1; a < 256; ++a) {
    const std::string one(1, static_cast<char>(a));
    ASSERT_EQ(Bytes(BytesToView(one)), one) << a;
    for (int b = 1; b < 256; ++b) {
      const std::string two = {static_cast<char>(a), static_cast<char>(b)};
      ASSERT_EQ(Bytes(BytesToView(two)), two) << a << " " << b;
    }
  }
}

TEST(Cp936Test, RandomByteStringsRoundTrip) {
  std::mt19937 random(936);
  // Bytes that make decoding interesting: CR, LF, lead and trail bytes.
  const std::string interesting = "\r\n\x80\x81\xA1\xA3\xB0\xD6\xD0\xFE\xFF\x40\x7F" "a ";
  for (int round = 0; round < 20000; ++round) {
    std::string bytes(random() % 24, '\0');
    for (char& c : bytes) {
      c = random() % 2 ? interesting[random() % interesting.size()]
                       : static_cast<char>(1 + random() % 255);
    }
    ASSERT_EQ(Bytes(BytesToView(bytes)), bytes);
  }
}

TEST(Cp936Test, DecodeAtAgreesWithBytesToView) {
  const std::string bytes = "a\r\n\xD6\xD0\r\xB0\n\x80\xFF";
  QString joined;
  for (std::size_t i = 0; i < bytes.size();) {
    const ViewChar vc = DecodeAt(bytes, i);
    joined.append(QChar(vc.ch));
    i += vc.bytes;
  }
  EXPECT_EQ(joined, BytesToView(bytes));
}

}  // namespace
}  // namespace quorbel::qt
