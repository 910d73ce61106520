// The edit box (platform/qt/edit_box.h) under any mix of what the program
// and the user do to it, on a real widget on Qt's offscreen platform.
//
// The box keeps bytes and a view of them.  After every step the bytes must be
// exactly what the step makes of the bytes before it, and once the event loop
// has run the view must show exactly those bytes:
//   SetText             the bytes, up to a zero byte
//   append              (the convert's set-selection-at-end + replace) the
//                       bytes before, then the piece
//   replace a byte      the bytes outside [start, end) kept, the new
//     range             ones between, even when the range cuts a character
//   user types/pastes   the bytes of the characters outside the selection
//     over a selection  kept, the typed text's code page bytes between
//   user composes       (before typing) the selection gone, nothing more;
//                       the typing then goes where the caret is after that
//   user Backspace      the bytes of the removed characters gone, the rest kept
//   user Undo           only that the view and the bytes agree
//   user moves the      the bytes kept; the caret, read in bytes, at the
//     caret by a key    start of a character of the view; after End, at
//                       the end of a line of the view: its paragraph's end,
//                       a cut after its last character, or before the
//                       space it was broken after
//   user copies a       the bytes kept; the clipboard holds the view's
//     selection         characters of the selection, never a view break
//   the box's width     the bytes kept
//     changes
// and, whenever the view is current, its lines cover the text in order,
// paragraph by paragraph, and none passes the box's width but by spaces or
// a character that does not fit alone.
// The input picks the steps and their text; nothing is random besides it.
#include <fuzzer/FuzzedDataProvider.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>
#include <QTextCursor>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/qt/edit_box.h"
#include "platform/qt/view_text.h"

