// The editor of every box, on a host in memory: the keys of each platform,
// the line limit over every kind of edit, undo and redo, the mouse, the
// wheel and scrolling, the lines the view cut, and the context menu.  Each
// platform's view replays rows of these tables through its real events.
#include "platform/box/box_editor.h"

#include "platform/box/box_composition.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <utility>
#include <string>
#include <vector>

#include "conversion/cp936.h"
#include "editor_fixture.h"
#include "edit_rows.h"
#include "key_rows.h"
#include "mouse_rows.h"

namespace quorbel::box {
namespace {

using testing::MemoryBox;
using enum BoxKey;

const char* Name(Platform platform) {
  switch (platform) {
    case Platform::kLinux:
      return "Linux";
    case Platform::kWindows:
      return "Windows";
    case Platform::kBrowser:
      return "browser";
  }
  return "?";
}

// What the user does to a box.
using Steps = std::function<void(MemoryBox&)>;

constexpr Platform kAll[] = {Platform::kLinux, Platform::kWindows, Platform::kBrowser};

// The keys of each platform, each row on a box 10 characters wide.
TEST(BoxEditorKeys, EachPlatformsRows) {
  for (const testing::KeyRowCase& c : testing::KeyRowCases()) {
    for (Platform platform : c.platforms) {
      SCOPED_TRACE(std::string(c.name) + " on " + Name(platform));
      MemoryBox box(platform);
      box.SetText(c.before);
      box.Select(c.selection.anchor, c.selection.caret);
      for (const auto& [key, modifiers] : c.keys) box.editor().Key(key, modifiers);
      EXPECT_EQ(box.Bytes(), c.after);
      EXPECT_EQ(box.Selection(), c.selection_after);
      EXPECT_EQ(box.host.told, box.Shown()) << "the notices add up to the text";
    }
  }
}

// A segmenter as a browser's finds Chinese words: 公园, 散步 and 天气 are
// words, every other Han character a word of its own, the rest no word.
std::vector<WordSegment> ChineseSegments(std::u16string_view text) {
  std::vector<WordSegment> segments;
  for (int i = 0; i < static_cast<int>(text.size());) {
    const std::u16string_view two = text.substr(static_cast<std::size_t>(i), 2);
    const int length = two == u"公园" || two == u"散步" || two == u"天气" ? 2 : 1;
    const char16_t unit = text[static_cast<std::size_t>(i)];
    segments.push_back({i, i + length, unit >= 0x4E00 && unit <= 0x9FFF});
    i += length;
  }
  return segments;
}

// Where the platform has a segmenter of its own, its words are the words
// of a double click and of Ctrl+Left and Ctrl+Right; where it has none, a
// word is a run of word characters.
TEST(BoxEditorWords, ThePlatformsSegmenterFindsTheWords) {
  // 我0 在1 公2 园3 里4 散5 步6 ，7 天8 气9 很10 好11
  const char* sentence = "\xCE\xD2\xD4\xDA\xB9\xAB\xD4\xB0\xC0\xEF\xC9\xA2\xB2\xBD\xA3\xAC"
                         "\xCC\xEC\xC6\xF8\xBA\xDC\xBA\xC3";
  struct Case {
    const char* name;
    bool segmenter;
    Steps steps;
    BoxEditor::Selection selection;
  };
  const Case cases[] = {
      {"a double click selects the segmenter's word", true, [](MemoryBox& box) { box.Clicks(2, 2, 0); }, {2, 4}},
      {"without one, the run of word characters", false, [](MemoryBox& box) { box.Clicks(2, 2, 0); }, {0, 7}},
      {"Ctrl+Right to the next word's start", true,
       [](MemoryBox& box) {
         box.Select(2, 2);
         box.editor().Key(kRight, kCtrl);
       },
       {4, 4}},
      {"Ctrl+Right past what is no word", true,
       [](MemoryBox& box) {
         box.Select(5, 5);
         box.editor().Key(kRight, kCtrl);
       },
       {8, 8}},
      {"Ctrl+Left to the word's start", true,
       [](MemoryBox& box) {
         box.Select(8, 8);
         box.editor().Key(kLeft, kCtrl);
         box.editor().Key(kLeft, kCtrl);
       },
       {4, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryBox box(Platform::kBrowser, 20);
    if (c.segmenter) box.host.segmenter = ChineseSegments;
    box.SetText(sentence);
    c.steps(box);
    EXPECT_EQ(box.Selection(), c.selection);
  }
}

// Runs one step of the user's on a box in memory.
void Do(MemoryBox& box, const testing::EditStep& step) {
  switch (step.kind) {
    case testing::EditStep::kKey:
      box.editor().Key(step.key, step.modifiers);
      break;
    case testing::EditStep::kType:
      for (char16_t ch : step.text) box.editor().Type(std::u16string(1, ch));
      break;
    case testing::EditStep::kPaste:
      box.host.clipboard = step.text;
      box.editor().Key(kV, kCtrl);
      break;
  }
}

// The rows of the user's edits: the longest line over every kind of edit,
// and undo; redo then brings back all that was undone.
TEST(BoxEditorEdits, EachRowOnEveryPlatform) {
  for (const testing::EditRowCase& c : testing::EditRowCases()) {
    for (Platform platform : kAll) {
      SCOPED_TRACE(std::string(c.name) + " on " + Name(platform));
      if (c.max_line_bytes) SetMaxLineBytesForTesting(c.max_line_bytes);
      MemoryBox box(platform);
      box.SetText(c.before);
      box.Select(c.selection.anchor, c.selection.caret);
      const int refused = box.host.refused;
      for (const testing::EditStep& step : c.steps) Do(box, step);
      const std::string done = box.Bytes();
      if (c.max_line_bytes) {
        EXPECT_EQ(box.host.refused > refused, done == c.before) << "a refused edit is told, only that";
      }
      for (int i = 0; i < c.undos; ++i) EXPECT_TRUE(box.editor().Run(Command::kUndo));
      EXPECT_EQ(box.Bytes(), c.after);
      EXPECT_EQ(box.host.told, box.Shown()) << "the notices add up to the text";
      for (int i = 0; i < c.undos; ++i) EXPECT_TRUE(box.editor().Run(Command::kRedo));
      EXPECT_EQ(box.Bytes(), done);
      SetMaxLineBytesForTesting(kMaxLineBytes);
    }
  }
}

// The edits no key makes, on the box in memory alone: an input method's
// result and a drag, against the longest line (8 bytes) and in the history.
TEST(BoxEditorEdits, AnInputMethodsResultAndADrop) {
  struct Case {
    const char* name;
    int max_line_bytes;
    const char* before;
    BoxEditor::Selection selection;
    Steps steps;
    int undos;
    const char* after;
  };
  const Case cases[] = {
      {"an input method's result past the limit", 8, "012345", {6, 6},
       [](MemoryBox& box) { box.editor().Insert(u"中文"); }, 0, "012345"},
      {"a drop within the box past the limit", 8, "0123\r\n4567890", {0, 2},
       [](MemoryBox& box) { box.editor().DropSelection(&box.editor(), 5, /*copy=*/true); }, 0,
       "0123\r\n4567890"},
      {"a drag moving text is one step", 0, "abc def", {0, 3},
       [](MemoryBox& box) {
         ASSERT_TRUE(box.editor().DropSelection(&box.editor(), 7, /*copy=*/false));
         ASSERT_EQ(box.Bytes(), " defabc");
       },
       1, "abc def"},
  };
  for (const Case& c : cases) {
    for (Platform platform : kAll) {
      SCOPED_TRACE(std::string(c.name) + " on " + Name(platform));
      if (c.max_line_bytes) SetMaxLineBytesForTesting(c.max_line_bytes);
      MemoryBox box(platform);
      box.SetText(c.before);
      box.Select(c.selection.anchor, c.selection.caret);
      const int refused = box.host.refused;
      c.steps(box);
      if (c.max_line_bytes) {
        EXPECT_GT(box.host.refused, refused);
      }
      for (int i = 0; i < c.undos; ++i) EXPECT_TRUE(box.editor().Run(Command::kUndo));
      EXPECT_EQ(box.Bytes(), c.after);
      EXPECT_EQ(box.host.told, box.Shown());
      SetMaxLineBytesForTesting(kMaxLineBytes);
    }
  }
}

TEST(BoxEditorHistory, TheProgramsChangesCannotBeUndone) {
  MemoryBox box(Platform::kLinux);
  box.editor().Type(u"a");
  ASSERT_TRUE(box.editor().CanUndo());
  box.SetText("xyz");
  EXPECT_FALSE(box.editor().CanUndo());
  EXPECT_FALSE(box.editor().Run(Command::kUndo));
  EXPECT_EQ(box.Bytes(), "xyz");
}

// The point of a place of the mouse rows on the box in memory.
std::pair<double, double> PointOf(MemoryBox& box, const testing::MousePlace& place) {
  BoxEditor& editor = box.editor();
  const BoxEditor::Line line = editor.LineAt(place.index);
  const BoxEditor::Place at = editor.PlaceOf(place.index, line);
  switch (place.where) {
    case testing::MousePlace::kOn:
      return {at.x + 2, (at.row + 0.5) * testing::kRowHeight};
    case testing::MousePlace::kPastRowEnd:
      return {editor.PlaceOf(line.end, line).x + 3 * testing::kCharWidth, (at.row + 0.5) * testing::kRowHeight};
    case testing::MousePlace::kBelowText:
      break;
  }
  BoxEditor::Line last = line;
  while (editor.Lines().NextLine(&last)) {
  }
  return {at.x + 2, (editor.RowOf(last) + 1.5) * testing::kRowHeight};
}

// The mouse rows, on a box 20 characters wide.
TEST(BoxEditorMouse, EachRowOnEveryPlatform) {
  for (const testing::MouseRowCase& c : testing::MouseRowCases()) {
    for (Platform platform : kAll) {
      SCOPED_TRACE(std::string(c.name) + " on " + Name(platform));
      MemoryBox box(platform, 20);
      box.SetText(c.text);
      box.Select(c.selection.anchor, c.selection.caret);
      for (const testing::MouseGesture& gesture : c.gestures) {
        const std::int64_t now = box.Now();
        const auto [x, y] = PointOf(box, gesture.from);
        for (int i = 0; i < gesture.clicks; ++i) {
          if (i > 0) box.editor().Release(x, y);
          box.editor().Press(x, y, gesture.modifiers, now + 50 * i);
        }
        auto [last_x, last_y] = std::pair{x, y};
        if (gesture.drag) {
          std::tie(last_x, last_y) = PointOf(box, gesture.to);
          box.editor().Move(last_x, last_y);
        }
        box.editor().Release(last_x, last_y);
      }
      EXPECT_EQ(box.Selection(), c.selection_after);
    }
  }
}

// The mouse where only the box in memory can show it: a line cut at the
// box's width, an edit while a drag is held, the time between two clicks.
TEST(BoxEditorMouse, ClicksAndDrags) {
  struct Case {
    const char* name;
    const char* text;
    Steps steps;
    BoxEditor::Selection selection;
  };
  const Case cases[] = {
      // 50 x's: rows of twenty; a click past the first row's right edge
      // stays on it, before its last character.
      {"past the end of a cut line, before its last character", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
       [](MemoryBox& box) { box.editor().Press(20 * testing::kCharWidth + 3, MemoryBox::Y(0), 0, box.Now()); },
       {19, 19}},
      {"an edit while a drag by paragraphs is held, then a move", "abc def\r\nghi jkl\r\nmno",
       [](MemoryBox& box) {
         const std::int64_t now = box.Now();
         for (int i = 0; i < 3; ++i) box.editor().Press(MemoryBox::X(1), MemoryBox::Y(1), 0, now + 50 * i);
         box.host.clipboard = u"xy";
         box.editor().Key(kV, kCtrl);  // "xy" in place of the second paragraph
         box.editor().Move(MemoryBox::X(1), MemoryBox::Y(0));
       },
       {10, 0}},  // from the end of "xy", where the paragraph's end moved, up to the first paragraph's start
      {"two clicks far apart are no double click", "abc def",
       [](MemoryBox& box) {
         const std::int64_t now = box.Now();
         box.editor().Press(MemoryBox::X(1), MemoryBox::Y(0), 0, now);
         box.editor().Release(MemoryBox::X(1), MemoryBox::Y(0));
         box.editor().Press(MemoryBox::X(5), MemoryBox::Y(0), 0, now + 50);
       },
       {5, 5}},
  };
  for (const Case& c : cases) {
    for (Platform platform : kAll) {
      SCOPED_TRACE(std::string(c.name) + " on " + Name(platform));
      MemoryBox box(platform, 20);
      box.SetText(c.text);
      c.steps(box);
      EXPECT_EQ(box.Selection(), c.selection);
    }
  }
}

TEST(BoxEditorMouse, TripleClickThenTypingReplacesTheParagraph) {
  for (Platform platform : kAll) {
    SCOPED_TRACE(Name(platform));
    MemoryBox box(platform, 20);
    box.SetText("abc def ghi\r\nnext");
    box.Clicks(3, 5, 0);
    EXPECT_GT(box.host.selections_made, 0) << "the selection clipboard hears of it";
    box.editor().Type(u"X");
    EXPECT_EQ(box.Bytes(), "Xnext");
  }
}

std::string Lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i ? "\r\n" : "") + std::string("line ") + std::to_string(i);
  return text;
}

// Held below the box, a drag scrolls a line each tick of the timer and a
// line more for every 20 pixels away, and stops at the last page.
TEST(BoxEditorMouse, AutoScroll) {
  for (Platform platform : kAll) {
    SCOPED_TRACE(Name(platform));
    MemoryBox box(platform, 10, 3);
    box.SetText(Lines(10));
    box.editor().Press(MemoryBox::X(0), MemoryBox::Y(0), 0, box.Now());
    box.editor().Move(MemoryBox::X(2), 3 * testing::kRowHeight + 25);  // 25 pixels below: two lines a tick
    EXPECT_TRUE(box.host.timer_on);
    box.editor().AutoScrollTick();
    const BoxDocument& document = box.editor().Document();
    EXPECT_EQ(box.Top(), document.ParagraphStart(2));
    for (int i = 0; i < 10; ++i) box.editor().AutoScrollTick();
    EXPECT_EQ(box.Top(), document.ParagraphStart(7)) << "the last page stays full";
    EXPECT_EQ(box.Selection().anchor, 0);
    EXPECT_EQ(box.editor().CaretLine().start, document.ParagraphStart(9)) << "the selection reaches the last row";
    box.editor().Release(MemoryBox::X(2), 100);
    EXPECT_FALSE(box.host.timer_on);
  }
}

// The wheel rows: three lines a notch, the steps of a fine wheel added up,
// a page a notch with Ctrl or Shift on Linux, never past the last page.
TEST(BoxEditorScrolling, Wheel) {
  constexpr int kRows = 4;
  for (const testing::WheelRowCase& c : testing::WheelRowCases()) {
    for (Platform platform : c.platforms) {
      SCOPED_TRACE(std::string(c.name) + " on " + Name(platform));
      MemoryBox box(platform, 10, kRows);
      box.SetText(Lines(50));
      for (int delta : c.deltas) box.editor().Wheel(delta, c.modifiers);
      const int top = c.last_page ? 50 - kRows : c.lines + c.pages * kRows;
      EXPECT_EQ(box.Top(), box.editor().Document().ParagraphStart(top));
    }
  }
}

TEST(BoxEditorScrolling, PageDownStopsWithTheLastPageFull) {
  for (Platform platform : kAll) {
    SCOPED_TRACE(Name(platform));
    MemoryBox box(platform, 10, 6);
    box.SetText(Lines(50));
    for (int i = 0; i < 9; ++i) box.editor().Key(kPageDown, 0);
    EXPECT_EQ(box.Top(), box.editor().Document().ParagraphStart(44));
    EXPECT_EQ(box.editor().CaretLine().start, box.editor().Document().ParagraphStart(49));
  }
}

// An insertion at the start of the first line shown shows at the top.
TEST(BoxEditorScrolling, APasteAtTheTopKeepsItsLinesInSight) {
  for (Platform platform : kAll) {
    SCOPED_TRACE(Name(platform));
    MemoryBox box(platform, 20, 4);
    box.host.clipboard = u"first line\nsecond line\nthird line";
    box.editor().Key(kV, kCtrl);
    EXPECT_EQ(box.Top(), 0);
    MemoryBox scrolled(platform, 20, 4);
    scrolled.SetText(Lines(20));
    scrolled.editor().Wheel(-120, 0);
    const int top = scrolled.Top();
    scrolled.Select(top, top);
    scrolled.editor().Key(kEnter, 0);
    EXPECT_EQ(scrolled.Top(), top) << "Enter at the top line's start";
  }
}

TEST(BoxEditorMenu, ItemsAndTheirGreying) {
  struct Case {
    const char* name;
    Platform platform;
    bool read_only;
    BoxEditor::Selection selection;
    bool clipboard;
    bool typed;
    std::vector<MenuEntry> entries;
  };
  using enum MenuItem;
  const MenuEntry separator{kSeparator, false};
  const Case cases[] = {
      {"nothing selected, an empty clipboard", Platform::kWindows, false, {1, 1}, false, false,
       {{kUndo, false}, separator, {kCut, false}, {kCopy, false}, {kPaste, false}, {kDelete, false}, separator,
        {kSelectAll, true}}},
      {"a selection, text to paste, something to undo", Platform::kWindows, false, {0, 2}, true, true,
       {{kUndo, true}, separator, {kCut, true}, {kCopy, true}, {kPaste, true}, {kDelete, true}, separator,
        {kSelectAll, true}}},
      {"read-only: only copying and selecting", Platform::kLinux, true, {0, 2}, true, false,
       {{kUndo, false}, {kRedo, false}, separator, {kCut, false}, {kCopy, true}, {kPaste, false}, {kDelete, false},
        separator, {kSelectAll, true}}},
      {"all selected", Platform::kBrowser, false, {0, 4}, false, false,
       {{kUndo, false}, {kRedo, false}, separator, {kCut, true}, {kCopy, true}, {kPaste, false}, {kDelete, true},
        separator, {kSelectAll, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryBox box(c.platform);
    box.SetText("abc");
    if (c.typed) box.editor().Type(u"d");
    box.editor().SetReadOnly(c.read_only);
    box.Select(c.selection.anchor, c.selection.caret);
    if (c.clipboard) box.host.clipboard = u"x";
    const std::vector<MenuEntry> entries = box.editor().MenuEntries();
    ASSERT_EQ(entries.size(), c.entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].item, c.entries[i].item) << i;
      EXPECT_EQ(entries[i].enabled, c.entries[i].enabled) << i;
    }
  }
}

// Text dragged to the other box: moved, or copied with Ctrl; a box that
// refuses it leaves the text where it was.
TEST(BoxEditorDrop, ToAnotherBox) {
  for (Platform platform : kAll) {
    SCOPED_TRACE(Name(platform));
    MemoryBox from(platform);
    MemoryBox to(platform);
    from.SetText("abc");
    to.SetText("xy");
    from.Select(0, 2);
    EXPECT_TRUE(from.editor().DropSelection(&to.editor(), 1, /*copy=*/false));
    EXPECT_EQ(from.Bytes(), "c");
    EXPECT_EQ(to.Bytes(), "xaby");
    from.Select(0, 1);
    to.editor().SetReadOnly(true);
    EXPECT_FALSE(from.editor().DropSelection(&to.editor(), 0, /*copy=*/false));
    EXPECT_EQ(from.Bytes(), "c");
  }
}

// An input method's composition, where a view draws it inline: in place of
// the caret's line on whichever row that line is, broken with its line, and
// the rows after it as the text goes on.
TEST(BoxComposition, TheComposedTextShowsAtTheCaretOnItsRow) {
  struct Case {
    const char* name;
    const char* text;
    int caret;
    std::u16string composed;
    int columns;
    std::vector<std::u16string> rows;
  };
  const Case cases[] = {
      {"on the top row", "ab\r\ncd", 1, u"zhong", 20, {u"azhongb", u"cd"}},
      {"on a row below the top one", "first line\r\nsecond line\r\nthird line", 22, u"zhong", 20,
       {u"first line", u"second linezhong", u"third line"}},
      {"breaking its line anew", "abcdefgh\r\nnext", 4, u"xyz", 10, {u"abcdxyzefg", u"h", u"next"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryBox box(Platform::kLinux, c.columns, 6);
    box.SetText(c.text);
    box.Select(c.caret, c.caret);
    const Composition composition = Compose(box.editor(), c.composed, static_cast<int>(c.composed.size()));
    BoxRows rows(&box.editor(), &composition);
    std::vector<std::u16string> shown;
    BoxRows::Row row = rows.First();
    do {
      shown.emplace_back(rows.TextOf(row));
    } while (shown.size() < 10 && rows.Next(&row));
    EXPECT_EQ(shown, c.rows);
    EXPECT_EQ(box.Shown(), cp936::BytesToView(c.text)) << "the composition is in no text";
  }
}

}  // namespace
}  // namespace quorbel::box
