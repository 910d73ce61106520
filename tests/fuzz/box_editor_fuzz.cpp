// The editor every view shares (platform/box/box_editor.h) with its box
// (edit_box.h) on a host in memory: no platform, no font.  The input picks
// the platform's habits and the box's size, then the steps: keys of the
// editor's table with any modifiers, typing and pastes of pieces that matter
// (line breaks, CJK, characters outside the code page, spaces, long runs),
// an input method's result, presses, drags, releases and the scrolling
// timer's ticks, the wheel, drops of the selection, a new size, and the
// program's own changes (a new text, an append) with the flush after them.
//
// After every step: the box's bytes read as the view's text; the selection
// lies in the text and never splits a pair; the notices the host was given
// add up to the text; the lines the editor keeps are those a fresh breaker
// measures; and the first line shown starts a line.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "conversion/cp936.h"
#include "fuzz/fuzz_check.h"
#include "platform/box/box_document.h"
#include "platform/box/box_lines.h"
#include "platform/box/edit_box.h"

namespace {

using quorbel::fuzz::Fail;
namespace box = quorbel::box;

double Advance(char16_t unit) { return unit >= 0x2E80 && (unit < 0xD800 || unit >= 0xF900) ? 2 : 1; }

class Host : public box::BoxHost {
 public:
  std::optional<std::u16string> clipboard;
  std::u16string told;
  bool broken_notice = false;

  bool IsWordUnit(char16_t unit) override { return unit == u'_' || (unit >= u'a' && unit <= u'z') || unit >= 0x4E00; }
  std::optional<std::u16string> ClipboardText() override { return clipboard; }
  bool ClipboardHasText() override { return clipboard.has_value(); }
  void SetClipboardText(std::u16string_view text) override { clipboard = std::u16string(text); }
  void SetAutoScrollTimer(bool) override {}
  void Invalidate() override {}
  void TextChanged(int position, std::u16string_view removed, std::u16string_view inserted) override {
    const auto at = static_cast<std::size_t>(position);
    if (at > told.size() || std::u16string_view(told).substr(at, removed.size()) != removed) broken_notice = true;
    if (!broken_notice) told.replace(at, removed.size(), inserted);
  }
  void SelectionChanged() override {}
  void ScheduleFlush() override {}
};

const std::u16string kPieces[] = {u"a", u" ", u"\n", u"中文", u"ab cd", u"xxxxxxxxxxxxxxxxxxxxxxxx", u"\u0E01",
                                  u"\xD83D\xDE00", u"\t", u"D6 D0 ", u",.;", u"\r"};
const char* const kBytes[] = {"", "abc", "a\r\nb", "\xD6\xD0\xCE\xC4", "\r", "\x80\xFF", "line\r\nline\r\n"};

bool IsHigh(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool IsLow(char16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

// Every line of `text` as a fresh breaker at `width` measures it.
std::vector<box::BoxLines::Line> FreshLines(std::u16string_view text, double width) {
  box::BoxDocument document;
  document.SetText(text);
  box::BoxLines lines(&document);
  lines.SetMeasure(Advance, 4);
  lines.SetWidth(width);
  std::vector<box::BoxLines::Line> all = {lines.FirstLine()};
  box::BoxLines::Line line = all.front();
  while (lines.NextLine(&line)) all.push_back(line);
  return all;
}

std::vector<box::BoxLines::Line> KeptLines(box::BoxEditor& editor) {
  std::vector<box::BoxLines::Line> all = {editor.Lines().FirstLine()};
  box::BoxLines::Line line = all.front();
  while (editor.Lines().NextLine(&line)) all.push_back(line);
  return all;
}

void Check(box::EditBox& edit_box, Host& host, double width) {
  edit_box.Flush();
  box::BoxEditor& editor = edit_box.Editor();
  const std::u16string_view text = editor.Text();
  if (quorbel::cp936::BytesToView(edit_box.Model().Bytes()) != text) Fail("the bytes do not read as the view's text");
  const box::BoxEditor::Selection selection = editor.CurrentSelection();
  for (const int end : {selection.anchor, selection.caret}) {
    if (end < 0 || end > editor.Length()) Fail("the selection is outside the text");
    const auto at = static_cast<std::size_t>(end);
    if (end > 0 && end < editor.Length() && IsHigh(text[at - 1]) && IsLow(text[at])) Fail("the selection splits a pair");
  }
  if (host.broken_notice || host.told != text) Fail("the notices do not add up to the text");
  if (KeptLines(editor) != FreshLines(text, width)) Fail("the kept lines differ from a fresh measure");
  const int top = editor.TopLine().start;
  if (editor.LineAt(top).start != top) Fail("the first line shown starts no line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  Host host;
  const auto platform = static_cast<box::Platform>(input.ConsumeIntegralInRange<int>(0, 2));
  box::EditBox edit_box(&host, platform);
  box::BoxEditor& editor = edit_box.Editor();
  double width = input.ConsumeIntegralInRange<int>(1, 30);
  const double rows = input.ConsumeIntegralInRange<int>(1, 6);
  editor.Lines().SetMeasure(Advance, 4);
  editor.SetGeometry(width, rows, 1);
  std::int64_t time = 0;
  for (int step = 0; step < 64 && input.remaining_bytes() > 0; ++step) {
    const std::u16string& piece = kPieces[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kPieces) - 1)];
    switch (input.ConsumeIntegralInRange<int>(0, 11)) {
      case 0:
      case 1:
        editor.Key(static_cast<box::BoxKey>(input.ConsumeIntegralInRange<int>(0, static_cast<int>(box::BoxKey::kZ))),
                   input.ConsumeIntegralInRange<box::Modifiers>(0, 7));
        break;
      case 2:
        editor.Type(piece);
        break;
      case 3:
        host.clipboard = piece;
        editor.Key(box::BoxKey::kV, box::kCtrl);
        break;
      case 4:
        editor.Insert(piece);
        break;
      case 5:
        time += input.ConsumeIntegralInRange<int>(0, 600);
        editor.Press(input.ConsumeIntegralInRange<int>(-2, 32), input.ConsumeIntegralInRange<int>(-2, 8),
                     input.ConsumeBool() ? box::kShift : box::kNoModifier, time);
        break;
      case 6:
        editor.Move(input.ConsumeIntegralInRange<int>(-2, 32), input.ConsumeIntegralInRange<int>(-4, 10));
        break;
      case 7:
        if (editor.Release(input.ConsumeIntegralInRange<int>(-2, 32), input.ConsumeIntegralInRange<int>(-2, 8))) {
          editor.DropSelection(&editor, input.ConsumeIntegralInRange<int>(0, editor.Length()), input.ConsumeBool());
        }
        break;
      case 8:
        editor.AutoScrollTick();
        editor.Wheel(input.ConsumeIntegralInRange<int>(-240, 240), input.ConsumeIntegralInRange<box::Modifiers>(0, 3));
        break;
      case 9:
        width = input.ConsumeIntegralInRange<int>(1, 30);
        editor.SetGeometry(width, rows, 1);
        break;
      case 10:
        edit_box.Model().SetText(kBytes[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kBytes) - 1)]);
        break;
      case 11:
        edit_box.Model().SetSelection(-1, -1);
        edit_box.Model().SetSelection(edit_box.Model().TextLength(), edit_box.Model().TextLength());
        edit_box.Model().ReplaceSelection(kBytes[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kBytes) - 1)]);
        break;
      default:
        break;
    }
    Check(edit_box, host, width);
  }
  return 0;
}
