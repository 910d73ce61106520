// Code page 936 both ways, with one table for every platform: Windows' own
// (MultiByteToWideChar(936, MB_ERR_INVALID_CHARS) and WideCharToMultiByte),
// kept in the source (cp936_table.inc), so that the Linux boxes, the Windows
// boxes and quorbel-hex agree on every code.
//
// Two layers:
//   - the code page itself: the character of a byte or a two-byte code, and
//     the code of a character (DecodeSingle, DecodePair, Encode), and how a
//     text file's characters and bytes map to each other (FileCode,
//     DecodeFileSingle);
//   - the lossless view of a box: every byte string maps to characters that
//     map back to the same bytes.  A box may hold any byte string, so what
//     the code page does not decode gets a stand-in:
//       CR LF                 a line break ('\n')
//       a lone CR             U+240D SYMBOL FOR CARRIAGE RETURN
//       a lone LF             U+240A SYMBOL FOR LINE FEED
//       a byte 0x80-0xFF that U+F700 + the byte, a private-use character
//       begins no character
//     A two-byte code begins a character of the view only when that
//     character encodes back to it: of two codes that decode to one
//     character, the one Windows does not write shows as stand-ins.
//     None of the stand-ins is a character of the code page, so
//     ViewToBytes(BytesToView(b)) == b for every byte string b without a
//     zero byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/text.h"

namespace quorbel::cp936 {

inline constexpr char16_t kLoneCrStandIn = u'\u240D';
inline constexpr char16_t kLoneLfStandIn = u'\u240A';
inline constexpr char16_t kByteStandInBase = u'\uF700';  // + the byte (0x80-0xFF)

// The code page.  0 means "no character".

// The character of one byte, as Windows reads it when it checks for
// invalid bytes (MB_ERR_INVALID_CHARS): 0x01-0x7F are themselves, 0x80 is
// the euro sign; other bytes from 0x80 up decode to nothing alone.  The
// view of a box is made of these.
char16_t DecodeSingle(std::uint8_t byte);
// The character of one byte of a text file, as Windows reads it without
// that check: DecodeSingle's, and 0xFF is U+F8F5, the character Windows
// writes as 0xFF.  A box shows 0xFF as its stand-in; a file is not a box.
// DecodeFileSingle(0x80) -> u'€', DecodeFileSingle(0xFF) -> u'\uF8F5',
// DecodeFileSingle(0xD6) -> 0 (a lead byte alone).
char16_t DecodeFileSingle(std::uint8_t byte);
// The character of a two-byte code (lead 0x81-0xFE), or 0.
// DecodePair(0xD6, 0xD0) -> u'中'.
char16_t DecodePair(std::uint8_t lead, std::uint8_t trail);
// The code of a character, as WideCharToMultiByte(936) writes it without
// best fit: 0 when the code page has none (a NUL, a surrogate, a character
// outside the code page), a value below 0x100 for one byte, else
// lead << 8 | trail.  Encode(u'中') -> 0xD6D0.  A character that two codes
// decode to encodes to the one Windows gives it.  Windows writes U+F8F5 as
// the byte 0xFF, which DecodeSingle does not read back (DecodeFileSingle
// does): Encode does the same.
std::uint16_t Encode(char16_t ch);

// The code that one character typed or pasted into a box becomes, as
// ViewToBytes writes it: a stand-in its byte, a character of the code page
// its code, anything else (a NUL, a surrogate, a character outside the code
// page or beyond the BMP) '?'.  Line breaks are the caller's to handle:
// ViewToBytes and the UTF-8 reader write CR LF for each.
// TypedCode(U'中') -> 0xD6D0, TypedCode(U'\u240D') -> 0x0D,
// TypedCode(U'\U0001F600') -> '?'.
std::uint16_t TypedCode(char32_t ch);

// The code that one character of a text file becomes.  A file does not come
// from a box, so the box's stand-ins mean nothing there: a character becomes
// its code only where that code reads back as the same character in a file
// (DecodeFileSingle, DecodePair), a NUL becomes the byte 0x00, and anything
// else (a stand-in, a character outside the code page or beyond the BMP)
// '?'.  Line breaks are the caller's to handle, as for TypedCode.
// FileCode(U'中') -> 0xD6D0, FileCode(U'\0') -> 0x00,
// FileCode(U'\u240D') -> '?', FileCode(U'\uF7FF') -> '?',
// FileCode(U'\uF8F5') -> 0xFF.
std::uint16_t FileCode(char32_t ch);

// The lossless view of a box's bytes.

// One step of decoding: how many bytes the next character of the view
// takes, and the character.
struct ViewChar {
  std::uint8_t bytes;
  char16_t ch;
};

// The view character that starts at `bytes[i]` (i < bytes.size()).
// Decoding is greedy from the left: a lead byte takes the next byte when the
// two form a character that encodes back to them, and CR takes a following
// LF.
ViewChar DecodeAt(std::string_view bytes, std::size_t i);

// Writes the view of `bytes` to `out`, which has room for bytes.size()
// units (a view never has more units than bytes); returns the units written.
// "a\r\n中" -> u"a\n中".
std::size_t BytesToView(std::string_view bytes, char16_t* out);
std::u16string BytesToView(std::string_view bytes);

// The bytes of a view or of typed text.  Line breaks ('\n', "\r\n", a lone
// '\r', U+2028, U+2029) become CR LF; stand-ins become their bytes;
// characters of the code page become their one or two bytes; anything else,
// such as a character outside the code page, a pair of surrogates or a NUL,
// becomes "?".  u"中\n" -> D6 D0 0D 0A.
Text ViewToBytes(std::u16string_view view);

}  // namespace quorbel::cp936
