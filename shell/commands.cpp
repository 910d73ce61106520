#include "shell/commands.h"

#include <cstdint>

#include "conversion/hex_listing.h"
#include "platform/platform.h"
#include "shell/box_ops.h"
#include "shell/main_window.h"
#include "shell/runtime.h"

#ifndef QUORBEL_HOME_PAGE_URL
#error "QUORBEL_HOME_PAGE_URL is set by the build"
#endif

namespace quorbel {
namespace {

// The warnings, in code page 936.
constexpr TextView kTextEmptyWarning = "Text\xC4\xDA\xC8\xDD\xB2\xBB\xC4\xDC\xCE\xAA\xBF\xD5";  // Text内容不能为空
constexpr TextView kHexEmptyWarning = "Hex\xC4\xDA\xC8\xDD\xB2\xBB\xC4\xDC\xCE\xAA\xBF\xD5";  // Hex内容不能为空
constexpr TextView kHexTooLongWarning = "Hex\xC4\xDA\xC8\xDD\xB9\xFD\xB3\xA4";    // Hex内容过长
constexpr TextView kTextTooLongWarning = "Text\xC4\xDA\xC8\xDD\xB9\xFD\xB3\xA4";  // Text内容过长
constexpr std::uint32_t kWarningStyle = platform::kMbOk | platform::kMbIconExclamation;  // 48

}  // namespace

void ConvertCommand() {
  if (BoxIsEmpty(Unit::编辑框1)) {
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
  if (BoxIsEmpty(Unit::编辑框2)) {
    InfoBox(kHexEmptyWarning, kWarningStyle);
    return;
  }
  const Text listing = ReadBoxText(Unit::编辑框2);
  const Bytes result = ParseHexListing(listing);
  // A text box that cannot show the text keeps what it had.
  if (!SetBoxText(Unit::编辑框1, BytesToText(result))) InfoBox(kTextTooLongWarning, kWarningStyle);
}

void HomePageCommand() { platform::OpenWebAddress(HomePageUrl()); }

void ExitCommand() { EndProgram(0); }

void WindowCreatedHandler() { SetSkinStyle(1); }

TextView HomePageUrl() { return QUORBEL_HOME_PAGE_URL; }

}  // namespace quorbel