namespace {

using quorbel::fuzz::CheckBytes;
using quorbel::fuzz::Fail;
using quorbel::fuzz::HexDump;
using quorbel::qt::BytesOf;
using quorbel::qt::EditBox;
using quorbel::qt::ViewOf;

EditBox* g_box = nullptr;

// Characters worth typing: the ones the view gives a meaning of its own, the
// ones the text document changes, and a few of the code page.
constexpr char16_t kNotable[] = {
    u'\r', u'\n', u'\u2028', u'\u2029', u'\uFDD0', u'\u00A0', u'\u240D', u'\u240A', u'\uF7B0',
    u'\uF7FF', u'\uF780', u'\u20AC', u'\u4E2D', u'\u6587', u'\uFF11', u'\u3000', u'\u0E01',
    0xD83D, 0xDE00, u' ',  // the halves of U+1F600 u'\t', u'\0', u'?', u'A',
};

// A typed string: two input bytes per character.  A first byte 0 gives the
// ASCII character of the second, 1 a notable character, anything else the
// UTF-16 unit of both.
QString ConsumeTyped(FuzzedDataProvider& provider) {
  QString typed;
  const int length = provider.ConsumeIntegralInRange(0, 8);
  for (int i = 0; i < length && provider.remaining_bytes() >= 2; ++i) {
    const auto high = provider.ConsumeIntegral<std::uint8_t>();
    const auto low = provider.ConsumeIntegral<std::uint8_t>();
    if (high == 0) {
      typed += QChar(low & 0x7F);
    } else if (high == 1) {
      typed += QChar(kNotable[low % std::size(kNotable)]);
    } else {
      typed += QChar(static_cast<char16_t>(high << 8 | low));
    }
  }
  return typed;
}

// The bytes typed text becomes: each line break of any kind CR LF, a
// character outside the code page (U+FDD0 and U+FDD1 too, which are text
// like any other) "?".
std::string BytesOfTyped(const QString& typed) { return std::string(BytesOf(typed)); }

std::string Cut(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }

void CheckLines(const std::string& input);

// The box's bytes must be `expected`; after the event loop has run, its view
// must show them.
void CheckBox(const char* step, const std::string& expected, bool settle, const std::string& input) {
  CheckBytes(step, expected, g_box->Model().Bytes(), input);
  if (g_box->Model().TextLength() != static_cast<std::int32_t>(expected.size())) Fail("TextLength counts the bytes");
  if (!settle) return;
  QApplication::processEvents();
  if (!g_box->ViewIsCurrent()) Fail("the view is current once the event loop has run");
  if (g_box->toPlainText() != ViewOf(expected)) {
    Fail("the view shows exactly the bytes", "  after: " + std::string(step) + "\n  bytes: " +
                                                 HexDump(expected) + "\n  input: " + HexDump(input));
  }
  CheckLines(input);
}

// The view's lines cover its text in order, and fit the box's width.
void CheckLines(const std::string& input) {
  quorbel::box::BoxLines& lines = g_box->Lines();
  const QString all = g_box->toPlainText();
  quorbel::box::BoxLines::Line line = lines.FirstLine();
  int expected = 0;
  while (true) {
    if (line.start != expected || line.end < line.start || line.end > all.size()) {
      Fail("the view's lines cover the text in order", "  input: " + HexDump(input));
    }
    const std::u16string text(lines.TextOf(line));
    std::size_t shown = text.size();
    while (shown > 1 && (text[shown - 1] == u' ' || text[shown - 1] == u'\t')) --shown;
    if (shown > 1 && lines.XOf(text, shown) > lines.Width()) {
      std::string units;
      for (const char16_t unit : text) units += std::to_string(static_cast<unsigned>(unit)) + " ";
      Fail("a line of the view passes the box's width",
           "  line [" + std::to_string(line.start) + ", " + std::to_string(line.end) + "), width " +
               std::to_string(lines.XOf(text, shown)) + " of " + std::to_string(lines.Width()) + "\n  units: " +
               units + "\n  input: " + HexDump(input));
    }
    const bool paragraph_ends = line.end == all.size() || all[line.end] == u'\n';
    expected = paragraph_ends ? line.end + 1 : line.end;
    if (!lines.NextLine(&line)) break;
  }
  if (expected != all.size() + 1) Fail("the view's lines reach the end of the text", "  input: " + HexDump(input));
}

// The bytes of the first `pos` characters of a current view.
std::size_t ByteOffset(const QString& view, int pos) {
  return BytesOf(QStringView(view).first(pos)).size();
}

// Whether End may leave the caret at `position` of a current view: at a
// paragraph's end, at a cut the view made after a character that is not
// white space, or before the white space a line was broken after.
bool EndsALine(const QString& view, int position) {
  const auto space = [&](int at) { return view[at] == u' ' || view[at] == u'\t'; };
  if (position == view.size() || view[position] == u'\n') return true;
  quorbel::box::BoxLines& lines = g_box->Lines();
  if (position > 0 && lines.LineAt(position - 1).end == position && !space(position - 1)) return true;
  return space(position) && position + 1 < view.size() && view[position + 1] != u'\n' &&
         lines.LineAt(position).end == position + 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
  static int argc = 1;
  static char name[] = "edit_box_fuzz";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // lives as long as the process
  g_box = new EditBox;
  g_box->resize(376, 128);
  g_box->show();
  QApplication::setActiveWindow(g_box);
  g_box->setFocus();
  QApplication::processEvents();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  FuzzedDataProvider provider(data, size);
  // Each input starts from the same width, so that a failing one fails again
  // alone.
  g_box->resize(376, 128);

  std::string bytes = Cut(provider.ConsumeRandomLengthString(48));
  g_box->Model().SetText(provider.ConsumeBool() ? bytes : bytes + '\0' + "after the zero");
  CheckBox("SetText", bytes, provider.ConsumeBool(), input);

  for (int step = 0; step < 12 && provider.remaining_bytes() > 0; ++step) {
    switch (provider.ConsumeIntegralInRange(0, 8)) {
      case 0: {  // the program sets a new text
        bytes = Cut(provider.ConsumeRandomLengthString(32));
        g_box->Model().SetText(bytes);
        CheckBox("SetText", bytes, provider.ConsumeBool(), input);
        break;
      }
      case 1: {  // the program appends, as AppendBoxText does
        const std::string piece = provider.ConsumeRandomLengthString(6);
        const std::int32_t end = g_box->Model().TextLength();
        g_box->Model().SetSelection(end, end);
        g_box->Model().ScrollCaret();
        g_box->Model().ReplaceSelection(piece);
        bytes += Cut(piece);
        CheckBox("append", bytes, provider.ConsumeBool(), input);
        break;
      }
      case 2: {  // the program replaces a byte range, which may cut characters
        const auto length = static_cast<std::int32_t>(bytes.size());
        const std::int32_t start = provider.ConsumeIntegralInRange(0, length);
        const std::int32_t end = provider.ConsumeIntegralInRange(0, length);
        if (start == 0 && end == length) break;  // 0 and -1 mean "all"; keep to plain ranges
        const std::string piece = provider.ConsumeRandomLengthString(6);
        g_box->Model().SetSelection(start, end);
        g_box->Model().ReplaceSelection(piece);
        const auto from = static_cast<std::size_t>(std::min(start, end));
        const auto to = static_cast<std::size_t>(std::max(start, end));
        bytes = bytes.substr(0, from) + Cut(piece) + bytes.substr(to);
        CheckBox("replace a byte range", bytes, provider.ConsumeBool(), input);
        break;
      }
      case 3:    // the user types or pastes over a selection
      case 4: {  // the user presses Backspace
        QApplication::processEvents();  // a user's edit comes from an event
        QString view = g_box->toPlainText();
        const auto length = static_cast<int>(view.size());
        int from = provider.ConsumeIntegralInRange(0, length);
        int to = provider.ConsumeIntegralInRange(0, length);
        g_box->SetSelection(from, to);
        if (from > to) std::swap(from, to);
        std::string middle;
        if (provider.ConsumeBool()) {
          const QString typed = ConsumeTyped(provider);
          if (!typed.isEmpty()) {
            // First composed, as an input method shows it: the selection goes,
            // the composition is drawn at the caret and is in no byte.
            QInputMethodEvent compose(typed, {{QInputMethodEvent::Cursor, static_cast<int>(typed.size() / 2), 1, {}}});
            QApplication::sendEvent(g_box, &compose);
            g_box->viewport()->grab();
            bytes = bytes.substr(0, ByteOffset(view, from)) + bytes.substr(ByteOffset(view, to));
            CheckBox("a composition", bytes, true, input);
            // The commit goes where the caret now is: a lone lead byte left
            // at the caret has joined the byte after it, as after Delete.
            view = g_box->toPlainText();
            from = to = g_box->CurrentSelection().caret;
          }
          QInputMethodEvent commit;
          commit.setCommitString(typed);
          QApplication::sendEvent(g_box, &commit);
          if (typed.isEmpty()) to = from = g_box->CurrentSelection().caret;  // an empty commit changes nothing
          middle = BytesOfTyped(typed);
        } else {
          QTest::keyClick(g_box, Qt::Key_Backspace);
          if (from == to && from > 0) --from;
        }
        bytes = bytes.substr(0, ByteOffset(view, from)) + middle + bytes.substr(ByteOffset(view, to));
        CheckBox("the user's edit", bytes, true, input);
        break;
      }
      case 6: {  // the user moves the caret, perhaps selecting
        static constexpr Qt::Key kKeys[] = {Qt::Key_Left,  Qt::Key_Right,  Qt::Key_Up,       Qt::Key_Down,
                                            Qt::Key_Home,  Qt::Key_End,    Qt::Key_PageUp,   Qt::Key_PageDown};
        const Qt::Key key = kKeys[provider.ConsumeIntegralInRange<std::size_t>(0, std::size(kKeys) - 1)];
        Qt::KeyboardModifiers modifiers;
        if (provider.ConsumeBool()) modifiers |= Qt::ShiftModifier;
        // Ctrl only where it makes a caret key of its own (words, the text's
        // ends); a key the box does not take leaves the program's selection.
        const bool ctrl_moves =
            key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End;
        if (provider.ConsumeBool() && ctrl_moves) modifiers |= Qt::ControlModifier;
        QApplication::processEvents();
        QTest::keyClick(g_box, key, modifiers);
        const QString view = g_box->toPlainText();
        const int position = g_box->CurrentSelection().caret;
        if (position < 0 || position > view.size() || g_box->Model().Selection().caret != ByteOffset(view, position)) {
          Fail("the caret stands at a character's start, read in bytes",
               "  position " + std::to_string(position) + " of " + std::to_string(view.size()) + ", caret byte " +
                   std::to_string(g_box->Model().Selection().caret) + "\n  bytes: " + HexDump(bytes) + "\n  input: " + HexDump(input));
        }
        if (key == Qt::Key_End && !modifiers.testFlag(Qt::ControlModifier) && !EndsALine(view, position)) {
          Fail("End puts the caret at the end of a line of the view",
               "  position " + std::to_string(position) + "\n  bytes: " + HexDump(bytes) + "\n  input: " + HexDump(input));
        }
        CheckBox("a caret move", bytes, true, input);
        break;
      }
      case 7: {  // the user selects and copies
        QApplication::processEvents();
        const QString view = g_box->toPlainText();
        const auto length = static_cast<int>(view.size());
        const int from = provider.ConsumeIntegralInRange(0, length);
        const int to = provider.ConsumeIntegralInRange(0, length);
        g_box->SetSelection(from, to);
        QApplication::clipboard()->clear();
        QTest::keyClick(g_box, Qt::Key_C, Qt::ControlModifier);
        const QString copied = from == to ? QString() : view.mid(std::min(from, to), std::abs(to - from));
        if (QApplication::clipboard()->text() != copied) {
          Fail("a copy holds the selected characters of the view", "  input: " + HexDump(input));
        }
        CheckBox("a copy", bytes, true, input);
        break;
      }
      case 8: {  // the box gets another width
        g_box->resize(provider.ConsumeIntegralInRange(24, 600), 128);
        CheckBox("a new width", bytes, true, input);
        break;
      }
      case 5: {  // the user undoes or redoes
        QTest::keyClick(g_box, Qt::Key_Z,
                        provider.ConsumeBool() ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
        bytes = g_box->Model().Bytes();
        CheckBox("undo or redo", bytes, true, input);
        break;
      }
    }
  }
  CheckBox("the last step", bytes, true, input);
  return 0;
}
