// The edit box's model (platform/box/box_model.h) under any mix of what the
// program and the user do to a box, on a control in memory that is like a
// view of ours: a line break is one unit ('\n'), and each change of the
// user's is reported as the units it replaced and those it put in their
// place.  No window system.  The input picks the longest line the control
// shows, and then the steps; nothing is random besides it.
//
// After every step the bytes must be exactly what the step makes of the bytes
// before it:
//   SetText            the bytes up to a zero byte, unless a line is too long
//   append, replace    the bytes outside [start, end) kept, the piece between,
//     a byte range     even when the range cuts a character; a change that
//                      makes a line too long is reported with the size asked
//                      for, and changes nothing
//   the user types     the bytes of the characters outside the selection
//     over a selection kept, the typed units' code page bytes between; the
//                      caret at the first character boundary after them
// and once the control is brought up to date it must show exactly the view
// of those bytes, with the program's selection.  A line's length and the
// view are worked out here plainly, not by the model's own code.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <new>
#include <optional>
#include <string_view>
#include <vector>
#include <string>
#include <utility>

#include "conversion/cp936.h"
#include "conversion/heap.h"
#include "fuzz/fuzz_check.h"
#include "platform/box/box_model.h"

namespace {

using quorbel::fuzz::CheckBytes;
using quorbel::fuzz::Fail;
using quorbel::fuzz::HexDump;
namespace box = quorbel::box;
namespace cp936 = quorbel::cp936;

// A control in memory: its text, its selection, and whether a flush is due.
class MemoryControl : public box::BoxControl {
 public:
  std::u16string text;
  std::size_t anchor = 0, caret = 0;
  std::size_t max_line = 0;
  bool flush_due = false;

  std::size_t MaxLineBytes() const override { return max_line; }
  std::pair<std::size_t, std::size_t> SelectionUnits() override { return {anchor, caret}; }
  void ScheduleFlush() override { flush_due = true; }
  void ShowText(std::u16string_view shown) override {
    if (shown.data()[shown.size()] != u'\0') Fail("a zero unit follows the whole text");
    text = shown;
    anchor = caret = 0;
  }
  void ShowChange(std::size_t from, std::size_t to, std::u16string_view shown) override {
    if (from > to || to != text.size()) Fail("a change of the program replaces the end of the control's text");
    if (shown.data()[shown.size()] != u'\0') Fail("a zero unit follows the changed text");
    text.replace(from, to - from, shown);
    anchor = caret = text.size();
  }
  void Select(std::size_t anchor_unit, std::size_t caret_unit) override {
    if (anchor_unit > text.size() || caret_unit > text.size()) Fail("the selection lies in the control's text");
    anchor = anchor_unit;
    caret = caret_unit;
  }
  void ScrollToCaret() override {}
};

// The longest run of bytes between two CR LF.
std::size_t PlainLongestLine(const std::string& bytes) {
  std::size_t longest = 0, line = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      longest = std::max(longest, line);
      line = 0;
      ++i;
    } else {
      ++line;
    }
  }
  return std::max(longest, line);
}

// The characters of the view: the bytes of each.
std::vector<std::string> Characters(const std::string& bytes) {
  std::vector<std::string> chars;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = cp936::DecodeAt(bytes, i).bytes;
    chars.push_back(bytes.substr(i, n));
    i += n;
  }
  return chars;
}

// What the control shows for the bytes: the view, one unit a character.
std::u16string ViewOf(const std::string& bytes) {
  std::u16string view;
  for (char16_t ch : cp936::BytesToView(bytes)) view.push_back(ch);
  return view;
}

// The unit where the character that holds `byte` starts: the characters
// before it.
std::size_t UnitOfByte(const std::string& bytes, std::size_t byte) {
  std::size_t unit = 0, at = 0;
  for (const std::string& c : Characters(bytes)) {
    if (at + c.size() > byte) break;
    at += c.size();
    ++unit;
  }
  return unit;
}

// Characters worth typing: line breaks, the stand-ins, and a few of the code
// page and outside it.
constexpr char16_t kNotable[] = {
    u'\r', u'\n', u'\u2028', u'\u2029', u'\u240D', u'\u240A', u'\uF7B0', u'\uF7FF', u'\uF780', u'\u20AC',
    u'\u4E2D', u'\u6587', u'\u0E01', 0xD83D, 0xDE00, u' ', u'?', u'A', u'\0', u'\uE000',
};

