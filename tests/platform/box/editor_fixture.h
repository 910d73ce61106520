// A box with its editor on a host in memory: every character 10 pixels wide,
// rows 16 pixels high, a clipboard of its own, and a record of what the
// editor asked of its host.  The behaviour tables of the editor run on it,
// with no window system.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/box/edit_box.h"

namespace quorbel::box::testing {

inline constexpr double kCharWidth = 10;
inline constexpr double kRowHeight = 16;

class MemoryHost : public BoxHost {
 public:
  std::optional<std::u16string> clipboard;
  int selections_made = 0;
  bool timer_on = false;
  int refused = 0;
  int busy = 0;
  bool flush_scheduled = false;
  // The text as the host's notices tell it, changed as each notice says.
  std::u16string told;
  // The platform's word segmenter, when the test gives one.
  std::function<std::optional<std::vector<WordSegment>>(std::u16string_view)> segmenter;

  bool IsWordUnit(char16_t unit) override {
    return unit == u'_' || (unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'z') ||
           (unit >= u'A' && unit <= u'Z') || (unit >= 0x4E00 && unit <= 0x9FFF);
  }
  std::optional<std::vector<WordSegment>> WordSegments(std::u16string_view text) override {
    return segmenter ? segmenter(text) : std::nullopt;
  }
  std::optional<std::u16string> ClipboardText() override { return clipboard; }
  bool ClipboardHasText() override { return clipboard.has_value(); }
  void SetClipboardText(std::u16string_view text) override { clipboard = std::u16string(text); }
  void SelectionMade() override { ++selections_made; }
  void SetAutoScrollTimer(bool on) override { timer_on = on; }
  void Invalidate() override {}
  void TextChanged(int position, std::u16string_view removed, std::u16string_view inserted) override {
    EXPECT_EQ(std::u16string_view(told).substr(static_cast<std::size_t>(position), removed.size()), removed);
    told.replace(static_cast<std::size_t>(position), removed.size(), inserted);
  }
  void SelectionChanged() override {}
  void Busy(bool on) override { busy += on ? 1 : 0; }
  void Refused() override { ++refused; }
  int DoubleClickMs() override { return 400; }
  void ScheduleFlush() override { flush_scheduled = true; }
};

// A box `columns` characters wide and `rows` rows high.
class MemoryBox {
 public:
  explicit MemoryBox(Platform platform, int columns = 10, int rows = 3) : box(&host, platform) {
    editor().Lines().SetMeasure([](char16_t) { return kCharWidth; }, 8 * kCharWidth);
    editor().SetGeometry(columns * kCharWidth, rows * kRowHeight, kRowHeight);
  }

  BoxEditor& editor() { return box.Editor(); }
  // The program's text, shown.
  void SetText(std::string_view bytes) {
    ASSERT_TRUE(box.Model().SetText(bytes));
    box.Flush();
  }
  std::string Bytes() const { return std::string(box.Model().Bytes()); }
  std::u16string Shown() { return std::u16string(editor().Text()); }
  BoxEditor::Selection Selection() { return editor().CurrentSelection(); }
  void Select(int anchor, int caret) { editor().SetSelection(anchor, caret); }
  // Presses and lets go on column `column` of row `row`.
  void Click(int column, int row, Modifiers modifiers = kNoModifier) {
    time_ += 1000;
    editor().Press(X(column), Y(row), modifiers, time_);
    editor().Release(X(column), Y(row));
  }
  // Clicks `count` times in quick succession.
  void Clicks(int count, int column, int row) {
    time_ += 1000;
    for (int i = 0; i < count; ++i) {
      editor().Press(X(column), Y(row), kNoModifier, time_ + 50 * i);
      editor().Release(X(column), Y(row));
    }
  }
  // Near a character's left edge, so that it reads as the place before it.
  static double X(double column) { return column * kCharWidth + 2; }
  static double Y(double row) { return row * kRowHeight + kRowHeight / 2; }
  // The first line shown, by its start.
  int Top() { return editor().TopLine().start; }
  std::int64_t Now() { return time_ += 1000; }

  MemoryHost host;
  EditBox box;

 private:
  std::int64_t time_ = 0;
};

}  // namespace quorbel::box::testing
