// The shared table (Windows' code page 936) against glibc's iconv "CP936",
// which the Linux boxes used before: the two agree on every code glibc maps,
// and the table maps more codes only in the Private Use Area.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <initializer_list>
#include <set>

#include "conversion/cp936.h"

namespace quorbel::cp936 {
namespace {

class Glibc {
 public:
  Glibc() : cd_(iconv_open("UTF-16LE", "CP936")) {}
  ~Glibc() {
    if (ok()) iconv_close(cd_);
  }
  Glibc(const Glibc&) = delete;
  Glibc& operator=(const Glibc&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Whether glibc decodes `bytes` to exactly one BMP character; the character
  // in *ch (U+0000 for the NUL byte).
  bool Decode(std::initializer_list<std::uint8_t> bytes, char16_t* ch) {
    char in[2];
    std::size_t in_left = 0;
    for (const std::uint8_t b : bytes) in[in_left++] = static_cast<char>(b);
    char out[8];
    char* in_ptr = in;
    char* out_ptr = out;
    std::size_t out_left = sizeof out;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1) ||
        in_left != 0 || out_ptr - out != 2) {
      return false;
    }
    *ch = static_cast<char16_t>(static_cast<std::uint8_t>(out[0]) | static_cast<std::uint8_t>(out[1]) << 8);
    return true;
  }

 private:
  iconv_t cd_;
};

TEST(Cp936GlibcTest, TheTableAgreesWithGlibcAndAddsOnlyThePrivateUseArea) {
  Glibc glibc;
  ASSERT_TRUE(glibc.ok()) << "glibc offers no CP936";

  int glibc_codes = 0;  // codes glibc maps, the NUL byte among them
  int table_codes = 0;  // codes the table maps (0 is "none", so NUL is not one)
  std::set<char16_t> extra;  // characters of the codes only the table maps
  int extra_codes = 0;
  // `code` is the byte, or lead << 8 | trail.
  const auto compare = [&](std::initializer_list<std::uint8_t> bytes, int code, char16_t ours) {
    char16_t theirs = 0;
    const bool glibc_maps = glibc.Decode(bytes, &theirs);
    glibc_codes += glibc_maps;
    table_codes += ours != 0;
    if (glibc_maps) {
      EXPECT_EQ(ours, theirs) << "code " << std::hex << code;
    } else if (ours != 0) {
      ++extra_codes;
      extra.insert(ours);
    }
  };
  for (int b = 0; b < 0x100; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    compare({byte}, b, DecodeSingle(byte));
  }
  for (int lead = 0; lead < 0x100; ++lead) {
    for (int trail = 0; trail < 0x100; ++trail) {
      const auto l = static_cast<std::uint8_t>(lead);
      const auto t = static_cast<std::uint8_t>(trail);
      compare({l, t}, lead << 8 | trail, DecodePair(l, t));
    }
  }

  // Counted when the table was made (scripts/generate-cp936-table): 128
  // single bytes and every one of the 126 x 190 two-byte codes.
  EXPECT_EQ(glibc_codes, 21920);
  EXPECT_EQ(table_codes, 128 + 23940);
  // Each extra code has a character of its own, and together they fill
  // U+E000-U+E864.
  EXPECT_EQ(extra_codes, 2149);
  ASSERT_EQ(extra.size(), 2149u);
  EXPECT_EQ(*extra.begin(), u'\uE000');
  EXPECT_EQ(*extra.rbegin(), u'\uE864');
}

}  // namespace
}  // namespace quorbel::cp936