std::u16string ConsumeTyped(FuzzedDataProvider& provider) {
  std::u16string typed;
  const int length = provider.ConsumeIntegralInRange(0, 6);
  for (int i = 0; i < length && provider.remaining_bytes() >= 2; ++i) {
    const auto high = provider.ConsumeIntegral<std::uint8_t>();
    const auto low = provider.ConsumeIntegral<std::uint8_t>();
    if (high == 0) {
      typed += static_cast<char16_t>(low & 0x7F);
    } else if (high == 1) {
      typed += kNotable[low % std::size(kNotable)];
    } else {
      typed += static_cast<char16_t>(high << 8 | low);
    }
  }
  return typed;
}

std::string Cut(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }

std::size_t g_reported = 0;

struct Run {
  const std::string& input;
  MemoryControl control;
  box::BoxModel model;
  std::string bytes;

  Run(const std::string& in, std::size_t max_line)
      : input(in),
        // Marks every few bytes, so that short texts use them.
        model(&control, box::Measures{.max_text_bytes = 0x7FFFFFFE, .mark_bytes = 3, .show_piece_bytes = 2}) {
    control.max_line = max_line;
  }

  bool Fits(const std::string& text) const { return PlainLongestLine(text) <= control.max_line; }

  void Check(const char* step) {
    CheckBytes(step, bytes, std::string(model.Bytes()), input);
    if (model.TextLength() != static_cast<std::int32_t>(bytes.size())) Fail("TextLength counts the bytes");
  }

  // Brings the control up to date, as the glue does once control returns to
  // the event loop, and checks that it shows the bytes and the selection.
  void Settle(const char* step) {
    const box::ByteSelection selection = model.Selection();
    if (control.flush_due) {
      control.flush_due = false;
      model.Flush();
    }
    if (!model.IsCurrent()) Fail("the control is current after a flush");
    if (control.text != ViewOf(bytes)) {
      Fail("the control shows exactly the bytes", std::string("  after: ") + step + "\n  bytes: " + HexDump(bytes) +
                                                      "\n  input: " + HexDump(input));
    }
    if (model.ControlUnits() != control.text.size()) Fail("the model counts the control's units");
    if (control.anchor != UnitOfByte(bytes, selection.anchor) ||
        control.caret != UnitOfByte(bytes, selection.caret)) {
      Fail("the control shows the selection", std::string("  after: ") + step);
    }
  }

  // A change of the program: the model takes it, or reports the size it
  // was asked to hold and keeps the bytes.
  void Replace(std::int32_t start, std::int32_t end, const std::string& piece, const char* step) {
    model.SetSelection(start, end);
    const auto from = static_cast<std::size_t>(std::min(start, end));
    const auto to = static_cast<std::size_t>(std::max(start, end));
    const std::string after = bytes.substr(0, from) + Cut(piece) + bytes.substr(to);
    // The user may have typed a line longer than the control shows, which
    // the check of a change does not look at unless the change touches it:
    // then only the outcome is checked, not the decision.
    const bool decided = Fits(bytes);
    g_reported = 0;
    try {
      model.ReplaceSelection(piece);
    } catch (const std::bad_alloc&) {
      if (decided && Fits(after)) {
        Fail("a change that fits is taken", std::string("  step: ") + step + "\n  input: " + HexDump(input));
      }
      if (g_reported != after.size()) Fail("a change refused reports the size of the text asked for");
      Check(step);
      return;
    }
    if (!Fits(after) && decided) Fail("a change that makes a line too long is refused", "  input: " + HexDump(input));
    bytes = after;
    Check(step);
    if (model.Selection().caret != from + Cut(piece).size()) Fail("the caret after the new text");
  }

