#include "conversion/commands.h"

#include <array>

#include "shell/box_ops.h"
#include "shell/main_window.h"

namespace quorbel {
namespace {

// The warnings, in code page 936.
constexpr TextView kTextEmptyWarning = "Text\xC4\xDA\xC8\xDD\xB2\xBB\xC4\xDC\xCE\xAA\xBF\xD5";  // Text内容不能为空
constexpr TextView kHexEmptyWarning = "Hex\xC4\xDA\xC8\xDD\xB2\xBB\xC4\xDC\xCE\xAA\xBF\xD5";  // Hex内容不能为空
constexpr TextView kHexTooLongWarning = "Hex\xC4\xDA\xC8\xDD\xB9\xFD\xB3\xA4";  // Hex内容过长
constexpr TextView kTextTooLongWarning = "Text\xC4\xDA\xC8\xDD\xB9\xFD\xB3\xA4";  // Text内容过长
constexpr std::uint32_t kWarningStyle = 48;  // MB_OK | MB_ICONEXCLAMATION

// The digit value of a text of zero or one byte: "A"-"F" by exact match, any
// other text by its decimal value ("0"-"9", else 0).
std::int32_t DigitValue(TextView digit) {
  static constexpr TextView kLetters[] = {"A", "B", "C", "D", "E", "F"};
  for (std::int32_t k = 0; k < 6; ++k) {
    if (TextEqual(digit, kLetters[k])) return 10 + k;
  }
  return TruncateToInt(NumericValue(digit));
}

// The digit values of all 257 texts of zero or one byte, worked out once with
// DigitValue: a listing has two digits per byte, and this keeps the parser
// far faster than the box that shows its result.
class DigitTable {
 public:
  DigitTable() {
    empty_ = DigitValue("");
    for (int b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      values_[static_cast<std::size_t>(b)] = DigitValue(TextView(&byte, 1));
    }
  }
  std::int32_t Of(TextView digit) const {
    return digit.empty() ? empty_ : values_[static_cast<std::uint8_t>(digit[0])];
  }

 private:
  std::int32_t empty_;
  std::array<std::int32_t, 256> values_;
};

// The piece of one byte, made with the text operations: the byte's value in
// hexadecimal without leading zeros, a "0" in front when that is one digit,
// and a space.
Text MakeHexPiece(std::uint8_t byte) {
  Text piece = HexText(TruncateToInt(NumericValue(byte)));
  if (TextLength(piece) == 1) piece = ConcatText("0", piece);
  return ConcatText(piece, " ");
}

}  // namespace

const Text& HexPiece(std::uint8_t byte) {
  // A text has at most 256 different bytes, so each piece is made once.
  static const std::array<Text, 256> kPieces = [] {
    std::array<Text, 256> pieces;
    for (int b = 0; b < 256; ++b) {
      pieces[static_cast<std::size_t>(b)] = MakeHexPiece(static_cast<std::uint8_t>(b));
    }
    return pieces;
  }();
  return kPieces[byte];
}

void ConvertCommand() {
  // The first reading only tells whether there is anything to convert.
  if (TextEqual(ReadBoxText(Unit::编辑框1), "")) {
    InfoBox(kTextEmptyWarning, kWarningStyle);
    return;
  }
  const Text source = ReadBoxText(Unit::编辑框1);
  const Bytes bytes = TextToBytes(source);
  const std::int32_t n = BytesLength(bytes);
  // The listing is one line of three bytes per byte.  A box that cannot show
  // it would fail half-way with the user's listing gone; warn and keep both.
  if (!BoxCanHoldLine(Unit::编辑框2, 3 * static_cast<std::uint64_t>(n))) {
    InfoBox(kHexTooLongWarning, kWarningStyle);
    return;
  }
  SetBoxText(Unit::编辑框2, "");  // emptied before the first piece is written
  // One pass, byte by byte, one append per byte.  Lists of the bytes, their
  // values and their pieces would hold 40 bytes of bookkeeping per byte of
  // text (400 MB for 10 MB) and decide nothing.
  for (std::int32_t i = 1; i <= n; ++i) AppendBoxText(Unit::编辑框2, HexPiece(ByteAt(bytes, i)));
}

void ReverseCommand() {
  if (TextEqual(ReadBoxText(Unit::编辑框2), "")) {
    InfoBox(kHexEmptyWarning, kWarningStyle);
    return;
  }
  const Text listing = ReadBoxText(Unit::编辑框2);
  const Bytes result = ParseHexListing(listing);
  // A text box that cannot show the text keeps what it had.
  if (!SetBoxText(Unit::编辑框1, BytesToText(result))) InfoBox(kTextTooLongWarning, kWarningStyle);
}

Bytes ParseHexListing(TextView listing) {
  static const DigitTable kDigits;
  // The pieces are taken one at a time: a list of them would cost 32 bytes
  // for every 3 bytes of the listing.
  ByteList byte_list;
  TextSplitter pieces(listing, " ");
  TextView piece;
  while (pieces.Next(&piece)) {
    // The piece's first and last byte: TextLeft and TextRight with the count
    // 1, taken as views since nothing outlives this piece.
    const std::int32_t hi = kDigits.Of(piece.substr(0, 1));
    const std::int32_t lo = kDigits.Of(piece.substr(piece.empty() ? 0 : piece.size() - 1));
    const std::int32_t v = TruncateToInt(hi * 16.0 + lo);
    byte_list.Append(ToByte(v));
  }
  return TextToBytes(byte_list);
}

}  // namespace quorbel
