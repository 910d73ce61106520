// Code page 936 for the Linux layer: the bytes of a box and the characters
// its view shows, both ways, without loss.
//
// The table is glibc's iconv "CP936", read once.  A box may hold any byte
// string, so the view also needs characters for what the code page does not
// decode; each such byte gets a stand-in that maps back to it:
//   CR LF              a line break ('\n')
//   a lone CR          U+240D SYMBOL FOR CARRIAGE RETURN
//   a lone LF          U+240A SYMBOL FOR LINE FEED
//   a byte 0x81-0xFF   U+F780 + (byte - 0x80), a private-use character,
//   that decodes to    when it is not part of a character
//   nothing
// None of the stand-ins is a character of the code page, so
// ViewToBytes(BytesToView(b)) == b for every byte string b without a zero
// byte.
#pragma once

#include <QString>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "conversion/text.h"

namespace quorbel::qt {

inline constexpr char16_t kLoneCrStandIn = u'\u240D';
inline constexpr char16_t kLoneLfStandIn = u'\u240A';
inline constexpr char16_t kByteStandInBase = u'\uF700';  // + the byte (0x80-0xFF)

// One step of decoding: how many bytes the next character of the view takes,
// and the character.
struct ViewChar {
  std::uint8_t bytes;
  char16_t ch;
};

// The view character that starts at `bytes[i]` (i < bytes.size()).  Decoding
// is greedy from the left: a lead byte takes the next byte when the two form
// a character, and CR takes a following LF.
ViewChar DecodeAt(std::string_view bytes, std::size_t i);

// The view of a byte string: one character per ViewChar, '\n' for CR LF.
QString BytesToView(std::string_view bytes);

// The bytes of a view or of typed text.  Line breaks ('\n', "\r\n", a lone
// '\r', U+2028, U+2029) become CR LF; stand-ins become their bytes;
// characters of the code page become their one or two bytes; anything else,
// such as a character outside the code page or a NUL, becomes "?".
Text ViewToBytes(QStringView view);

}  // namespace quorbel::qt
