// The box's geometry as EDIT's, side by side: each row of the table asks
// the TEXT box and a real EDIT control of the same styles, place and font
// the same question (a message, a click, what is drawn where), with the same
// text in both, and the two answers must agree.  A few answers are also
// held to what EDIT is documented to give, whatever the font.
//
// Not compared: where a run with no place to break is cut at the edge.
// Wine's EDIT keeps one character fewer there than fits, and it wraps a hex
// listing by other widths than it draws it with; the box breaks its lines
// by the widths it draws.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>

#include "platform/win32/window_fixture.h"

namespace quorbel {
namespace {

using testing::Pump;

// A real EDIT control beside the box: the box's styles, place, parent and
// font, hidden behind it.
class EditTwin {
 public:
  explicit EditTwin(HWND box) {
    RECT place;
    GetWindowRect(box, &place);
    MapWindowPoints(nullptr, GetParent(box), reinterpret_cast<POINT*>(&place), 2);
    edit_ = CreateWindowExW(static_cast<DWORD>(GetWindowLongW(box, GWL_EXSTYLE)), L"EDIT", L"",
                            static_cast<DWORD>(GetWindowLongW(box, GWL_STYLE)), place.left, place.top,
                            place.right - place.left, place.bottom - place.top, GetParent(box), nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    SendMessageW(edit_, WM_SETFONT, SendMessageW(box, WM_GETFONT, 0, 0), FALSE);
    SendMessageW(edit_, EM_LIMITTEXT, 0, 0);
    SetWindowPos(edit_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  ~EditTwin() { DestroyWindow(edit_); }
  EditTwin(const EditTwin&) = delete;
  EditTwin& operator=(const EditTwin&) = delete;
  HWND Window() const { return edit_; }

 private:
  HWND edit_;
};

class BoxGeometryTest : public testing::WindowTest {
 protected:
  static HWND Box() { return Control(Unit::编辑框1); }
};

std::string Answer(LRESULT answer) { return std::to_string(static_cast<long long>(answer)); }

std::string RectAnswer(HWND window) {
  RECT rect = {-1, -1, -1, -1};
  SendMessageW(window, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rect));
  char text[64];
  std::snprintf(text, sizeof text, "%ld %ld %ld %ld", rect.left, rect.top, rect.right, rect.bottom);
  return text;
}

// EM_CHARFROMPOS as its character and line, or -1.
std::string CharFromPos(HWND window, int x, int y) {
  const LRESULT answer = SendMessageW(window, EM_CHARFROMPOS, 0, MAKELPARAM(x, y));
  if (answer == -1) return "-1";
  return Answer(LOWORD(answer)) + " on line " + Answer(HIWORD(answer));
}

std::string PosFromChar(HWND window, int unit) {
  const LRESULT answer = SendMessageW(window, EM_POSFROMCHAR, static_cast<WPARAM>(unit), 0);
  if (answer == -1) return "-1";
  return Answer(static_cast<short>(LOWORD(answer))) + "," + Answer(static_cast<short>(HIWORD(answer)));
}

// A click with the left button at (x, y), then the selection.
std::string ClickAt(HWND window, int x, int y) {
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  Pump();
  DWORD start = 0, end = 0;
  SendMessageW(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return std::to_string(start) + "-" + std::to_string(end);
}

// The first line shown once the caret is at the text's end.
std::string FirstLineAtEnd(HWND window) {
  SendMessageW(window, EM_SETSEL, 0x7FFFFFFF, 0x7FFFFFFF);
  SendMessageW(window, EM_SCROLLCARET, 0, 0);
  Pump();
  return Answer(SendMessageW(window, EM_GETFIRSTVISIBLELINE, 0, 0));
}

// How many pixels of the band [top, bottom) of the client area differ from
// its top left corner, as the window prints itself.
std::string InkBetween(HWND window, int top, int bottom) {
  RECT client;
  GetClientRect(window, &client);
  const HDC screen = GetDC(nullptr);
  const HDC dc = CreateCompatibleDC(screen);
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
  ReleaseDC(nullptr, screen);
  const HGDIOBJ old = SelectObject(dc, bitmap);
  SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
  const COLORREF background = GetPixel(dc, client.right - 1, client.bottom - 1);
  int ink = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < client.right; ++x) ink += GetPixel(dc, x, y) != background ? 1 : 0;
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return std::to_string(ink);
}

int LineHeightOf(HWND window) {
  const HDC dc = GetDC(window);
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return metrics.tmHeight;
}

// Twenty short lines: more than the box shows.
std::wstring ManyLines() {
  std::wstring text;
  for (int i = 0; i < 20; ++i) text += L"MMMM line " + std::to_wstring(i) + L"\r\n";
  return text + L"MMMM last";
}

TEST_F(BoxGeometryTest, AnswersAsAnEditControlOfTheSameStyleAndFont) {
  const EditTwin twin(Box());
  RECT client;
  GetClientRect(Box(), &client);
  const int width = client.right;
  const int height = client.bottom;
  const int line = LineHeightOf(Box());
  ASSERT_GT(line, 0);
  struct Case {
    const char* name;
    std::wstring text;
    std::function<std::string(HWND)> ask;
  } const cases[] = {
      {"EM_GETRECT: the client within the margins, whole lines", L"abc", RectAnswer},
      {"EM_GETMARGINS: the font's margins", L"abc",
       [](HWND w) { return Answer(SendMessageW(w, EM_GETMARGINS, 0, 0)); }},
      {"EM_GETRECT after EM_SETMARGINS 5 and 7", L"abc",
       [](HWND w) {
         SendMessageW(w, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(5, 7));
         return RectAnswer(w) + " margins " + Answer(SendMessageW(w, EM_GETMARGINS, 0, 0)) + " first at " +
                PosFromChar(w, 0);
       }},
      {"EM_SETMARGINS of the left one alone, then the font's again", L"abc",
       [](HWND w) {
         SendMessageW(w, EM_SETMARGINS, EC_LEFTMARGIN, MAKELPARAM(9, 30));
         const std::string left = Answer(SendMessageW(w, EM_GETMARGINS, 0, 0));
         SendMessageW(w, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(EC_USEFONTINFO, EC_USEFONTINFO));
         return left + " then " + Answer(SendMessageW(w, EM_GETMARGINS, 0, 0));
       }},
      {"EM_POSFROMCHAR of the first character and after a line break", L"abc\r\ndef",
       [](HWND w) { return PosFromChar(w, 0) + " " + PosFromChar(w, 2) + " " + PosFromChar(w, 5); }},
      {"a sentence wraps at the same word", L"hello world this is a sentence of words that should wrap somewhere "
                                            L"near the edge of the box, twice over if it is long enough to",
       [](HWND w) {
         return Answer(SendMessageW(w, EM_GETLINECOUNT, 0, 0)) + " lines, the second at " +
                Answer(SendMessageW(w, EM_LINEINDEX, 1, 0));
       }},
      {"as many whole lines shown", ManyLines(), FirstLineAtEnd},
      {"nothing drawn below the last whole line", ManyLines(),
       [line, height](HWND w) { return InkBetween(w, height / line * line, height); }},
      {"EM_CHARFROMPOS in the first line", L"abc\r\ndef", [](HWND w) { return CharFromPos(w, 5, 2); }},
      {"EM_CHARFROMPOS below the last line, in the box", L"abc\r\ndef",
       [height](HWND w) { return CharFromPos(w, 5, height - 3); }},
      {"EM_CHARFROMPOS right of the text, in the box", L"abc\r\ndef",
       [width](HWND w) { return CharFromPos(w, width - 2, 2); }},
      {"EM_CHARFROMPOS below the box", L"abc\r\ndef", [height](HWND w) { return CharFromPos(w, 5, height + 3); }},
      {"EM_CHARFROMPOS right of the box", L"abc\r\ndef", [width](HWND w) { return CharFromPos(w, width + 3, 2); }},
      {"EM_CHARFROMPOS left of the box", L"abc\r\ndef", [](HWND w) { return CharFromPos(w, -3, 2); }},
      {"EM_CHARFROMPOS above the box", L"abc\r\ndef", [](HWND w) { return CharFromPos(w, 5, -3); }},
      {"EM_CHARFROMPOS on the band below the whole lines", ManyLines(),
       [height](HWND w) { return CharFromPos(w, 5, height - 1); }},
      {"a click below the last line: on it, at the click's x", L"abc\r\ndef",
       [height](HWND w) { return ClickAt(w, 10, height - 3); }},
      {"a click below a last line ending in a line break", L"abc\r\ndef\r\n",
       [height](HWND w) { return ClickAt(w, 10, height - 3); }},
      {"a click below the text, right of its last line", L"abc\r\nd", [height](HWND w) {
         return ClickAt(w, 200, height - 3);
       }},
      {"a click right of a line", L"abc\r\ndef", [width](HWND w) { return ClickAt(w, width - 2, 2); }},
      {"a click between two characters", L"abc\r\ndef", [](HWND w) { return ClickAt(w, 9, 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (HWND window : {Box(), twin.Window()}) {
      SetWindowTextW(window, c.text.c_str());
      // The font again: its margins as at the start.
      SendMessageW(window, WM_SETFONT, SendMessageW(Box(), WM_GETFONT, 0, 0), FALSE);
      SendMessageW(window, EM_SETSEL, 0, 0);
      SendMessageW(window, EM_SCROLLCARET, 0, 0);
    }
    Pump();
    const std::string edit = c.ask(twin.Window());
    const std::string box = c.ask(Box());
    EXPECT_EQ(box, edit) << "the box answers " << box << ", EDIT " << edit;
  }
}

// What holds of EDIT's answers whatever the font: the formatting rectangle
// is the client area less the margins, in whole lines; a point outside the
// client area is no character.
TEST_F(BoxGeometryTest, TheFormattingRectangleIsTheClientWithinTheMargins) {
  SetWindowTextW(Box(), ManyLines().c_str());
  Pump();
  RECT client;
  GetClientRect(Box(), &client);
  const LRESULT margins = SendMessageW(Box(), EM_GETMARGINS, 0, 0);
  RECT format = {};
  SendMessageW(Box(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  const int line = LineHeightOf(Box());
  EXPECT_EQ(format.left, client.left + LOWORD(margins));
  EXPECT_EQ(format.right, client.right - HIWORD(margins));
  EXPECT_EQ(format.top, client.top);
  EXPECT_EQ(format.bottom, client.bottom / line * line);
  EXPECT_EQ(SendMessageW(Box(), EM_CHARFROMPOS, 0, MAKELPARAM(5, client.bottom)), -1);
  EXPECT_EQ(SendMessageW(Box(), EM_CHARFROMPOS, 0, MAKELPARAM(client.right, 5)), -1);
  // The first character stands at the left margin.
  EXPECT_EQ(LOWORD(SendMessageW(Box(), EM_POSFROMCHAR, 0, 0)), LOWORD(margins));
}

}  // namespace
}  // namespace quorbel