  // The user replaces characters [from, to) of what the control shows with
  // `typed`, and the control reports it.
  void UserTypes(std::size_t from_char, std::size_t to_char, const std::u16string& typed) {
    Settle("before the user's edit");
    const std::vector<std::string> chars = Characters(bytes);
    // A character is one unit of the control's text.
    const std::size_t from_unit = std::min(from_char, chars.size());
    const std::size_t to_unit = std::min(to_char, chars.size());
    std::string before, after;
    for (std::size_t i = 0; i < chars.size(); ++i) {
      if (i < from_unit) before += chars[i];
      if (i >= to_unit) after += chars[i];
    }
    // The editor asks first whether the edit fits; on a text whose lines
    // all fit, the answer is whether they still do after it.
    const std::string typed_bytes(cp936::ViewToBytes(typed));
    if (Fits(bytes)) {
      const std::size_t removed_bytes = bytes.size() - before.size() - after.size();
      const bool room = model.HasRoomFor(before.size(), before.size() + removed_bytes, typed_bytes);
      if (room != Fits(before + typed_bytes + after)) {
        Fail("the room for the user's edit is whether its lines fit", "  input: " + HexDump(input));
      }
    }
    const std::size_t units_before = control.text.size();
    control.text.replace(from_unit, to_unit - from_unit, typed);
    control.anchor = control.caret = from_unit + typed.size();
    const std::optional<box::Repair> repair =
        model.UserReplaced(from_unit, to_unit - from_unit, typed, units_before - (to_unit - from_unit) + typed.size());
    if (!repair) Fail("a change that adds up is taken as it is", "  input: " + HexDump(input));
    if (repair->to > control.text.size() || repair->from > repair->to) Fail("the repair lies in the control's text");
    // The glue changes the control only where it shows something else.
    const std::u16string_view fresh(repair->text.data(), repair->text.size());
    if (std::u16string_view(control.text).substr(repair->from, repair->to - repair->from) != fresh) {
      control.text.replace(repair->from, repair->to - repair->from, fresh);
      control.anchor = control.caret = repair->caret;
    }

    bytes = before + typed_bytes + after;
    Check("the user's edit");
    // The caret: at the first character boundary at or after the typed
    // bytes.
    std::size_t boundary = 0;
    for (const std::string& c : Characters(bytes)) {
      if (boundary >= before.size() + typed_bytes.size()) break;
      boundary += c.size();
    }
    const box::ByteSelection selection = model.Selection();
    if (selection.anchor != selection.caret || selection.caret != boundary) {
      Fail("the caret after what the user typed", "  input: " + HexDump(input) + "\n  bytes: " + HexDump(bytes));
    }
    if (model.ControlUnits() != control.text.size()) Fail("the model counts the control's units after a repair");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  FuzzedDataProvider provider(data, size);
  quorbel::SetAllocationFailureHandler([](std::size_t requested) {
    g_reported = requested;
    throw std::bad_alloc();
  });

  // A short longest line, or none of the control's own.
  const std::size_t max_line = provider.ConsumeBool() ? provider.ConsumeIntegralInRange<std::size_t>(0, 40) : 0x7FFFFFFE;
  Run run(input, max_line);

  std::string text = Cut(provider.ConsumeRandomLengthString(48));
  if (run.model.SetText(provider.ConsumeBool() ? text : text + '\0' + "after the zero")) run.bytes = text;
  else if (run.Fits(text)) Fail("a text that fits is set");
  run.Check("SetText");
  if (provider.ConsumeBool()) run.Settle("SetText");

  for (int step = 0; step < 16 && provider.remaining_bytes() > 0; ++step) {
    switch (provider.ConsumeIntegralInRange(0, 4)) {
      case 0: {  // the program sets a new text
        text = Cut(provider.ConsumeRandomLengthString(32));
        const bool taken = run.model.SetText(text);
        if (taken != run.Fits(text)) Fail("SetText takes a text exactly when its lines fit");
        if (taken) run.bytes = text;
        run.Check("SetText");
        break;
      }
      case 1: {  // the program appends, as AppendBoxText does
        const std::int32_t end = run.model.TextLength();
        run.model.ScrollCaret();
        run.Replace(end, end, provider.ConsumeRandomLengthString(6), "append");
        break;
      }
      case 2: {  // the program replaces a byte range, which may cut characters
        const auto length = static_cast<std::int32_t>(run.bytes.size());
        const std::int32_t start = provider.ConsumeIntegralInRange(0, length);
        const std::int32_t end = provider.ConsumeIntegralInRange(0, length);
        if (start == 0 && end == length) break;  // 0 and -1 mean "all"; keep to plain ranges
        run.Replace(start, end, provider.ConsumeRandomLengthString(6), "replace a byte range");
        break;
      }
      case 3: {  // the user types or pastes over a selection
        const auto chars = Characters(run.bytes).size();
        std::size_t from = provider.ConsumeIntegralInRange<std::size_t>(0, chars);
        std::size_t to = provider.ConsumeIntegralInRange<std::size_t>(0, chars);
        if (from > to) std::swap(from, to);
        run.UserTypes(from, to, ConsumeTyped(provider));
        break;
      }
      case 4:  // control returns to the event loop
        run.Settle("the event loop");
        break;
    }
  }
  run.Settle("the last step");
  return 0;
}
