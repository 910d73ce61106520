/*
 * Converts between code page 936 bytes and UTF-16 units, leaving the character mapping itself to
 * cp936.
 */
#include "platform/win32/wide_text.h"

#include <cstdint>

#include "conversion/cp936.h"

namespace quorbel::win32 {

std::wstring ToWide(TextView text) {
  text = text.substr(0, text.find('\0'));
  std::wstring wide;
  wide.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    if (byte < 0x80) {
      wide.push_back(static_cast<wchar_t>(byte));
      continue;
    }
    // When DecodePair gives zero, only this byte is used up and the next is decoded afresh; a last
    // byte has no partner and goes straight to DecodeSingle.
    if (i + 1 < text.size()) {
      if (const char16_t pair = cp936::DecodePair(byte, static_cast<std::uint8_t>(text[i + 1]))) {
        wide.push_back(static_cast<wchar_t>(pair));
        ++i;
        continue;
      }
    }
    const char16_t single = cp936::DecodeSingle(byte);
    wide.push_back(static_cast<wchar_t>(single != 0 ? single : cp936::kByteStandInBase + byte));
  }
  return wide;
}

Text FromWide(std::wstring_view text) {
  // wchar_t is 16 bits on Windows, so each unit copies across unchanged, surrogates included.
  const std::u16string units(text.begin(), text.end());
  return cp936::ViewToBytes(units);
}

}  // namespace quorbel::win32
