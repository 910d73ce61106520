// The lossless view of code page 936 (conversion/cp936.h) on any input.
//
//   bytes -> view -> bytes    is the identity for every byte string without a
//                             zero byte, the texts a box can hold;
//   the view                  has no more units than bytes, and is one
//                             character per DecodeAt step: a two-byte step is
//                             the code page's character of the two bytes, which
//                             encodes back to them; none of the characters is
//                             one that a text view stores or reads back as
//                             something else (CR, the line and paragraph
//                             separators, the frame marks, NBSP, surrogates,
//                             NUL), so what a box shows is what it reads back;
//   typed -> bytes            (any UTF-16, as a user types or pastes it) gives
//                             bytes without a zero that survive being shown.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "conversion/cp936.h"
#include "fuzz/fuzz_check.h"

namespace {

namespace cp936 = quorbel::cp936;
using quorbel::fuzz::CheckBytes;
using quorbel::fuzz::Fail;
using quorbel::fuzz::HexDump;

bool ChangedByATextView(char16_t ch) {
  switch (ch) {
    case u'\0':
    case u'\r':
    case u'\u00A0':  // a QTextDocument's plain text gives a space
    case u'\u2028':
    case u'\u2029':
    case u'\uFDD0':  // frame marks: a block break on insert
    case u'\uFDD1':
      return true;
    default:
      return ch >= 0xD800 && ch <= 0xDFFF;
  }
}

std::string Hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value);
  return text;
}

void CheckBytesToView(const std::string& bytes) {
  std::vector<char16_t> buffer(bytes.size() + 1, u'\uFFFF');  // one unit more, to see an overrun
  const std::size_t units = cp936::BytesToView(bytes, buffer.data());
  if (units > bytes.size() || buffer[bytes.size()] != u'\uFFFF') {
    Fail("the view has no more units than bytes", "  bytes: " + HexDump(bytes));
  }
  const std::u16string view = cp936::BytesToView(bytes);
  if (view != std::u16string_view(buffer.data(), units)) {
    Fail("both forms of BytesToView give one view", "  bytes: " + HexDump(bytes));
  }
  CheckBytes("bytes -> view -> bytes is the identity", bytes, cp936::ViewToBytes(view), bytes);

  std::size_t k = 0;
  for (std::size_t i = 0; i < bytes.size(); ++k) {
    const cp936::ViewChar vc = cp936::DecodeAt(bytes, i);
    if (vc.bytes < 1 || vc.bytes > 2 || i + vc.bytes > bytes.size()) {
      Fail("DecodeAt takes one or two bytes of the text", "  bytes: " + HexDump(bytes));
    }
    if (k >= view.size() || view[k] != vc.ch) {
      Fail("the view is the characters DecodeAt gives",
           "  bytes: " + HexDump(bytes) + "\n  at byte " + std::to_string(i));
    }
    if (ChangedByATextView(vc.ch)) {
      Fail("the view holds only characters a text view keeps as they are",
           "  bytes: " + HexDump(bytes) + "\n  character U+" + Hex(vc.ch));
    }
    const auto lead = static_cast<std::uint8_t>(bytes[i]);
    if (vc.bytes == 2 && lead >= 0x80) {
      const auto trail = static_cast<std::uint8_t>(bytes[i + 1]);
      if (cp936::DecodePair(lead, trail) != vc.ch || cp936::Encode(vc.ch) != (lead << 8 | trail)) {
        Fail("a two-byte step is a character of the code page that encodes back to its bytes",
             "  bytes: " + HexDump(bytes) + "\n  at byte " + std::to_string(i));
      }
    }
    i += vc.bytes;
  }
  if (k != view.size()) Fail("the view has no characters beyond the bytes", "  bytes: " + HexDump(bytes));
}

void CheckTyped(std::u16string_view typed, const std::string& input) {
  const std::string bytes(cp936::ViewToBytes(typed));
  if (bytes.find('\0') != std::string::npos) {
    Fail("typed text never gives a zero byte", "  input: " + HexDump(input));
  }
  CheckBytes("typed text, once shown, reads back to the same bytes", bytes,
             cp936::ViewToBytes(cp936::BytesToView(bytes)), input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::string bytes = input;
  std::erase(bytes, '\0');
  CheckBytesToView(bytes);

  std::u16string units(size / 2, u'\0');
  if (!units.empty()) std::memcpy(units.data(), data, units.size() * sizeof(char16_t));
  CheckTyped(units, input);
  return 0;
}
