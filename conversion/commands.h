// The two commands of the window: hex listing of a text, and back.
//
// Both work on the window's boxes only through the form operations of
// shell/box_ops.h and compute only with conversion/text.h.  Everything they
// allocate belongs to one run and is released when it returns.
#pragma once

#include "conversion/text.h"

namespace quorbel {

// "转换": puts every byte of the text box `编辑框1` into the Hex box
// `编辑框2` as two uppercase hex digits and a space, one append per byte
// ("中" -> "D6 D0 ").  The Hex box is emptied first.  An empty text box shows
// the warning "Text内容不能为空" and changes nothing; a listing longer than
// the Hex box can show gives the warning "Hex内容过长" and changes nothing.
void ConvertCommand();

// The piece of the listing for one byte: its value in uppercase hexadecimal,
// two digits, and a space.  HexPiece(0x09) -> "09 ", HexPiece(0xD6) -> "D6 ".
const Text& HexPiece(std::uint8_t byte);

// "反转": reads the listing in the Hex box with ParseHexListing and sets the
// text box to the text those bytes spell, up to the first zero byte.  An
// empty Hex box shows the warning "Hex内容不能为空" and changes nothing; a
// text the text box cannot show gives "Text内容过长" and changes nothing.
void ReverseCommand();

// One byte per piece of the listing cut at single spaces, from the piece's
// first and last byte: 16 * digit(first) + digit(last).  "0"-"9" and "A"-"F"
// are digits; anything else (lower case included) counts 0, and an empty
// piece gives 0.  Nothing is refused.
// "61 62 63 " -> 61 62 63; "7a 7A" -> 70 7A; "5" -> 55; "414" -> 44;
// "41  42" -> 41 00 42.
Bytes ParseHexListing(TextView listing);

}  // namespace quorbel
