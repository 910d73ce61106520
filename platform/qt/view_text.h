// A box's code page 936 bytes as the QString its view shows, and back: the
// lossless view of conversion/cp936.h in Qt's string types.
#pragma once

#include <QString>
#include <QStringView>
#include <cstddef>
#include <string_view>

#include "conversion/cp936.h"
#include "conversion/text.h"

namespace quorbel::qt {

// The view of `bytes` (cp936::BytesToView).  "a\r\n" D6 D0 -> u"a\n中".
inline QString ViewOf(std::string_view bytes) {
  // A view never has more units than bytes.
  QString view(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  const std::size_t units = cp936::BytesToView(bytes, reinterpret_cast<char16_t*>(view.data()));
  view.truncate(static_cast<qsizetype>(units));
  return view;
}

// The bytes of a view or of typed text (cp936::ViewToBytes).
// u"中\n" -> D6 D0 0D 0A; a character outside the code page -> "?".
inline Text BytesOf(QStringView view) {
  return cp936::ViewToBytes(std::u16string_view(view.utf16(), static_cast<std::size_t>(view.size())));
}

}  // namespace quorbel::qt
