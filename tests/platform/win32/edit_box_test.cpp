// The boxes on the real window, QuorbelBox windows of our own that answer
// EDIT's messages: they hold code page 936 bytes and show them losslessly,
// whatever the system's ANSI code page; what the user does to a box becomes
// bytes; the program's changes reach the box's view once per handler.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "conversion/cp936.h"
#include "platform/platform.h"
#include "platform/win32/edit_box.h"
#include "shell/box_ops.h"
#include "platform/win32/window_fixture.h"

namespace quorbel {
namespace {

using testing::Pump;
using testing::Str;

// What the control shows for the bytes: the lossless view, with a line break
// as "\r\n".
std::wstring ViewOf(const std::string& bytes) {
  std::wstring shown;
  for (char16_t ch : cp936::BytesToView(bytes)) {
    if (ch == u'\n') shown.push_back(L'\r');
    shown.push_back(static_cast<wchar_t>(ch));
  }
  return shown;
}

std::string Listing(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char byte : bytes) hex += {kDigits[byte >> 4], kDigits[byte & 0xF], ' '};
  return hex;
}

class EditBoxTest : public testing::WindowTest {
 protected:
  static HWND Box() { return Control(Unit::编辑框1); }

  // The bytes, after checking that the control shows exactly them.
  static std::string Bytes() {
    Pump();
    const std::string bytes = Str(ReadBoxText(Unit::编辑框1));
    EXPECT_EQ(testing::WindowText(Box()), ViewOf(bytes)) << "the control shows other bytes: " << Listing(bytes);
    return bytes;
  }
  static void Show(const std::string& bytes) {
    SetBoxText(Unit::编辑框1, bytes);
    Pump();
  }
  static void MoveCaretTo(int unit) { SendMessageW(Box(), EM_SETSEL, unit, unit); }
  static void Select(int from, int to) { SendMessageW(Box(), EM_SETSEL, from, to); }
  static std::pair<DWORD, DWORD> Selection() {
    DWORD start = 0, end = 0;
    SendMessageW(Box(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }
  // A character as the control receives it from the keyboard or an input
  // method, one UTF-16 unit.
  static void Char(wchar_t ch) {
    SendMessageW(Box(), WM_CHAR, ch, 1);
    Pump();
  }
  static void ImeChar(wchar_t ch) {
    SendMessageW(Box(), WM_IME_CHAR, ch, 1);
    Pump();
  }
};

TEST_F(EditBoxTest, TypedChineseLandsAsItsTwoBytes) {
  struct Case {
    const char* name;
    std::function<void()> type;
    std::string bytes;
    std::wstring shown;
  } cases[] = {
      {"from the keyboard", [] { testing::Type("中"); }, "\xD6\xD0", L"中"},
      {"from an input method (WM_IME_CHAR)", [] { ImeChar(L'中'); }, "\xD6\xD0", L"中"},
      {"as WM_CHAR with a UTF-16 unit", [] { Char(L'文'); }, "\xCE\xC4", L"文"},
      {"a character of a user-defined area", [] { Char(L'\uE000'); }, "\xAA\xA1", L"\uE000"},
      {"the euro sign is one byte", [] { Char(L'€'); }, "\x80", L"€"},
      {"a character outside the code page", [] { Char(L'\u0E01'); }, "?", L"?"},
      {"typed after text", [] { testing::Type("a中b"); }, "a\xD6\xD0" "b", L"a中b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show("");
    c.type();
    EXPECT_EQ(Bytes(), c.bytes);
    EXPECT_EQ(testing::WindowText(Box()), c.shown);
    const auto end = static_cast<DWORD>(c.shown.size());
    EXPECT_EQ(Selection(), std::make_pair(end, end)) << "the caret stays after the typed text";
  }
}

TEST_F(EditBoxTest, PastedTextIsConverted) {
  testing::Paste("x\ny\r\n中\U0001F600");
  EXPECT_EQ(Bytes(), "x\r\ny\r\n\xD6\xD0?") << "lone LF a line break, a pair of surrogates one \"?\"";
}

TEST_F(EditBoxTest, UserEditsBecomeBytes) {
  struct Case {
    const char* name;
    std::string before;
    int from, to;  // the selection, in the control's units
    std::function<void()> edit;
    std::string after;
  } cases[] = {
      {"a lone lead byte takes a typed trail byte", "\xB0", 1, 1, [] { Char(L'A'); }, "\xB0" "A"},
      {"removing what stood between CR and LF makes a line break", "\rx\n", 2, 2,
       [] { testing::PressKey(VK_BACK); }, "\r\n"},
      {"typing after a lone CR keeps it lone", "\rx\n", 1, 1, [] { Char(L'z'); }, "\rzx\n"},
      {"deleting what stood between a lead and a trail byte", "\xB0" "1\xD0", 1, 1,
       [] { testing::PressKey(VK_DELETE); }, "\xB0\xD0"},
      {"Enter after a lone lead byte", "\xD6", 1, 1, [] { testing::PressKey(VK_RETURN); }, "\xD6\r\n"},
      {"Backspace over a line break removes CR and LF", "a\r\nb", 3, 3,
       [] { testing::PressKey(VK_BACK); }, "ab"},
      {"typing between stand-ins", "\xFF\n\r\xFF", 2, 2, [] { ImeChar(L'中'); }, "\xFF\n\xD6\xD0\r\xFF"},
      {"cutting a selection", "a\xD6\xD0\r\nb", 1, 2, [] { SendMessageW(Box(), WM_CUT, 0, 0); }, "a\r\nb"},
      {"pasting over a selection", "abc", 1, 2, [] { testing::Paste("中"); }, "a\xD6\xD0" "c"},
      {"undo of typing", "ab", 2, 2,
       [] {
         testing::Type("cd");
         SendMessageW(Box(), EM_UNDO, 0, 0);
       },
       "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show(c.before);
    SetFocus(Box());
    Select(c.from, c.to);
    c.edit();
    EXPECT_EQ(Listing(Bytes()), Listing(c.after));
  }
}

// Every string of one or two non-zero bytes shows as characters that the box
// reads back as the same bytes: the control's text, given to the box as if
// the user had typed it, gives the bytes back.  The strings go 256 to a
// text, each on a line of its own after a space: neither the space nor CR LF
// joins with a byte next to it, so each string reads as it would alone.  (A
// line that starts with a modifier letter such as "ˇ" crashes Wine 8's text
// layout under a Western locale, in its OpenType code.)  The box does not
// paint meanwhile, which would take most of the time.
TEST_F(EditBoxTest, EveryOneAndTwoByteStringComesBackFromTheControl) {
  std::vector<std::string> strings;
  for (int a = 1; a < 256; ++a) {
    strings.push_back(std::string(1, static_cast<char>(a)));
    for (int b = 1; b < 256; ++b) strings.push_back({static_cast<char>(a), static_cast<char>(b)});
  }
  struct NoPainting {
    NoPainting() { SendMessageW(Box(), WM_SETREDRAW, FALSE, 0); }
    ~NoPainting() { SendMessageW(Box(), WM_SETREDRAW, TRUE, 0); }
  } no_painting;
  for (std::size_t first = 0; first < strings.size(); first += 256) {
    std::string text;
    for (std::size_t i = first; i < first + 256 && i < strings.size(); ++i) text += " " + strings[i] + "\r\n";
    SCOPED_TRACE(Listing(text.substr(0, 2)));
    Show(text);
    const std::wstring shown = testing::WindowText(Box());
    ASSERT_EQ(shown, ViewOf(text));
    ASSERT_LE(shown.size(), text.size()) << "a box shows no more units than it holds bytes";
    Show("");
    SendMessageW(Box(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    ASSERT_EQ(Listing(Bytes()), Listing(text));
  }
}

// A byte that begins no character alone may begin one with what the user
// types after it: every single byte, then "a" typed at its end.
TEST_F(EditBoxTest, EverySingleByteTakesWhatIsTypedAfterIt) {
  for (int a = 1; a < 256; ++a) {
    const std::string byte(1, static_cast<char>(a));
    Show(byte);
    MoveCaretTo(GetWindowTextLengthW(Box()));
    Char(L'a');
    ASSERT_EQ(Listing(Bytes()), Listing(byte + "a"));
  }
}

TEST_F(EditBoxTest, UserSelectionIsReadInBytes) {
  Show("\xD6\xD0" "ab\r\ncd");
  Select(1, 6);  // "ab", the line break, "c"
  platform::EditReplaceSelection(Unit::编辑框1, "-");
  EXPECT_EQ(Bytes(), "\xD6\xD0-d");
  EXPECT_EQ(Selection(), std::make_pair(DWORD{2}, DWORD{2}));
}

TEST_F(EditBoxTest, SelectionsInBytesReachTheControlInUnits) {
  struct Case {
    const char* name;
    std::int32_t start, end;
    DWORD from, to;
  } cases[] = {
      {"after a two-byte character", 2, 4, 1, 3},
      {"inside a character: at its start", 1, 1, 0, 0},
      {"0 and -1: everything", 0, -1, 0, 6},
      {"inside a line break, beyond the end", 5, 100, 3, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show("\xD6\xD0" "ab\r\nc");
    platform::EditSetSelection(Unit::编辑框1, c.start, c.end);
    Pump();
    EXPECT_EQ(Selection(), std::make_pair(c.from, c.to));
  }
  Show("abc");
  Select(2, 2);
  platform::EditSetSelection(Unit::编辑框1, -1, 0);
  Pump();
  EXPECT_EQ(Selection(), std::make_pair(DWORD{2}, DWORD{2})) << "start -1 keeps the caret";
}

TEST_F(EditBoxTest, AppendsJoinTheLastCharacterAndCannotBeUndone) {
  Show("a\xD6");
  AppendBoxText(Unit::编辑框1, "\xD0\r");
  Pump();
  EXPECT_EQ(testing::WindowText(Box()), L"a中\u240D");
  AppendBoxText(Unit::编辑框1, "\nb");
  EXPECT_EQ(Bytes(), "a\xD6\xD0\r\nb");
  EXPECT_EQ(testing::WindowText(Box()), L"a中\r\nb");
  EXPECT_EQ(SendMessageW(Box(), EM_CANUNDO, 0, 0), FALSE);
  SendMessageW(Box(), EM_UNDO, 0, 0);
  EXPECT_EQ(Bytes(), "a\xD6\xD0\r\nb");
}

TEST_F(EditBoxTest, AHandlersChangesReachTheControlAsOne) {
  struct Case {
    const char* name;
    std::function<void()> before;
  } cases[] = {
      {"appends after a shown text", [] { Show("x"); }},
      {"appends after the text was set", [] { SetBoxText(Unit::编辑框1, "x"); }},
  };
  std::string expected = "x";
  for (int i = 0; i < 1000; ++i) expected += "61 ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.before();
    testing::TextChangeCounter counter(Box());
    for (int i = 0; i < 1000; ++i) AppendBoxText(Unit::编辑框1, "61 ");
    EXPECT_EQ(counter.Count(), 0) << "the control changed before the handler was done";
    Pump();
    EXPECT_EQ(counter.Count(), 1);
    EXPECT_EQ(Bytes(), expected);
  }
}

// The text the box's view holds, read from the view itself, past the
// window procedure, which would bring it up to date first.
std::wstring HeldByTheControl(HWND edit) {
  const std::u16string_view held = win32::FindEditBox(edit)->Text();
  return std::wstring(held.begin(), held.end());
}

TEST_F(EditBoxTest, TheControlShowsTheTextBeforeAMessageBoxOpens) {
  std::wstring while_open = L"not looked at";
  testing::MessageBoxWatcher watcher([&](const testing::SeenBox&) { while_open = HeldByTheControl(Box()); });
  SetBoxText(Unit::编辑框1, "\xD6\xD0");
  AppendBoxText(Unit::编辑框1, "1");
  InfoBox("", 0);
  ASSERT_EQ(watcher.boxes().size(), 1u);
  EXPECT_EQ(while_open, L"中1");
}

}  // namespace
}  // namespace quorbel
