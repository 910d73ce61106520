// The shared code page 936 table against Windows' own conversions: every
// byte and every two-byte sequence through MultiByteToWideChar, every
// character through WideCharToMultiByte.  Passing here, the Linux and the
// Windows program use one and the same table.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>

#include "conversion/cp936.h"

namespace quorbel::cp936 {
namespace {

// The one UTF-16 unit Windows decodes `bytes` to, or 0 when it gives none or
// more than one.
char16_t WindowsDecode(const char* bytes, int size) {
  wchar_t out[4];
  const int n = MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, bytes, size, out, 4);
  return n == 1 ? static_cast<char16_t>(out[0]) : 0;
}

TEST(Cp936WindowsTest, EveryByteDecodesAsOnWindows) {
  for (int b = 0; b < 0x100; ++b) {
    const char byte = static_cast<char>(b);
    ASSERT_EQ(DecodeSingle(static_cast<std::uint8_t>(b)), WindowsDecode(&byte, 1)) << std::hex << b;
  }
}

TEST(Cp936WindowsTest, EveryTwoByteSequenceDecodesAsOnWindows) {
  int characters = 0;
  for (int lead = 0; lead < 0x100; ++lead) {
    for (int trail = 0; trail < 0x100; ++trail) {
      const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      const char16_t ch = DecodePair(static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail));
      ASSERT_EQ(ch, WindowsDecode(bytes, 2)) << std::hex << lead << " " << trail;
      characters += ch != 0;
    }
  }
  EXPECT_EQ(characters, 126 * 190);  // every lead 81-FE with every trail 40-7E, 80-FE
}

// For every character of the BMP, Encode gives the bytes Windows writes
// (without best fit), and 0 where Windows has none.
TEST(Cp936WindowsTest, EveryCharacterEncodesAsOnWindows) {
  for (int c = 1; c < 0x10000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;  // halves of characters beyond the BMP
    const wchar_t ch = static_cast<wchar_t>(c);
    char out[4];
    BOOL used_default = FALSE;
    const int n = WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, &ch, 1, out, 4, nullptr, &used_default);
    const std::uint16_t code = Encode(static_cast<char16_t>(c));
    if (code == 0) {
      ASSERT_TRUE(used_default) << "Windows writes U+" << std::hex << c;
      continue;
    }
    ASSERT_FALSE(used_default) << "U+" << std::hex << c;
    if (code < 0x100) {
      ASSERT_EQ(n, 1) << "U+" << std::hex << c;
      ASSERT_EQ(static_cast<std::uint8_t>(out[0]), code) << "U+" << std::hex << c;
    } else {
      ASSERT_EQ(n, 2) << "U+" << std::hex << c;
      ASSERT_EQ(static_cast<std::uint8_t>(out[0]) << 8 | static_cast<std::uint8_t>(out[1]), code)
          << "U+" << std::hex << c;
    }
  }
}

}  // namespace
}  // namespace quorbel::cp936
