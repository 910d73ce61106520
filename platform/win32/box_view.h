// An edit box's view on Win32: a window class of our own (kBoxClass) that
// shows the box's text and lays out only the lines on screen.
//
// An EDIT control lays a whole line out again on every change, which costs
// seconds for a listing of tens of kilobytes and never ends for a megabyte;
// this view is the platform's side of the one box of platform/box: the box's
// bytes, the text it shows and its editor (box::EditBox) do the editing, and
// the view paints the rows the editor hands it with GDI and delivers the
// user's input to it as the editor's keys, text and mouse.
//
// What the user sees is an EDIT control of the box's style: multi-line, no
// scroll bar, wrapped at the right edge, the view following the caret, the
// selection shown only while the box has the focus, the system caret, the
// parent's colours (WM_CTLCOLOREDIT), the frame Windows draws for the
// window's extended style (or the skin's).  For other programs and screen
// readers it answers the messages of an EDIT control in EDIT's own terms,
// where a line break is "\r\n", two units (WM_GETTEXT, EM_GETSEL, EM_LINEINDEX,
// ...), and notifies its parent as EDIT does (EN_CHANGE, EN_SETFOCUS, ...).
//
// The code is cut by job: box_view.cpp (the editor's host: clipboard,
// timer, notices; the caret and the window procedure), box_view_messages.cpp
// (EDIT's messages), box_view_paint.cpp (measures, drawing, the system
// caret), box_view_input.cpp (keys, typing, input methods, the mouse, the
// context menu, dragging text) and box_view_uia.cpp (what UI Automation
// reads of the view, box_uia.h).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/box/box_composition.h"
#include "platform/box/box_editor.h"
#include "platform/box/edit_box.h"
#include "platform/win32/box_uia.h"

namespace quorbel::win32 {

// The window class of the boxes.
inline constexpr wchar_t kBoxClass[] = L"QuorbelBox";

// The words of the context menu: Chinese on a Chinese user interface
// (primary language LANG_CHINESE), English on any other.
struct MenuWords {
  const wchar_t* undo;
  const wchar_t* cut;
  const wchar_t* copy;
  const wchar_t* paste;
  const wchar_t* remove;
  const wchar_t* select_all;
};
MenuWords MenuWordsFor(LANGID language);

class BoxView : private box::BoxHost {
 public:
  using Selection = box::BoxEditor::Selection;

  // The view of `window`, a window of kBoxClass; `notify` is the window
  // its notifications go to (its parent when it was created).
  BoxView(HWND window, HWND notify);
  ~BoxView() override;
  BoxView(const BoxView&) = delete;
  BoxView& operator=(const BoxView&) = delete;

  HWND Window() const { return window_; }

  // The box's bytes, selection and the program's primitives on them (the
  // seam's edit calls reach them through platform::BoxOf).
  box::BoxModel& Model() { return box_.Model(); }
  const box::BoxModel& Model() const { return box_.Model(); }
  // Brings the view up to date with the bytes, selection and scrolling.
  void Flush() { box_.Flush(); }
  bool IsCurrent() const { return box_.IsCurrent(); }

  // --- Reading the view, in its own positions (UTF-16 units, a line break
  // one '\n') -----------------------------------------------------------------

  // The text, paragraphs separated by '\n'.
  std::u16string_view Text() const { return box_.Document().Text(); }
  Selection CurrentSelection() const { return editor_.CurrentSelection(); }
  // Selects [anchor, caret) as the user would, with the caret at `caret`,
  // and shows the caret.
  void SetSelection(int anchor, int caret) { editor_.SetSelection(anchor, caret); }
  // The line of the view that holds `position`, as the view breaks it.
  box::BoxLines::Line LineAt(int position) { return editor_.LineAt(position); }
  // The rectangle of the character at `position` (1 pixel wide at a line's
  // end), on the screen.
  RECT ScreenRect(int position);
  // What an input method is composing at the caret, drawn there and not
  // yet the box's text: empty when nothing is.
  std::u16string_view Composing() const { return composed_; }
  // The first position shown.
  int FirstVisiblePosition() { return editor_.TopLine().start; }
  // The position nearest to `point`, in the client area.
  int PositionAt(POINT point);

