// The box's own view on the real window: the keys, the clipboard, undo and
// redo, the mouse, the context menu, an input method's result, the lines it
// breaks (which never reach the bytes, the clipboard or a screen reader),
// the notices screen readers wait for, and the messages it answers as EDIT
// does, in EDIT's units.
#include <gtest/gtest.h>
#include <windows.h>

#include <imm.h>
#include <oleacc.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/box/edit_rows.h"
#include "platform/box/key_rows.h"
#include "platform/box/mouse_rows.h"
#include "platform/platform.h"
#include "platform/win32/edit_box.h"
#include "platform/win32/window_fixture.h"
#include "shell/box_ops.h"

namespace quorbel {
namespace {

using testing::Pump;
using testing::Str;

class BoxViewTest : public testing::WindowTest {
 protected:
  static HWND Box() { return Control(Unit::编辑框1); }
  static win32::BoxView& View() { return *win32::FindEditBox(Box()); }
  static void Show(const std::string& bytes) {
    SetBoxText(Unit::编辑框1, bytes);
    Pump();
  }
  static std::string Bytes() {
    Pump();
    return Str(ReadBoxText(Unit::编辑框1));
  }
  // The selection in EDIT's units, as EM_GETSEL gives it.
  static std::pair<DWORD, DWORD> Selection() {
    DWORD start = 0, end = 0;
    SendMessageW(Box(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }
  static void Select(int from, int to) {
    SendMessageW(Box(), EM_SETSEL, from, to);
    Pump();
  }
  static std::wstring Clipboard() {
    std::wstring text;
    if (!OpenClipboard(nullptr)) return text;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
      text = static_cast<const wchar_t*>(GlobalLock(data));
      GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
  }
  static void SetClipboard(const std::wstring& text) {
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    auto* chars = static_cast<wchar_t*>(GlobalLock(memory));
    std::copy(text.c_str(), text.c_str() + text.size() + 1, chars);
    GlobalUnlock(memory);
    OpenClipboard(nullptr);
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
  }
  // The client point of the character at EDIT unit `unit`, a little inside it.
  // A point on the character at `unit` (EDIT's units) of `box`, in the
  // TEXT box's client coordinates, where the mouse messages go.
  static POINT PointOf(int unit, HWND box = Box()) {
    const LRESULT at = SendMessageW(box, EM_POSFROMCHAR, unit, 0);
    POINT point = {static_cast<short>(LOWORD(at)) + 1, static_cast<short>(HIWORD(at)) + 2};
    MapWindowPoints(box, Box(), &point, 1);
    return point;
  }
  static void Mouse(UINT message, POINT point, WPARAM keys = 0) {
    PostMessageW(Box(), message, keys, MAKELPARAM(point.x, point.y));
    Pump();
  }
  static void Click(POINT point, WPARAM keys = 0) {
    Mouse(WM_LBUTTONDOWN, point, MK_LBUTTON | keys);
    Mouse(WM_LBUTTONUP, point, keys);
  }
};

// "ab cd ef" CR LF "gh": EDIT units 0..8, the break 8..10, "gh" 10..12.
constexpr char kTwoLines[] = "ab cd ef\r\ngh";

// The virtual key of a key of the editor's table.
WORD VirtualKeyOf(box::BoxKey key) {
  using enum box::BoxKey;
  switch (key) {
    case kLeft: return VK_LEFT;
    case kRight: return VK_RIGHT;
    case kUp: return VK_UP;
    case kDown: return VK_DOWN;
    case kHome: return VK_HOME;
    case kEnd: return VK_END;
    case kPageUp: return VK_PRIOR;
    case kPageDown: return VK_NEXT;
    case kBackspace: return VK_BACK;
    case kDelete: return VK_DELETE;
    case kInsert: return VK_INSERT;
    case kEnter: return VK_RETURN;
    case kA: return 'A';
    case kC: return 'C';
    case kK: return 'K';
    case kV: return 'V';
    case kX: return 'X';
    case kY: return 'Y';
    case kZ: return 'Z';
  }
  return 0;
}

// The editor's key rows of Windows, replayed on the real box through the
// keyboard; those that need a line cut ten characters in are the box in
// memory's (ALineCutAtTheEdgeStaysInTheView holds the cut's rules here).
TEST_F(BoxViewTest, TheEditorsKeyRowsHoldOnTheRealBox) {
  for (const box::testing::KeyRowCase& c : box::testing::KeyRowCases()) {
    if (c.wraps || std::find(c.platforms.begin(), c.platforms.end(), box::Platform::kWindows) == c.platforms.end()) {
      continue;
    }
    SCOPED_TRACE(c.name);
    Show(c.before);
    SetFocus(Box());
    View().SetSelection(c.selection.anchor, c.selection.caret);
    for (const auto& [key, modifiers] : c.keys) {
      testing::PressKey(VirtualKeyOf(key), (modifiers & box::kShift) != 0, (modifiers & box::kCtrl) != 0,
                        (modifiers & box::kAlt) != 0);
    }
    EXPECT_EQ(Bytes(), c.after);
    EXPECT_EQ(View().CurrentSelection(), c.selection_after);
  }
}

// The editor's edit rows, replayed on the real box: keys and typing through
// the keyboard (SendInput), pastes through the Windows clipboard and
// Ctrl+V, then Ctrl+Z as often as the row says.
TEST_F(BoxViewTest, TheEditorsEditRowsHoldOnTheRealBox) {
  for (const box::testing::EditRowCase& c : box::testing::EditRowCases()) {
    SCOPED_TRACE(c.name);
    if (c.max_line_bytes != 0) win32::SetMaxLineBytesForTesting(static_cast<std::size_t>(c.max_line_bytes));
    Show(c.before);
    SetFocus(Box());
    View().SetSelection(c.selection.anchor, c.selection.caret);
    for (const box::testing::EditStep& step : c.steps) {
      const std::string utf8 = testing::Utf8(std::wstring(step.text.begin(), step.text.end()));
      switch (step.kind) {
        case box::testing::EditStep::kKey:
          testing::PressKey(VirtualKeyOf(step.key), (step.modifiers & box::kShift) != 0,
                            (step.modifiers & box::kCtrl) != 0, (step.modifiers & box::kAlt) != 0);
          break;
        case box::testing::EditStep::kType:
          testing::Type(utf8);
          break;
        case box::testing::EditStep::kPaste:
          testing::Paste(utf8);
          break;
      }
    }
    for (int i = 0; i < c.undos; ++i) testing::PressKey('Z', false, true);
    EXPECT_EQ(Bytes(), c.after);
    win32::SetMaxLineBytesForTesting(box::kMaxLineBytes);
  }
}

// The mouse as the box receives it: a press, WM_LBUTTONDBLCLK for a second
// one in quick succession (the class asks for double clicks), a press
// again for a third; moves with the button held; the keys held in each
// message's wParam.
class BoxMouseTest : public BoxViewTest {
 protected:
  // The height of the view's rows, from where it puts a second line.
  static int RowHeight() {
    Show("a\r\nb");
    const LRESULT first = SendMessageW(Box(), EM_POSFROMCHAR, 0, 0);
    const LRESULT second = SendMessageW(Box(), EM_POSFROMCHAR, 3, 0);
    return static_cast<short>(HIWORD(second)) - static_cast<short>(HIWORD(first));
  }
  // Where a place of the editor's mouse rows is on the view, from where it
  // draws the character named (EM_POSFROMCHAR) and its row's height.
  static POINT PointOfPlace(const box::testing::MousePlace& place, int row_height) {
    const POINT on = PointOf(static_cast<int>(View().EditUnitOf(place.index)));
    switch (place.where) {
      case box::testing::MousePlace::kOn:
        return on;
      case box::testing::MousePlace::kPastRowEnd: {
        RECT format;
        SendMessageW(Box(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        return {format.right - 2, on.y};
      }
      case box::testing::MousePlace::kBelowText:
        break;
    }
    const int last = static_cast<int>(SendMessageW(Box(), WM_GETTEXTLENGTH, 0, 0)) - 1;
    return {on.x, PointOf(last).y + row_height + row_height / 2};
  }
  // A gesture's presses start a count of their own: a press at the place
  // of the one before, within the double-click time, would count on.
  static void WaitOutDoubleClick(POINT at) {
    if (std::abs(at.x - last_press_.x) > GetSystemMetrics(SM_CXDOUBLECLK) ||
        std::abs(at.y - last_press_.y) > GetSystemMetrics(SM_CYDOUBLECLK)) {
      return;
    }
    const DWORD since = GetTickCount() - last_press_tick_;
    if (since <= GetDoubleClickTime()) Sleep(GetDoubleClickTime() - since + 20);
  }
  static void Gesture(const box::testing::MouseGesture& gesture, int row_height) {
    const WPARAM keys = (gesture.modifiers & box::kShift) != 0 ? MK_SHIFT : 0;
    const POINT from = PointOfPlace(gesture.from, row_height);
    WaitOutDoubleClick(from);
    Mouse(WM_MOUSEMOVE, from, keys);
    for (int i = 0; i < gesture.clicks; ++i) {
      if (i > 0) Mouse(WM_LBUTTONUP, from, keys);
      Mouse(i == 1 ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, from, MK_LBUTTON | keys);
    }
    last_press_ = from;
    last_press_tick_ = GetTickCount();
    POINT last = from;
    if (gesture.drag) {
      last = PointOfPlace(gesture.to, row_height);
      Mouse(WM_MOUSEMOVE, last, MK_LBUTTON | keys);
    }
    Mouse(WM_LBUTTONUP, last, keys);
  }
  static inline POINT last_press_ = {-1000, -1000};
  static inline DWORD last_press_tick_ = 0;
};

// The editor's mouse rows, replayed on the real box at the places its view
// draws the characters named; the selection compared in the view's units,
// with its direction.
TEST_F(BoxMouseTest, TheEditorsMouseRowsHoldOnTheRealBox) {
  const int row_height = RowHeight();
  ASSERT_GT(row_height, 0);
  for (const box::testing::MouseRowCase& c : box::testing::MouseRowCases()) {
    SCOPED_TRACE(c.name);
    Show(c.text);
    SetFocus(Box());
    View().SetSelection(c.selection.anchor, c.selection.caret);
    for (const box::testing::MouseGesture& gesture : c.gestures) Gesture(gesture, row_height);
    EXPECT_EQ(View().CurrentSelection(), c.selection_after);
    EXPECT_EQ(Bytes(), c.text) << "the mouse changes no byte";
  }
}

// The editor's wheel rows of Windows, as WM_MOUSEWHEEL messages to the box
// with the focus, with Windows' wheel setting of three lines a notch.
TEST_F(BoxMouseTest, TheEditorsWheelRowsHoldOnTheRealBox) {
  UINT notch = 0;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &notch, 0);
  ASSERT_EQ(notch, 3u) << "the rows count three lines a notch";
  const int row_height = RowHeight();
  ASSERT_GT(row_height, 0);
  std::string fifty;
  for (int i = 0; i < 50; ++i) fifty += (i ? "\r\n" : "") + std::string("line ") + std::to_string(i);
  for (const box::testing::WheelRowCase& c : box::testing::WheelRowCases()) {
    if (std::find(c.platforms.begin(), c.platforms.end(), box::Platform::kWindows) == c.platforms.end()) continue;
    SCOPED_TRACE(c.name);
    Show(fifty);
    SetFocus(Box());
    RECT client;
    GetClientRect(Box(), &client);
    POINT screen = {client.right / 2, client.bottom / 2};
    ClientToScreen(Box(), &screen);
    const WORD keys = static_cast<WORD>(((c.modifiers & box::kCtrl) != 0 ? MK_CONTROL : 0) |
                                        ((c.modifiers & box::kShift) != 0 ? MK_SHIFT : 0));
    for (const int delta : c.deltas) {
      PostMessageW(Box(), WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(static_cast<short>(delta))),
                   MAKELPARAM(screen.x, screen.y));
      Pump();
    }
    RECT format;
    SendMessageW(Box(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    const int rows = std::max(1, static_cast<int>(format.bottom - format.top) / row_height);
    const int top = c.last_page ? 50 - rows : c.lines + c.pages * rows;
    EXPECT_EQ(SendMessageW(Box(), EM_GETFIRSTVISIBLELINE, 0, 0), top);
  }
}

TEST_F(BoxViewTest, TypingReplacesTheSelection) {
  Show(kTwoLines);
  SetFocus(Box());
  Select(0, 2);
  testing::Type("中");
  EXPECT_EQ(Selection(), std::make_pair(DWORD{1}, DWORD{1}));
  EXPECT_EQ(Bytes(), "\xD6\xD0 cd ef\r\ngh");
}

// Windows' keyboard sends Ctrl+Backspace's WM_CHAR as BS with Ctrl held,
// not only as DEL: either way it deletes the word before, once.
TEST_F(BoxViewTest, CtrlBackspaceDeletesAWordWhateverItsCharacter) {
  for (const wchar_t ch : {L'\b', L'\x7F'}) {
    SCOPED_TRACE(static_cast<int>(ch));
    Show("ab cd");
    SetFocus(Box());
    Select(5, 5);
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    SendMessageW(Box(), WM_KEYDOWN, VK_BACK, 1);
    SendMessageW(Box(), WM_CHAR, ch, 1);
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    EXPECT_EQ(Bytes(), "ab ");
  }
}

TEST_F(BoxViewTest, TheClipboardTakesAndGivesLineBreaksAsCrLf) {
  struct Case {
    const char* name;
    std::function<void()> keys;
    std::wstring clipboard;
    std::string bytes;
  } cases[] = {
      {"Ctrl+C", [] { testing::PressKey('C', false, true); }, L"ef\r\ng", kTwoLines},
      {"Ctrl+Insert", [] { testing::PressKey(VK_INSERT, false, true); }, L"ef\r\ng", kTwoLines},
      {"Ctrl+X", [] { testing::PressKey('X', false, true); }, L"ef\r\ng", "ab cd h"},
      {"Shift+Delete", [] { testing::PressKey(VK_DELETE, true); }, L"ef\r\ng", "ab cd h"},
      {"WM_CUT", [] { SendMessageW(Box(), WM_CUT, 0, 0); }, L"ef\r\ng", "ab cd h"},
      {"Ctrl+V", [] { testing::PressKey('V', false, true); }, L"-\r\n-", "ab cd -\r\n-h"},
      {"Shift+Insert", [] { testing::PressKey(VK_INSERT, true); }, L"-\r\n-", "ab cd -\r\n-h"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show(kTwoLines);
    SetFocus(Box());
    SetClipboard(L"-\r\n-");
    Select(6, 11);  // "ef", the line break, "g"
    c.keys();
    EXPECT_EQ(Clipboard(), c.clipboard);
    EXPECT_EQ(Bytes(), c.bytes);
  }
}

TEST_F(BoxViewTest, APasteBeyondTheLimitIsRefused) {
  Show("ab");
  SetFocus(Box());
  SendMessageW(Box(), EM_SETLIMITTEXT, 5, 0);
  Select(2, 2);
  SetClipboard(L"1234");
  testing::PressKey('V', false, true);
  EXPECT_EQ(Bytes(), "ab");
  SetClipboard(L"123");
  testing::PressKey('V', false, true);
  EXPECT_EQ(Bytes(), "ab123");
  SendMessageW(Box(), EM_SETLIMITTEXT, 0, 0);
}

// The ways Windows changes a box beyond the editor's edit rows (typing
// within a line, the edit messages, an input method's character, a drop)
// keep its lines within the longest it takes: an edit that would pass it
// is refused and changes nothing; one whose lines each fit is taken.
TEST_F(BoxViewTest, AnEditThatWouldMakeALineTooLongIsRefused) {
  struct Case {
    const char* name;
    const char* before;
    int from, to;  // the selection, in EDIT units
    std::function<void()> act;
    std::string after;
  } const cases[] = {
      {"typing in the middle", "01234567", 3, 3, [] { testing::Type("x"); }, "01234567"},
      {"typing over a selection of the same size", "01234567", 3, 4, [] { testing::Type("x"); }, "012x4567"},
      {"EM_REPLACESEL", "01234567", 8, 8,
       [] { SendMessageW(Box(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"xyzab")); }, "01234567"},
      {"EM_REPLACESEL joining two lines", "0123\r\n4567", 4, 6,
       [] { SendMessageW(Box(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"-")); }, "0123\r\n4567"},
      {"an input method's character", "01234567", 8, 8, [] { SendMessageW(Box(), WM_IME_CHAR, L'x', 1); },
       "01234567"},
      {"WM_SETTEXT", "", 0, 0,
       [] { SendMessageW(Box(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"012345678")); }, ""},
      {"a selection dragged onto a full line", "0123456\r\nab", 9, 11,
       [] {
         Mouse(WM_LBUTTONDOWN, PointOf(10), MK_LBUTTON);
         Mouse(WM_MOUSEMOVE, PointOf(1), MK_LBUTTON);
         Mouse(WM_LBUTTONUP, PointOf(1));
       },
       "0123456\r\nab"},
  };
  win32::SetMaxLineBytesForTesting(8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show(c.before);
    SetFocus(Box());
    Select(c.from, c.to);
    c.act();
    EXPECT_EQ(Bytes(), c.after);
  }
  win32::SetMaxLineBytesForTesting(box::kMaxLineBytes);
}

// A character outside the basic plane typed as its two surrogates, one
// message each, is one character, which code page 936 makes "?"; a half
// without the other is dropped.
TEST_F(BoxViewTest, ACharacterTypedAsTwoSurrogatesIsOne) {
  struct Case {
    const char* name;
    UINT message;
    std::vector<wchar_t> units;  // between "a" and "b"
    std::string bytes;
  } const cases[] = {
      {"a pair of WM_CHARs", WM_CHAR, {0xD83D, 0xDE00}, "a?b"},
      {"a pair of WM_IME_CHARs", WM_IME_CHAR, {0xD83D, 0xDE00}, "a?b"},
      {"a lone high surrogate", WM_CHAR, {0xD83D}, "ab"},
      {"a lone low surrogate", WM_CHAR, {0xDE00}, "ab"},
      {"two high surrogates, then the low one", WM_CHAR, {0xD83D, 0xD83D, 0xDE00}, "a?b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show("");
    SetFocus(Box());
    SendMessageW(Box(), c.message, L'a', 1);
    for (wchar_t unit : c.units) SendMessageW(Box(), c.message, unit, 1);
    SendMessageW(Box(), c.message, L'b', 1);
    EXPECT_EQ(Bytes(), c.bytes);
  }
}

// WM_SETTEXT is not held back by EDIT's limit, as EDIT's is not, but a
// text with a line longer than the box takes is refused, and says so.
TEST_F(BoxViewTest, WmSetTextPassesTheEditLimitButNotTheLongestLine) {
  struct Case {
    const char* name;
    DWORD edit_limit;  // 0: none
    const wchar_t* text;
    LRESULT answer;
    std::string bytes;
  } const cases[] = {
      {"past EDIT's limit", 3, L"hello", TRUE, "hello"},
      {"lines that fit", 0, L"0123\r\n4567", TRUE, "0123\r\n4567"},
      {"a line too long", 0, L"012345678", FALSE, "ab"},
      {"nothing", 0, L"", TRUE, ""},
  };
  win32::SetMaxLineBytesForTesting(8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show("ab");
    SendMessageW(Box(), EM_SETLIMITTEXT, c.edit_limit, 0);
    EXPECT_EQ(SendMessageW(Box(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.text)), c.answer);
    EXPECT_EQ(Bytes(), c.bytes);
  }
  SendMessageW(Box(), EM_SETLIMITTEXT, 0, 0);
  win32::SetMaxLineBytesForTesting(box::kMaxLineBytes);
}

TEST_F(BoxViewTest, UndoAndRedoStepThroughTheUsersEdits) {
  Show("");
  SetFocus(Box());
  testing::Type("ab");
  testing::PressKey(VK_RETURN);
  SetClipboard(L"x\U0001F600y");
  testing::PressKey('V', false, true);
  ASSERT_EQ(Bytes(), "ab\r\nx?y") << "the paste's character outside the code page is \"?\"";
  testing::PressKey('Z', false, true);
  EXPECT_EQ(Bytes(), "ab\r\n") << "a paste is one step";
  testing::PressKey('Z', false, true);
  EXPECT_EQ(Bytes(), "ab") << "Enter is a step of its own";
  testing::PressKey('Z', false, true);
  EXPECT_EQ(Bytes(), "") << "typing on is one step";
  testing::PressKey('Y', false, true);
  EXPECT_EQ(Bytes(), "ab");
  testing::PressKey('Z', true, true);
  EXPECT_EQ(Bytes(), "ab\r\n") << "Ctrl+Shift+Z redoes too";
  testing::PressKey('Y', false, true);
  EXPECT_EQ(Bytes(), "ab\r\nx?y");
  EXPECT_EQ(Selection(), std::make_pair(DWORD{7}, DWORD{7}));
  // The program's change cannot be undone, nor what came before it.
  AppendBoxText(Unit::编辑框1, "z");
  Pump();
  testing::PressKey('Z', false, true);
  EXPECT_EQ(Bytes(), "ab\r\nx?yz");
}

TEST_F(BoxViewTest, ADragHeldBelowTheBoxScrollsAndSelects) {
  std::string lines;
  for (int i = 0; i < 100; ++i) lines += "line\r\n";
  Show(lines);
  SetFocus(Box());
  RECT client;
  GetClientRect(Box(), &client);
  Mouse(WM_LBUTTONDOWN, PointOf(0), MK_LBUTTON);
  Mouse(WM_MOUSEMOVE, {5, client.bottom + 40}, MK_LBUTTON);
  // The scrolling runs on a timer: wait for its first steps, however slowly
  // the machine runs them (a bound against a hang, not a measure).
  const DWORD until = GetTickCount() + 10'000;
  while (SendMessageW(Box(), EM_GETFIRSTVISIBLELINE, 0, 0) < 2 && GetTickCount() < until) {
    Pump();
    Sleep(10);
  }
  const LRESULT first = SendMessageW(Box(), EM_GETFIRSTVISIBLELINE, 0, 0);
  Mouse(WM_LBUTTONUP, {5, client.bottom + 40});
  EXPECT_GT(first, 0) << "the view scrolled on while the button was held";
  EXPECT_EQ(Selection().first, 0u);
  EXPECT_GT(Selection().second, 6u * static_cast<DWORD>(first));
  EXPECT_EQ(Bytes(), lines);
}

TEST_F(BoxViewTest, SelectedTextDraggedToTheOtherBoxMovesThere) {
  Show("abc def");
  SetBoxText(Unit::编辑框2, "12");
  Pump();
  SetFocus(Box());
  Select(4, 7);  // "def"
  // The drop's place: after the Hex box's first character.
  const POINT drop = PointOf(1, Control(Unit::编辑框2));
  Mouse(WM_LBUTTONDOWN, PointOf(5), MK_LBUTTON);
  Mouse(WM_MOUSEMOVE, drop, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, drop);
  EXPECT_EQ(Bytes(), "abc ");
  EXPECT_EQ(Hex(), "1def2");
}

// A box that refuses the text dropped on it (here its EDIT limit) leaves
// it where it was: both boxes keep their text.
TEST_F(BoxViewTest, TextDraggedToABoxThatRefusesItStaysWhereItWas) {
  Show("hello");
  SetBoxText(Unit::编辑框2, "xyz");
  Pump();
  const HWND hex = Control(Unit::编辑框2);
  SendMessageW(hex, EM_SETLIMITTEXT, 3, 0);
  SetFocus(Box());
  Select(0, 5);
  const POINT drop = PointOf(1, hex);
  Mouse(WM_LBUTTONDOWN, PointOf(2), MK_LBUTTON);
  Mouse(WM_MOUSEMOVE, drop, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, drop);
  SendMessageW(hex, EM_SETLIMITTEXT, 0, 0);
  EXPECT_EQ(Bytes(), "hello");
  EXPECT_EQ(Hex(), "xyz");
}

TEST_F(BoxViewTest, TheContextMenuHasAnEditControlsItemsInTheUsersLanguage) {
  Show("ab");
  Select(0, 1);
  struct Case {
    LANGID language;
    std::vector<std::wstring> items;  // "" a separator
  } cases[] = {
      {MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED),
       {L"撤消(&U)", L"", L"剪切(&T)", L"复制(&C)", L"粘贴(&P)", L"删除(&D)", L"", L"全选(&A)"}},
      {MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_TRADITIONAL),
       {L"撤消(&U)", L"", L"剪切(&T)", L"复制(&C)", L"粘贴(&P)", L"删除(&D)", L"", L"全选(&A)"}},
      {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
       {L"&Undo", L"", L"Cu&t", L"&Copy", L"&Paste", L"&Delete", L"", L"Select &All"}},
      {MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN),
       {L"&Undo", L"", L"Cu&t", L"&Copy", L"&Paste", L"&Delete", L"", L"Select &All"}},
  };
  SetClipboard(L"x");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    const HMENU menu = View().ContextMenu(c.language);
    ASSERT_EQ(GetMenuItemCount(menu), static_cast<int>(c.items.size()));
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      wchar_t text[64] = {};
      GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
      EXPECT_EQ(text, c.items[static_cast<std::size_t>(i)]);
      if (c.items[static_cast<std::size_t>(i)].empty()) {
        EXPECT_TRUE(GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR);
      }
    }
    DestroyMenu(menu);
  }
  // Greyed when they would do nothing: no undo yet; with no selection, no
  // cut, copy or delete; everything selected, no select all.
  const auto greyed = [](int index) {
    const HMENU menu = View().ContextMenu(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    const bool grey = (GetMenuState(menu, static_cast<UINT>(index), MF_BYPOSITION) & MF_GRAYED) != 0;
    DestroyMenu(menu);
    return grey;
  };
  Select(1, 1);
  EXPECT_TRUE(greyed(0));
  EXPECT_TRUE(greyed(2));
  EXPECT_TRUE(greyed(3));
  EXPECT_FALSE(greyed(4)) << "paste, with text on the clipboard";
  EXPECT_TRUE(greyed(5));
  EXPECT_FALSE(greyed(7));
  Select(0, -1);
  EXPECT_FALSE(greyed(2));
  EXPECT_TRUE(greyed(7));
  // The items' commands.
  View().RunMenuCommand(5);  // Delete
  EXPECT_EQ(Bytes(), "");
  EXPECT_FALSE(greyed(0));
  View().RunMenuCommand(1);  // Undo
  EXPECT_EQ(Bytes(), "ab");
}

// A line the view cuts at the box's edge is the view's only: End goes after
// its last character, shown at that line's end, and the cut reaches neither
// the bytes, the clipboard nor a screen reader.
TEST_F(BoxViewTest, ALineCutAtTheEdgeStaysInTheView) {
  const std::string run(300, 'x');
  Show(run);
  SetFocus(Box());
  const int cut = View().LineAt(0).end;
  ASSERT_GT(cut, 0);
  ASSERT_LT(cut, 300) << "the run is cut";
  Select(0, 0);
  testing::PressKey(VK_END);
  EXPECT_EQ(Selection(), std::make_pair(static_cast<DWORD>(cut), static_cast<DWORD>(cut)));
  POINT caret = {};
  GetCaretPos(&caret);
  EXPECT_EQ(caret.y, 0) << "the caret is shown at the end of the first line";
  EXPECT_GT(caret.x, 100);
  testing::Type("a");
  EXPECT_EQ(Bytes(), std::string(static_cast<std::size_t>(cut), 'x') + "a" + std::string(300 - cut, 'x'));
  testing::PressKey('A', false, true);
  testing::PressKey('C', false, true);
  EXPECT_EQ(Clipboard(), testing::Wide(Bytes()));
  EXPECT_EQ(testing::WindowText(Box()), testing::Wide(Bytes()));
  EXPECT_EQ(SendMessageW(Box(), EM_GETLINECOUNT, 0, 0) > 1, true) << "EDIT's lines are the view's";
}

// A click past the end of a line the view cut stays on that line, before
// its last character (the next line's start would show the caret a row
// below the click).
TEST_F(BoxViewTest, AClickPastACutLinesEndStaysOnIt) {
  Show(std::string(300, 'x'));
  SetFocus(Box());
  const int cut = View().LineAt(0).end;
  ASSERT_LT(cut, 300) << "the run is cut";
  RECT client;
  GetClientRect(Box(), &client);
  Click({client.right - 1, 2});
  EXPECT_EQ(View().CurrentSelection(), (win32::BoxView::Selection{cut - 1, cut - 1}));
  POINT caret = {};
  GetCaretPos(&caret);
  EXPECT_EQ(caret.y, 0) << "the caret is on the row clicked";
}

// The view's scrolling: lines put in at the top of the view show there,
// and Page Down, the wheel and a drag held below stop with the last page
// full, as EDIT stops.
TEST_F(BoxViewTest, TheViewShowsWhatIsPutInAtItsTopAndStopsAtTheLastPage) {
  Show("");
  SetFocus(Box());
  SetClipboard(L"first line\r\nsecond line\r\nthird line");
  testing::PressKey('V', false, true);
  EXPECT_EQ(SendMessageW(Box(), EM_GETFIRSTVISIBLELINE, 0, 0), 0) << "a paste into an empty box shows from its start";

  std::string lines;
  for (int i = 0; i < 50; ++i) lines += (i ? "\r\n" : "") + ("line " + std::to_string(i));
  RECT client;
  GetClientRect(Box(), &client);
  const TEXTMETRICW metrics = [] {
    TEXTMETRICW m = {};
    const HDC dc = GetDC(Box());
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(Box(), WM_GETFONT, 0, 0)));
    GetTextMetricsW(dc, &m);
    SelectObject(dc, old);
    ReleaseDC(Box(), dc);
    return m;
  }();
  const LRESULT rows = std::max<LONG>(1, client.bottom / metrics.tmHeight);
  const LRESULT last_top = 50 - rows;
  struct Case {
    const char* name;
    std::function<void()> scroll;
  } const cases[] = {
      {"Page Down nine times", [] { for (int i = 0; i < 9; ++i) testing::PressKey(VK_NEXT); }},
      {"the wheel", [] { for (int i = 0; i < 30; ++i) SendMessageW(Box(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0); }},
      {"EM_LINESCROLL", [] { SendMessageW(Box(), EM_LINESCROLL, 0, 100); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show(lines);
    SetFocus(Box());
    Select(0, 0);
    c.scroll();
    EXPECT_EQ(SendMessageW(Box(), EM_GETFIRSTVISIBLELINE, 0, 0), last_top);
  }
  // Enter at the start of the first line shown keeps that line in sight.
  Show(lines);
  SendMessageW(Box(), EM_LINESCROLL, 0, 10);
  const LRESULT top = SendMessageW(Box(), EM_LINEINDEX, 10, 0);
  Select(static_cast<int>(top), static_cast<int>(top));
  testing::PressKey(VK_RETURN);
  EXPECT_EQ(SendMessageW(Box(), EM_GETFIRSTVISIBLELINE, 0, 0), 10);
}

// A drag that moves text within the box is one step of the undo history.
TEST_F(BoxViewTest, ADragThatMovesTextIsOneStep) {
  Show("abc def ghi");
  SetFocus(Box());
  Select(0, 3);  // "abc"
  Mouse(WM_LBUTTONDOWN, PointOf(1), MK_LBUTTON);
  Mouse(WM_MOUSEMOVE, PointOf(9), MK_LBUTTON);
  Mouse(WM_LBUTTONUP, PointOf(9));
  ASSERT_EQ(Bytes(), " def gabchi");
  testing::PressKey('Z', false, true);
  EXPECT_EQ(Bytes(), "abc def ghi") << "one Ctrl+Z undoes the move";
}

// An input method's context for the box, or null where Wine has none: its
// null graphics driver has no input method, so no context can be made
// (ImmCreateContext fails) and ImmGetContext gives null.  The X11 driver
// has one; these tests run there on a virtual display (on_display.sh),
// where a missing context is a failure.
HIMC InputContext(HWND box) {
  const HIMC context = ImmGetContext(box);
  if (context == nullptr) {
    const char* display = std::getenv("QUORBEL_WINE_DISPLAY");
    EXPECT_TRUE(display == nullptr || *display == '\0') << "no input context on the X11 display";
  }
  return context;
}

constexpr char kNoInputContext[] =
    "no input context: Wine's null graphics driver has no input method (the X11 prefix runs this)";

// An input method composes at the caret: its window is placed there, on the
// line the caret is shown on (after End on a cut line, that line's end); the
// box draws the composition there, broken into rows with the text after
// it, the caret at the composition's own cursor and the candidates below
// it; and what it composes is not the box's text until it is committed.
TEST_F(BoxViewTest, AnInputMethodComposesAtTheCaret) {
  const std::string run(300, 'x');
  Show(run);
  SetFocus(Box());
  Select(0, 0);
  testing::PressKey(VK_END);
  const int cut = static_cast<int>(Selection().first);
  ASSERT_LT(cut, 300) << "the run is cut";
  POINT before = {};
  GetCaretPos(&before);
  const HIMC context = InputContext(Box());
  if (context == nullptr) GTEST_SKIP() << kNoInputContext;
  std::wstring composing = L"zhong";
  ASSERT_TRUE(ImmSetCompositionStringW(context, SCS_SETSTR, composing.data(),
                                       static_cast<DWORD>(composing.size() * sizeof(wchar_t)), nullptr, 0));
  Pump();
  EXPECT_EQ(View().Composing(), u"zhong") << "drawn by the box";
  COMPOSITIONFORM form = {};
  ASSERT_TRUE(ImmGetCompositionWindow(context, &form));
  EXPECT_EQ(form.ptCurrentPos.x, before.x) << "where the composition begins";
  EXPECT_GT(form.ptCurrentPos.x, 100) << "at the cut line's end";
  EXPECT_EQ(form.ptCurrentPos.y, 0) << "on the cut line, not the next";
  EXPECT_TRUE(form.dwStyle & (CFS_POINT | CFS_FORCE_POSITION));
  POINT caret = {};
  GetCaretPos(&caret);
  EXPECT_GT(caret.y, 0) << "the composition does not fit the cut line: its cursor is on the next row";
  CANDIDATEFORM candidate = {};
  ASSERT_TRUE(ImmGetCandidateWindow(context, 0, &candidate));
  EXPECT_EQ(candidate.ptCurrentPos.x, caret.x) << "below the composition's cursor";
  EXPECT_GT(candidate.ptCurrentPos.y, caret.y);
  EXPECT_EQ(Bytes(), run) << "a composition is not yet text";
  ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
  ImmReleaseContext(Box(), context);
  Pump();
  EXPECT_EQ(Bytes(), run) << "a cancelled composition leaves nothing";
  EXPECT_TRUE(View().Composing().empty());
  POINT after = {};
  GetCaretPos(&after);
  EXPECT_EQ(after.x, before.x) << "the caret back where it was";
  EXPECT_EQ(after.y, before.y);
}

// Its result is one edit, typed where the caret is, one step of the undo
// history: Chinese in code page 936, a character outside it "?".
TEST_F(BoxViewTest, AnInputMethodsResultIsOneEdit) {
  struct Case {
    const char* name;
    std::wstring result;
    std::string bytes;
    DWORD caret;  // in EDIT's units
  } const cases[] = {
      {"Chinese", L"中文", "a\xD6\xD0\xCE\xC4" "b", 3},
      {"outside the code page", L"\u0E01", "a?b", 2},
      {"both, with a pair", L"中\U0001F600文", "a\xD6\xD0?\xCE\xC4" "b", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show("ab");
    SetFocus(Box());
    Select(1, 1);
    const HIMC context = InputContext(Box());
    if (context == nullptr) GTEST_SKIP() << kNoInputContext;
    std::wstring result = c.result;
    int changes = 0;
    {
      const testing::TextChangeCounter counter(Box());
      ASSERT_TRUE(ImmSetCompositionStringW(context, SCS_SETSTR, result.data(),
                                           static_cast<DWORD>(result.size() * sizeof(wchar_t)), nullptr, 0));
      ASSERT_TRUE(ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0));
      ImmReleaseContext(Box(), context);
      Pump();
      changes = counter.Count();
    }
    EXPECT_EQ(Bytes(), c.bytes);
    EXPECT_EQ(changes, 1) << "one edit";
    EXPECT_EQ(Selection(), std::make_pair(c.caret, c.caret));
    SendMessageW(Box(), EM_UNDO, 0, 0);
    EXPECT_EQ(Bytes(), "ab") << "one step of the undo history";
  }
}

// The box's pixels on screen between rows `top` and `bottom` of its client
// area, as its window shows them once it has painted, without the blinking
// caret.
std::vector<COLORREF> ShownPixels(HWND box, int top, int bottom) {
  UpdateWindow(box);
  HideCaret(box);
  RECT client;
  GetClientRect(box, &client);
  const HDC window_dc = GetDC(box);
  const HDC dc = CreateCompatibleDC(window_dc);
  const HBITMAP bitmap = CreateCompatibleBitmap(window_dc, client.right, bottom - top);
  const HGDIOBJ old = SelectObject(dc, bitmap);
  BitBlt(dc, 0, 0, client.right, bottom - top, window_dc, 0, top, SRCCOPY);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < bottom - top; ++y) {
    for (int x = 0; x < client.right; ++x) pixels.push_back(GetPixel(dc, x, y));
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(box, window_dc);
  ShowCaret(box);
  return pixels;
}

// Runs xdotool (QUORBEL_XDOTOOL, a program of the X side that Wine starts)
// with `arguments`, handling the window's messages until it ends; false when
// it could not be started.  (Wine gives no exit code of such a program: what
// it did is seen in the box.)
bool RunXdotool(const std::string& arguments) {
  const std::string program = std::getenv("QUORBEL_XDOTOOL");
  std::wstring path = L"Z:" + testing::Wide(program);
  std::replace(path.begin(), path.end(), L'/', L'\\');
  std::wstring command = L"xdotool " + testing::Wide(arguments);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return false;
  }
  while (MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 10000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) Pump();
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return true;
}

// Handles the window's messages until `done` holds, at most five seconds:
// what the input method sends comes through the X server, in its time.
bool PumpUntil(const std::function<bool()>& done) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > 5000) return false;
    Pump();
    Sleep(20);
  }
  Pump();
  return true;
}

// Handles the window's messages until the composition has stayed as it is
// for half a second, at most five seconds: the input method takes the keys
// in its own time, after the keyboard has sent them.
void PumpUntilComposed(const std::function<std::u16string_view()>& composing) {
  const DWORD start = GetTickCount();
  DWORD since = start;
  std::u16string last(composing());
  while (GetTickCount() - since < 500 && GetTickCount() - start < 5000) {
    Pump();
    Sleep(20);
    if (composing() != last) {
      last = composing();
      since = GetTickCount();
    }
  }
}

// Typed from the keyboard into a real input method (ibus with its Pinyin
// engine, reached through XIM), as a user types: "zhong" and Space commit
// 中; while "wen" is composed the box shows the composition on the caret's
// row, where its text is not yet; Space commits 文, once, and the box then
// shows exactly what it shows for 中文 set as its text.
TEST_F(BoxViewTest, AnInputMethodTypedOnTheKeyboardIsShownWhileComposed) {
  if (std::getenv("QUORBEL_XDOTOOL") == nullptr) {
    GTEST_SKIP() << "no input method to type into (on_display.sh --input-method runs this)";
  }
  Show("");
  SetForegroundWindow(Window());
  SetFocus(Box());
  Pump();
  // The caret's row, the first: from the top of the client area, a line high.
  TEXTMETRICW metrics = {};
  {
    const HDC dc = GetDC(Box());
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(Box(), WM_GETFONT, 0, 0)));
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(Box(), dc);
  }
  const int row_top = 0;
  const int row_bottom = metrics.tmHeight;
  // The keyboard to the program's main window, found by its title.
  ASSERT_TRUE(RunXdotool("search --sync --onlyvisible --name \"^" + testing::Utf8(testing::WindowText(Window())) +
                         "$\" windowfocus --sync %1"));
  ASSERT_TRUE(RunXdotool("type --delay 80 zhong"));
  ASSERT_TRUE(PumpUntil([] { return !View().Composing().empty(); })) << "\"zhong\" is composed";
  PumpUntilComposed([] { return View().Composing(); });
  ASSERT_TRUE(RunXdotool("key space"));
  ASSERT_TRUE(PumpUntil([] { return Bytes() == "\xD6\xD0"; }))
      << "Space commits 中: " << testing::Utf8(Bytes()) << ", composing "
      << testing::Utf8(std::wstring(View().Composing().begin(), View().Composing().end()));
  ASSERT_TRUE(PumpUntil([] { return View().Composing().empty(); }));
  const std::vector<COLORREF> before = ShownPixels(Box(), row_top, row_bottom);
  const std::vector<COLORREF> below_before = ShownPixels(Box(), row_bottom, 2 * row_bottom - row_top);

  ASSERT_TRUE(RunXdotool("type --delay 80 wen"));
  ASSERT_TRUE(PumpUntil([] { return !View().Composing().empty(); })) << "\"wen\" is composed";
  PumpUntilComposed([] { return View().Composing(); });
  EXPECT_EQ(Bytes(), "\xD6\xD0") << "a composition is not yet text";
  {
    // What the box composes is what the input method has.
    const HIMC context = ImmGetContext(Box());
    ASSERT_NE(context, nullptr);
    const LONG size = ImmGetCompositionStringW(context, GCS_COMPSTR, nullptr, 0);
    std::wstring composed(static_cast<std::size_t>(std::max<LONG>(0, size)) / sizeof(wchar_t), L'\0');
    ImmGetCompositionStringW(context, GCS_COMPSTR, composed.data(), static_cast<DWORD>(size));
    ImmReleaseContext(Box(), context);
    EXPECT_EQ(std::u16string(composed.begin(), composed.end()), View().Composing());
  }
  const std::vector<COLORREF> composing = ShownPixels(Box(), row_top, row_bottom);
  EXPECT_NE(composing, before) << "the composition shows on the caret's row";
  EXPECT_EQ(ShownPixels(Box(), row_bottom, 2 * row_bottom - row_top), below_before)
      << "a short composition takes the caret's row alone";

  ASSERT_TRUE(RunXdotool("key space"));
  ASSERT_TRUE(PumpUntil([] { return Bytes() != "\xD6\xD0" && View().Composing().empty(); }))
      << "Space commits the composition";
  Pump();
  EXPECT_EQ(Bytes(), "\xD6\xD0\xCE\xC4") << "中文, once: " << testing::Utf8(Bytes());
  const std::vector<COLORREF> committed = ShownPixels(Box(), row_top, row_bottom);
  // The same text set into the box, the caret after it.
  Show("\xD6\xD0\xCE\xC4");
  Select(4, 4);
  EXPECT_EQ(committed, ShownPixels(Box(), row_top, row_bottom)) << "nothing of the composition is left over";
}

