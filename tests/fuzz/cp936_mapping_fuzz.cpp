// The box's code page 936 mapping (platform/qt/cp936.h) on any input.
//
//   bytes -> view -> bytes    is the identity for every byte string without a
//                             zero byte, the texts a box can hold;
//   the view                  is one character per DecodeAt step, and none of
//                             them is one that QTextDocument stores or reads
//                             back as something else (CR, the line and
//                             paragraph separators, the frame marks, NBSP,
//                             surrogates, NUL), so what the box shows is what
//                             it reads back;
//   typed -> bytes            (any UTF-16, as a user types or pastes it) gives
//                             bytes without a zero that survive being shown.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/qt/cp936.h"

namespace {

using quorbel::fuzz::CheckBytes;
using quorbel::fuzz::Fail;
using quorbel::fuzz::HexDump;

bool ChangedByTheTextDocument(char16_t ch) {
  switch (ch) {
    case u'\0':
    case u'\r':
    case u'\u00A0':  // toPlainText gives a space
    case u'\u2028':
    case u'\u2029':
    case u'\uFDD0':  // frame marks: a block break on insert
    case u'\uFDD1':
      return true;
    default:
      return ch >= 0xD800 && ch <= 0xDFFF;
  }
}

void CheckBytesToView(const std::string& bytes) {
  const QString view = quorbel::qt::BytesToView(bytes);
  CheckBytes("bytes -> view -> bytes is the identity", bytes, quorbel::qt::ViewToBytes(view), bytes);

  qsizetype k = 0;
  for (std::size_t i = 0; i < bytes.size(); ++k) {
    const quorbel::qt::ViewChar vc = quorbel::qt::DecodeAt(bytes, i);
    if (vc.bytes < 1 || vc.bytes > 2 || i + vc.bytes > bytes.size()) {
      Fail("DecodeAt takes one or two bytes of the text", "  bytes: " + HexDump(bytes));
    }
    if (k >= view.size() || view[k].unicode() != vc.ch) {
      Fail("the view is the characters DecodeAt gives", "  bytes: " + HexDump(bytes) +
                                                           "\n  at byte " + std::to_string(i));
    }
    if (ChangedByTheTextDocument(vc.ch)) {
      Fail("the view holds only characters a text document keeps as they are",
           "  bytes: " + HexDump(bytes) + "\n  character U+" + QString::number(vc.ch, 16).toStdString());
    }
    i += vc.bytes;
  }
  if (k != view.size()) Fail("the view has no characters beyond the bytes", "  bytes: " + HexDump(bytes));
}

void CheckTyped(const QString& typed, const std::string& input) {
  const std::string bytes(quorbel::qt::ViewToBytes(typed));
  if (bytes.find('\0') != std::string::npos) Fail("typed text never gives a zero byte", "  input: " + HexDump(input));
  CheckBytes("typed text, once shown, reads back to the same bytes", bytes,
             quorbel::qt::ViewToBytes(quorbel::qt::BytesToView(bytes)), input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::string bytes = input;
  std::erase(bytes, '\0');
  CheckBytesToView(bytes);

  std::vector<char16_t> units(size / 2);
  if (!units.empty()) std::memcpy(units.data(), data, units.size() * sizeof(char16_t));
  CheckTyped(QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size())), input);
  return 0;
}