  // Positions in EDIT's units, where a line break is two units, and back.
  std::size_t EditUnitOf(int position) const;
  int PositionOfEditUnit(std::size_t unit) const;

  // The context menu with its items for `language` (MenuWordsFor), each
  // greyed when it would do nothing; RunMenuCommand does an item's command.
  HMENU ContextMenu(LANGID language);
  void RunMenuCommand(UINT command);

  // The window procedure's work for the box.
  LRESULT Handle(UINT message, WPARAM w_param, LPARAM l_param);

 private:
  // box::BoxHost.
  bool IsWordUnit(char16_t unit) override;
  std::optional<std::u16string> ClipboardText() override;
  bool ClipboardHasText() override;
  void SetClipboardText(std::u16string_view text) override;
  void SetAutoScrollTimer(bool on) override;
  void Invalidate() override;
  void TextChanged(int position, std::u16string_view removed, std::u16string_view inserted) override;
  bool HearsRemovedText() override { return false; }
  void SelectionChanged() override;
  void Scrolled() override { PlaceSystemCaret(); }
  void Busy(bool busy) override;
  void LayOutLater() override;
  // EDIT beeps at input it refuses; the beep is sounded on a worker thread,
  // so that a refused key costs the box no more than a taken one.
  void Refused() override;
  bool Accepts(int from, int to, std::u16string_view text, box::EditKind kind) override;
  int DoubleClickMs() override { return static_cast<int>(GetDoubleClickTime()); }
  double DoubleClickDistance() override { return GetSystemMetrics(SM_CXDOUBLECLK) / 2.0; }
  double DragDistance() override { return GetSystemMetrics(SM_CXDRAG); }
  int WheelLines() override;
  void ScheduleFlush() override;

  int Length() const { return box_.Document().Length(); }
  // The user's text in the box's terms: "\r\n", a lone CR and a lone LF
  // each a line break.
  static box::ControlText WithLineBreaks(std::wstring_view text);
  int LineHeight() const { return line_height_ > 0 ? line_height_ : 1; }
  // The text's geometry, told to the editor after a new size or font.
  void Relayout();
  // EDIT's formatting rectangle: the client area within the margins, as
  // many whole lines high as fit (EM_GETRECT); the view draws only there.
  RECT FormatRect() const;
  // What the margins EDIT gives a font depend on.
  struct FontFacts {
    bool scalable = false;     // TrueType or vector
    bool double_byte = false;  // of a Chinese, Japanese or Korean code page
    int average = 0;           // the average letter's width
  };
  FontFacts FontFactsOf();
  // The margins EDIT gives a new font (WM_SETFONT), and those it gives for
  // EC_USEFONTINFO, which it works out otherwise.
  std::pair<int, int> NewFontMargins();
  std::pair<int, int> FontInfoMargins();
  // EM_SETMARGINS: `which` of EC_LEFTMARGIN and EC_RIGHTMARGIN, each a
  // width in pixels or EC_USEFONTINFO.
  void SetMargins(WPARAM which, WORD left, WORD right);
  POINT PlaceOf(int position, const box::BoxLines::Line& line);
  bool Focused() const { return GetFocus() == window_; }
  void Notify(WORD code);

  // --- EDIT's messages (box_view_messages.cpp) ----------------------------
  // Whether `message` is one of EDIT's (or WM_GETTEXT's kin): its answer.
  std::optional<LRESULT> EditMessage(UINT message, WPARAM w_param, LPARAM l_param);
  LRESULT GetText(std::size_t size, wchar_t* buffer);
  std::size_t EditLength() const { return EditUnitOf(Length()); }
  void SetSelectionFromEdit(std::int32_t start, std::int32_t end);
  int LineIndexOf(int position);  // the view's line number of a position
  int LineStartOfIndex(int index);  // -1 past the last line
  // Another program's edit: also in a read-only box.
  bool EditFromElsewhere(int from, int to, std::wstring_view text, box::EditKind kind);