// An input method that converts the selection again asks for it and the
// text around it in its paragraph (IMR_RECONVERTSTRING), and may then ask
// whether the range it chose in that text will do
// (IMR_CONFIRMRECONVERTSTRING): the range it confirms is what its result
// replaces.
struct Reconversion {
  std::vector<BYTE> memory;
  RECONVERTSTRING* Get() { return reinterpret_cast<RECONVERTSTRING*>(memory.data()); }
  std::wstring String() {
    return std::wstring(reinterpret_cast<const wchar_t*>(memory.data() + Get()->dwStrOffset), Get()->dwStrLen);
  }
};

// The box's answer to IMR_RECONVERTSTRING, or nothing when it has none.
std::optional<Reconversion> AskReconversion(HWND box) {
  const LRESULT size = SendMessageW(box, WM_IME_REQUEST, IMR_RECONVERTSTRING, 0);
  if (size == 0) return std::nullopt;
  EXPECT_GE(size, static_cast<LRESULT>(sizeof(RECONVERTSTRING)));
  Reconversion reconversion{std::vector<BYTE>(static_cast<std::size_t>(size))};
  reconversion.Get()->dwSize = static_cast<DWORD>(size);
  EXPECT_EQ(SendMessageW(box, WM_IME_REQUEST, IMR_RECONVERTSTRING, reinterpret_cast<LPARAM>(reconversion.Get())),
            size);
  return reconversion;
}

