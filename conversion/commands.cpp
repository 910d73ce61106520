#include "conversion/commands.h"

#include "shell/box_ops.h"
#include "shell/main_window.h"

namespace quorbel {
namespace {

// The warnings, in code page 936.
constexpr TextView kTextEmptyWarning = "Text\xC4\xDA\xC8\xDD\xB2\xBB\xC4\xDC\xCE\xAA\xBF\xD5";  // Text内容不能为空
constexpr TextView kHexEmptyWarning = "Hex\xC4\xDA\xC8\xDD\xB2\xBB\xC4\xDC\xCE\xAA\xBF\xD5";  // Hex内容不能为空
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

}  // namespace

void ConvertCommand() {
  // The first reading only tells whether there is anything to convert.
  if (TextEqual(ReadBoxText(Unit::编辑框1), "")) {
    InfoBox(kTextEmptyWarning, kWarningStyle);
    return;
  }
  const Text source = ReadBoxText(Unit::编辑框1);
  const Bytes bytes = TextToBytes(source);
  SetBoxText(Unit::编辑框2, "");
  const std::int32_t n = BytesLength(bytes);

  ByteList byte_list;
  for (std::int32_t i = 1; i <= n; ++i) byte_list.Append(ByteAt(bytes, i));

  IntList values;
  for (std::int32_t i = 1; i <= n; ++i) values.Append(TruncateToInt(NumericValue(byte_list.At(i))));

  TextList pieces;
  for (std::int32_t i = 1; i <= n; ++i) pieces.Append(HexText(values.At(i)));

  for (std::int32_t i = 1; i <= n; ++i) {
    if (TextLength(pieces.At(i)) == 1) pieces.At(i) = ConcatText("0", pieces.At(i));
    AppendBoxText(Unit::编辑框2, ConcatText(pieces.At(i), " "));
  }
}

void ReverseCommand() {
  if (TextEqual(ReadBoxText(Unit::编辑框2), "")) {
    InfoBox(kHexEmptyWarning, kWarningStyle);
    return;
  }
  const Text listing = ReadBoxText(Unit::编辑框2);
  const Bytes result = ParseHexListing(listing);
  SetBoxText(Unit::编辑框1, BytesToText(result));
}

Bytes ParseHexListing(TextView listing) {
  const TextList pieces = SplitText(listing, " ");
  const std::int32_t n = ListCount(pieces);
  ByteList byte_list;
  for (std::int32_t i = 1; i <= n; ++i) {
    const Text first = TextLeft(pieces.At(i), 1);
    const Text last = TextRight(pieces.At(i), 1);
    const std::int32_t hi = DigitValue(first);
    const std::int32_t lo = DigitValue(last);
    const std::int32_t v = TruncateToInt(hi * 16.0 + lo);
    byte_list.Append(ToByte(v));
  }
  return TextToBytes(byte_list);
}

}  // namespace quorbel