  // --- Drawing and the caret (box_view_paint.cpp) -------------------------
  void SetFont(HFONT font, bool redraw);
  void Paint(HDC dc);
  // What a paint draws the lines with, chosen once per paint.
  struct LineColours {
    COLORREF text = 0;
    COLORREF background = 0;
    COLORREF selection = 0;
    COLORREF selection_text = 0;
  };
  // One row of the box at `y`: a line of the text, or one of the rows of a
  // composition (`composition` then holds it).
  void PaintRow(HDC dc, box::BoxRows& rows, const box::BoxRows::Row& row, int y, const LineColours& colours,
                const box::Composition* composition);
  void PlaceSystemCaret();
  // A turn of the timer that measures long lines ahead.
  void LayOutSome();
  // Where the caret is drawn: at the composition's own cursor while
  // something is composed, else at the caret on its line.
  POINT CaretPlace();

  // --- Keys, input methods, the mouse, the menu (box_view_input.cpp) ------
  bool OnKeyDown(WPARAM key);
  void OnChar(wchar_t ch);
  LRESULT OnImeComposition(WPARAM w_param, LPARAM l_param);
  // The composition laid out at the caret, while there is one.
  std::optional<box::Composition> Composed();
  // Shows a new or changed composition: the rows it takes brought into
  // view, drawn, the caret and the input method's windows placed by it.
  void ShowComposition();
  void PlaceComposition();
  LRESULT OnImeRequest(WPARAM w_param, LPARAM l_param);
  void OnButtonDown(POINT point, WPARAM keys, bool double_click);
  void OnMouseMove(POINT point);
  void OnButtonUp(POINT point);
  void OnContextMenu(POINT screen);

  // --- UI Automation (box_view_uia.cpp) -----------------------------------
  // The view as the UI Automation provider reads it, in the view's
  // positions; the provider's names would clash with the view's own.
  class UiaSource final : public UiaBoxSource {
   public:
    explicit UiaSource(BoxView* view) : view_(view) {}
    HWND Window() override { return view_->window_; }
    std::u16string_view Text() override { return view_->Text(); }
    std::pair<int, int> Selection() override;
    void Select(int anchor, int caret) override;
    box::TextSpan LineAt(int position) override;
    box::TextSpan VisibleSpan() override;
    RECT ScreenRect(int position) override { return view_->ScreenRect(position); }
    int PositionAt(POINT point) override;
    void ShowPosition(int position, bool at_top) override;
    bool ReplaceText(std::wstring_view text) override;
    std::wstring Name() override;
    bool HasFocus() override { return view_->Focused(); }
    bool IsReadOnly() override { return view_->editor_.ReadOnly(); }

   private:
    BoxView* view_;
  };

  HWND window_;
  HWND notify_;
  box::EditBox box_;
  box::BoxEditor& editor_;
  bool flush_posted_ = false;

  HFONT font_ = nullptr;
  HDC measure_dc_ = nullptr;
  HGDIOBJ measure_dc_font_ = nullptr;
  int line_height_ = 16;
  int ascent_ = 12;
  // EDIT's margins, left and right of the text, in pixels.
  int margin_left_ = 0;
  int margin_right_ = 0;
  bool caret_created_ = false;
  HCURSOR busy_before_ = nullptr;

  // EDIT's modified flag: set by the user's edits, cleared by WM_SETTEXT,
  // either by EM_SETMODIFY.
  bool modified_ = false;
  bool laying_out_ = false;  // the timer that measures long lines ahead is set
  std::size_t limit_ = 30000;  // EDIT units
  bool composing_ = false;
  // The composition an input method has at the caret: its text, its own
  // cursor and a clause attribute (ATTR_...) for each unit.
  std::u16string composed_;
  int composed_cursor_ = 0;
  std::vector<BYTE> composed_attributes_;
  // The high surrogate of a character typed as two WM_CHARs, until its low
  // one comes.
  wchar_t high_surrogate_ = L'\0';

  UiaSource uia_source_{this};
};

}  // namespace quorbel::win32