TEST_F(BoxViewTest, AnInputMethodGetsTheSelectionToConvertAgain) {
  struct Case {
    const char* name;
    const char* bytes;
    int anchor, caret;  // the view's positions, a line break one
    bool answered;
    std::wstring string;
    DWORD offset, length;  // the part to convert, in units
  } const cases[] = {
      {"a selection in a paragraph", "x\r\nab\xD6\xD0" "cd\r\ny", 4, 5, true, L"ab中cd", 2, 1},
      {"selected backwards", "x\r\nab\xD6\xD0" "cd\r\ny", 5, 3, true, L"ab中cd", 1, 2},
      {"a caret", "ab\r\ncd", 4, 4, true, L"cd", 1, 0},
      {"a selection that ends where the next paragraph starts", "abcd\r\nef", 0, 5, false, L"", 0, 0},
      {"a selection over a line break", "abcd\r\nef", 2, 6, false, L"", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show(c.bytes);
    View().SetSelection(c.anchor, c.caret);
    std::optional<Reconversion> reconversion = AskReconversion(Box());
    ASSERT_EQ(reconversion.has_value(), c.answered);
    if (!c.answered) continue;
    RECONVERTSTRING* reconvert = reconversion->Get();
    EXPECT_EQ(reconversion->String(), c.string) << "the selection's paragraph, no line break";
    EXPECT_EQ(reconvert->dwCompStrOffset, c.offset * sizeof(wchar_t));
    EXPECT_EQ(reconvert->dwCompStrLen, c.length);
    EXPECT_EQ(reconvert->dwTargetStrOffset, c.offset * sizeof(wchar_t));
    EXPECT_EQ(reconvert->dwTargetStrLen, c.length);
    EXPECT_EQ(Bytes(), c.bytes);
  }

  // Too small a buffer is no answer.
  Show("ab");
  View().SetSelection(0, 1);
  RECONVERTSTRING small = {};
  small.dwSize = sizeof(RECONVERTSTRING);
  EXPECT_EQ(SendMessageW(Box(), WM_IME_REQUEST, IMR_RECONVERTSTRING, reinterpret_cast<LPARAM>(&small)), 0);

  // The range the input method confirms: within the string handed out, it
  // becomes the selection its result replaces; beyond it, it is refused.
  struct Confirm {
    const char* name;
    DWORD offset, length;  // in units
    LRESULT answer;
    int anchor, caret;  // the selection after
  } const confirms[] = {
      {"the range handed out", 2, 1, TRUE, 4, 5},
      {"the whole string", 0, 5, TRUE, 2, 7},
      {"a caret at the string's end", 5, 0, TRUE, 7, 7},
      {"past the string's end", 4, 2, FALSE, 4, 5},
      {"starting past it", 6, 0, FALSE, 4, 5},
      {"an offset wider than the string", 0xFFFFFFF0u, 1, FALSE, 4, 5},
  };
  for (const Confirm& c : confirms) {
    SCOPED_TRACE(c.name);
    Show("x\r\nab\xD6\xD0" "cd\r\ny");
    View().SetSelection(4, 5);
    std::optional<Reconversion> reconversion = AskReconversion(Box());
    ASSERT_TRUE(reconversion.has_value());
    RECONVERTSTRING* reconvert = reconversion->Get();
    reconvert->dwCompStrOffset = reconvert->dwTargetStrOffset = c.offset * sizeof(wchar_t);
    reconvert->dwCompStrLen = reconvert->dwTargetStrLen = c.length;
    EXPECT_EQ(SendMessageW(Box(), WM_IME_REQUEST, IMR_CONFIRMRECONVERTSTRING, reinterpret_cast<LPARAM>(reconvert)),
              c.answer);
    EXPECT_EQ(View().CurrentSelection().Start(), c.anchor);
    EXPECT_EQ(View().CurrentSelection().End(), c.caret);
  }
}

// The events a screen reader waits for, as NotifyWinEvent raises them.
std::vector<std::pair<DWORD, LONG>>* g_events = nullptr;
HWND g_events_of = nullptr;

void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG, DWORD, DWORD) {
  if (g_events != nullptr && window == g_events_of) g_events->emplace_back(event, object);
}

TEST_F(BoxViewTest, ScreenReadersHearOfTextSelectionAndCaret) {
  Show("ab");
  SetFocus(Box());
  Select(0, 0);
  struct Case {
    const char* name;
    std::function<void()> act;
    DWORD event;
    LONG object;
  } cases[] = {
      {"typing changes the value", [] { testing::Type("x"); }, EVENT_OBJECT_VALUECHANGE, OBJID_CLIENT},
      {"Shift+Right changes the selection", [] { testing::PressKey(VK_RIGHT, true); },
       EVENT_OBJECT_TEXTSELECTIONCHANGED, OBJID_CLIENT},
      {"Right moves the caret", [] { testing::PressKey(VK_RIGHT); }, EVENT_OBJECT_LOCATIONCHANGE, OBJID_CARET},
      {"the program's change changes the value", [] { AppendBoxText(Unit::编辑框1, "c"); },
       EVENT_OBJECT_VALUECHANGE, OBJID_CLIENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<DWORD, LONG>> events;
    g_events = &events;
    g_events_of = Box();
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_LOCATIONCHANGE, EVENT_OBJECT_TEXTSELECTIONCHANGED,
                                               nullptr, &OnEvent, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    c.act();
    Pump();
    Pump();
    UnhookWinEvent(hook);
    g_events = nullptr;
    EXPECT_NE(std::find(events.begin(), events.end(), std::make_pair(c.event, c.object)), events.end());
  }
}

TEST_F(BoxViewTest, EditMessagesCountALineBreakAsTwoUnits) {
  Show("ab\r\n\xD6\xD0" "c\r\n");
  EXPECT_EQ(SendMessageW(Box(), WM_GETTEXTLENGTH, 0, 0), 8);
  EXPECT_EQ(testing::WindowText(Box()), L"ab\r\n中c\r\n");
  EXPECT_EQ(SendMessageW(Box(), EM_GETLINECOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageW(Box(), EM_LINEINDEX, 1, 0), 4);
  EXPECT_EQ(SendMessageW(Box(), EM_LINEINDEX, 2, 0), 8);
  EXPECT_EQ(SendMessageW(Box(), EM_LINEINDEX, 3, 0), -1);
  EXPECT_EQ(SendMessageW(Box(), EM_LINEFROMCHAR, 5, 0), 1);
  EXPECT_EQ(SendMessageW(Box(), EM_LINELENGTH, 4, 0), 2);
  Select(3, 3);  // between CR and LF: before the break
  EXPECT_EQ(Selection(), std::make_pair(DWORD{2}, DWORD{2}));
  wchar_t small[4] = {};
  EXPECT_EQ(SendMessageW(Box(), WM_GETTEXT, 4, reinterpret_cast<LPARAM>(small)), 2) << "no half of a CR LF";
  EXPECT_STREQ(small, L"ab");
  SendMessageW(Box(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"x\ny"));
  EXPECT_EQ(Bytes(), "x\r\ny") << "a lone LF from elsewhere is a line break";
  Select(1, 3);
  SendMessageW(Box(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"-"));
  EXPECT_EQ(Bytes(), "x-y");
  EXPECT_EQ(SendMessageW(Box(), EM_CANUNDO, 0, 0), TRUE);
  SendMessageW(Box(), EM_SETREADONLY, TRUE, 0);
  testing::Type("z");
  EXPECT_EQ(Bytes(), "x-y") << "a read-only box takes no typing";
  SendMessageW(Box(), EM_SETREADONLY, FALSE, 0);
}

// What EDIT documents of its messages that ask for a line, the modified
// flag, the selection, a character's place and undo.
TEST_F(BoxViewTest, EditMessagesAnswerAsEditDocuments) {
  // EM_GETLINE: the buffer's first word is its size; no terminating zero.
  const auto line = [](int index, WORD size) {
    std::wstring buffer(16, L'#');
    *reinterpret_cast<WORD*>(buffer.data()) = size;
    const LRESULT count = SendMessageW(Box(), EM_GETLINE, index, reinterpret_cast<LPARAM>(buffer.data()));
    return std::to_wstring(count) + L":" + buffer.substr(0, static_cast<std::size_t>(count) + 1);
  };
  // EM_POSFROMCHAR's y, in lines, or "-1" for no place.
  const auto row_of = [](WPARAM unit) {
    const LRESULT at = SendMessageW(Box(), EM_POSFROMCHAR, unit, 0);
    if (at == -1) return std::wstring(L"-1");
    const int height = static_cast<short>(HIWORD(SendMessageW(Box(), EM_POSFROMCHAR, 6, 0))) -
                       static_cast<short>(HIWORD(SendMessageW(Box(), EM_POSFROMCHAR, 0, 0)));
    if (height <= 0) return std::wstring(L"no line height");
    return std::to_wstring(static_cast<short>(HIWORD(at)) / height);
  };
  const auto selection = [](WPARAM from, LPARAM to) {
    SendMessageW(Box(), EM_SETSEL, from, to);
    DWORD start = 0, end = 0;
    const LRESULT answer =
        SendMessageW(Box(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return std::to_wstring(answer) + L" " + std::to_wstring(start) + L"-" + std::to_wstring(end);
  };
  const auto modify = [] { return std::to_wstring(SendMessageW(Box(), EM_GETMODIFY, 0, 0)); };
  std::string lines;
  for (int i = 0; i < 200; ++i) lines += "line\r\n";
  const std::string long_run(70000, 'x');

  struct Case {
    const char* name;
    std::string text;
    std::function<std::wstring()> ask;
    std::wstring answer;
  } const cases[] = {
      {"EM_GETLINE, the first line", kTwoLines, [&] { return line(0, 15); }, L"8:ab cd ef#"},
      {"EM_GETLINE, the last line", kTwoLines, [&] { return line(1, 15); }, L"2:gh#"},
      {"EM_GETLINE, a small buffer", kTwoLines, [&] { return line(0, 3); }, L"3:ab #"},
      {"EM_GETLINE, no such line", kTwoLines, [&] { return line(2, 15); }, L"0:\x0F"},
      {"EM_GETMODIFY, after WM_SETTEXT", kTwoLines,
       [&] {
         SendMessageW(Box(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"ab"));
         return modify();
       },
       L"0"},
      {"EM_GETMODIFY, after typing", kTwoLines,
       [&] {
         SendMessageW(Box(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"ab"));
         SendMessageW(Box(), WM_CHAR, L'x', 1);
         return modify();
       },
       L"1"},
      {"EM_SETMODIFY clears it", kTwoLines,
       [&] {
         SendMessageW(Box(), WM_CHAR, L'x', 1);
         SendMessageW(Box(), EM_SETMODIFY, FALSE, 0);
         return modify();
       },
       L"0"},
      {"EM_SETMODIFY sets it", kTwoLines,
       [&] {
         SendMessageW(Box(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"ab"));
         SendMessageW(Box(), EM_SETMODIFY, TRUE, 0);
         return modify();
       },
       L"1"},
      {"EM_GETSEL within a word", long_run, [&] { return selection(10, 20); }, std::to_wstring(MAKELRESULT(10, 20)) + L" 10-20"},
      {"EM_GETSEL past 65535", long_run, [&] { return selection(10, 70000); }, L"-1 10-70000"},
      {"EM_POSFROMCHAR, a line far below the view", lines, [&] { return row_of(6 * 150); }, L"150"},
      {"EM_POSFROMCHAR, a line further below", lines, [&] { return row_of(6 * 190); }, L"190"},
      {"EM_POSFROMCHAR, a line above the view", lines,
       [&] {
         SendMessageW(Box(), EM_LINESCROLL, 0, 50);
         return row_of(6 * 10) + L" " + std::to_wstring(SendMessageW(Box(), EM_GETFIRSTVISIBLELINE, 0, 0));
       },
       L"-40 50"},
      {"EM_POSFROMCHAR, the text's end", kTwoLines, [&] { return row_of(12); }, L"-1"},
      {"EM_POSFROMCHAR, past the text's end", kTwoLines, [&] { return row_of(40); }, L"-1"},
      {"EM_CANUNDO, with a step to take back", kTwoLines,
       [&] {
         SendMessageW(Box(), WM_CHAR, L'x', 1);
         return std::to_wstring(SendMessageW(Box(), EM_CANUNDO, 0, 0));
       },
       L"1"},
      {"EM_CANUNDO, when EM_UNDO would redo", kTwoLines,
       [&] {
         SendMessageW(Box(), WM_CHAR, L'x', 1);
         SendMessageW(Box(), EM_UNDO, 0, 0);
         const LRESULT can = SendMessageW(Box(), EM_CANUNDO, 0, 0);
         const LRESULT redone = SendMessageW(Box(), EM_UNDO, 0, 0);
         return std::to_wstring(can) + L" " + std::to_wstring(redone) + L" " + testing::WindowText(Box());
       },
       L"1 1 xab cd ef\r\ngh"},
      {"EM_CANUNDO, with nothing to undo or redo", kTwoLines,
       [&] {
         SendMessageW(Box(), EM_EMPTYUNDOBUFFER, 0, 0);
         return std::to_wstring(SendMessageW(Box(), EM_CANUNDO, 0, 0)) + L" " +
                std::to_wstring(SendMessageW(Box(), EM_UNDO, 0, 0));
       },
       L"0 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show(c.text);
    Select(0, 0);
    EXPECT_EQ(c.ask(), c.answer);
  }
}

}  // namespace
}  // namespace quorbel
