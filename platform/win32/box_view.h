// An edit box's view on Win32: a window class of our own (kBoxClass) that
// shows the box's text and lays out only the lines on screen.
//
// An EDIT control lays a whole line out again on every change, which costs
// seconds for a listing of tens of kilobytes and never ends for a megabyte;
// this view keeps its text in a BoxDocument (UTF-16, paragraphs separated by
// one '\n'), asks the shared line breaker (platform/box/box_lines.h) where
// the lines on screen are, and draws those with GDI.  It is the box model's
// control itself: the model's changes write into the document, and the
// user's edits reach the model as they happen, each as the stretch it
// replaced (BoxModel::UserReplaced), with the model's repair applied as part
// of the same edit.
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
// The code is cut by job: box_view.cpp (the document, the model's control,
// the user's edits and their history, scrolling, the caret, the EDIT
// messages), box_view_paint.cpp (measures, drawing, the system caret),
// box_view_keys.cpp (keys, typing, the clipboard, input methods),
// box_view_mouse.cpp (the mouse, the context menu, dragging text) and
// box_view_uia.cpp (what UI Automation reads of the view, box_uia.h).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/box/box_document.h"
#include "platform/box/box_lines.h"
#include "platform/box/box_model.h"
#include "platform/box/caret_rules.h"
#include "platform/win32/box_uia.h"

namespace quorbel::win32 {

// The window class of the boxes.
inline constexpr wchar_t kBoxClass[] = L"QuorbelBox";

// The most a box holds, in bytes: what an EDIT control holds when its limit
// is raised as far as it goes (EM_LIMITTEXT with 0); positions are 32-bit.
inline constexpr std::size_t kMaxEditBytes = 0x7FFFFFFE;

// A change of this many units or more shows the wait cursor until the box
// has shown it, as on Linux; a smaller one leaves the cursor alone, so that
// a short command does not make it flicker.
inline constexpr std::size_t kBusyCursorUnits = 256 * 1024;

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

class BoxView : private box::BoxControl {
 public:
  // The view of `window`, a window of kBoxClass; `notify` is the window
  // its notifications go to (its parent when it was created).
  BoxView(HWND window, HWND notify);
  ~BoxView() override;
  BoxView(const BoxView&) = delete;
  BoxView& operator=(const BoxView&) = delete;

  HWND Window() const { return window_; }

  // The box's bytes, selection and the program's primitives on them (the
  // seam's edit calls reach them through platform::BoxOf).
  box::BoxModel& Model() { return model_; }
  const box::BoxModel& Model() const { return model_; }
  // Brings the view up to date with the bytes, selection and scrolling.
  void Flush();
  bool IsCurrent() const { return model_.IsCurrent(); }

  // --- Reading the view, in its own positions (UTF-16 units, a line break
  // one '\n') -----------------------------------------------------------------

  // The text, paragraphs separated by '\n'.
  std::u16string_view Text() const { return document_.Text(); }
  struct Selection {
    int anchor = 0;
    int caret = 0;
    int Start() const { return anchor < caret ? anchor : caret; }
    int End() const { return anchor < caret ? caret : anchor; }
    bool Empty() const { return anchor == caret; }
  };
  Selection CurrentSelection() const { return selection_; }
  // Selects [anchor, caret) as the user would, with the caret at `caret`,
  // and shows the caret.
  void SetSelection(int anchor, int caret);
  // The line of the view that holds `position`, as the view breaks it.
  box::BoxLines::Line LineAt(int position);
  // The rectangle of the character at `position` (1 pixel wide at a line's
  // end), on the screen.
  RECT ScreenRect(int position);
  // The first position shown.
  int FirstVisiblePosition();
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
  // box::BoxControl.
  std::size_t MaxLineBytes() const override;
  std::pair<std::size_t, std::size_t> SelectionUnits() override;
  void ScheduleFlush() override;
  void ShowText(std::u16string_view text) override;
  void ShowChange(std::size_t from, std::size_t to, std::u16string_view text) override;
  void Select(std::size_t anchor_unit, std::size_t caret_unit) override;
  void ScrollToCaret() override { ShowCaretLine(); }

  // --- The document (box_view.cpp) ---------------------------------------
  int Length() const { return static_cast<int>(document_.Text().size()); }
  // Replaces [from, to) of the document and tells the lines; shifts the
  // selection and the first line shown as an edit there shifts them.
  void Replace(int from, int to, std::u16string_view text);
  // What an edit is, for the undo history.
  // kSetText: a new text from another program (WM_SETTEXT), which EDIT's
  // limit does not hold back; kHistory: a step of undo or redo, which put
  // back what the box held.
  enum class EditKind { kTyping, kOther, kSetText, kHistory };
  // The user replaces [from, to) with `text`: the model hears of it and
  // repairs it, the history takes it as one step.  False when the box takes
  // no input (read-only), or it would pass the box's limit, its longest
  // line or the most bytes it holds (with a beep; nothing changes).
  bool UserEdit(int from, int to, std::u16string_view text, EditKind kind);
  // Whether [from, to) replaced by `text` keeps every line within the
  // box's longest and the text within kMaxEditBytes; O(1) while the lines
  // it touches are short, else the cost of counting them.
  bool HasRoomFor(int from, int to, std::u16string_view text);
  // The user's text in the box's terms: "\r\n", a lone CR and a lone LF
  // each a line break.
  static box::ControlText WithLineBreaks(std::wstring_view text);
  // After any change of the text: the lines shown, the caret, the parent
  // and screen readers are told.
  void TextChanged();
  // Undo (`back`) or redo one step of the user's edits.
  bool StepHistory(bool back);
  void ForgetHistory();

  // --- The view: lines, scrolling, caret ----------------------------------
  int LineHeight() const { return line_height_ > 0 ? line_height_ : 1; }
  int VisibleLines() const;
  // The first line shown, made whole again after an edit.
  box::BoxLines::Line TopLine();
  void SetTop(int position, bool keep_anchor = false);
  void ScrollLines(int lines);
  // The line the caret is shown on (after End on a cut line: that line).
  box::BoxLines::Line CaretLine();
  void ShowCaretLine();
  // Moves the caret, the anchor with it unless `keep_anchor`, and shows it.
  void MoveCaret(int position, bool keep_anchor, bool at_line_end = false);
  // After the caret or the selection moved: the system caret, a repaint of
  // what changed, screen readers told.
  void SelectionChanged();
  // The row of `line` from the top line, or -1 above, VisibleLines() + 1
  // below, without walking further.
  int RowOf(const box::BoxLines::Line& line);
  // The row of `line` from the top line however far it is, above it
  // negative: a walk over the lines between.
  int SignedRowOf(const box::BoxLines::Line& line);
  POINT PlaceOf(int position, const box::BoxLines::Line& line);
  box::LineEnd HowLineEnds(const box::BoxLines::Line& line);
  int NextCharacter(int position) const;
  int PreviousCharacter(int position) const;
  int NextWord(int position) const;
  int PreviousWord(int position) const;
  box::TextSpan WordAround(int position) const;
  int VerticalMove(int position, int lines);

  // --- EDIT's messages (box_view.cpp) -------------------------------------
  LRESULT GetText(std::size_t size, wchar_t* buffer);
  std::size_t EditLength() const { return EditUnitOf(Length()); }
  void SetSelectionFromEdit(std::int32_t start, std::int32_t end);
  int LineIndexOf(int position);  // the view's line number of a position
  int LineStartOfIndex(int index);  // -1 past the last line
  void Notify(WORD code);

  // --- Drawing and the caret (box_view_paint.cpp) -------------------------
  void SetFont(HFONT font, bool redraw);
  void Relayout();
  void Paint(HDC dc);
  // What a paint draws the lines with, chosen once per paint.
  struct LineColours {
    COLORREF text = 0;
    COLORREF background = 0;
    COLORREF selection = 0;
    COLORREF selection_text = 0;
  };
  void PaintLine(HDC dc, const box::BoxLines::Line& line, int y, const LineColours& colours);
  void PlaceSystemCaret();
  void Invalidate();
  bool Focused() const { return GetFocus() == window_; }

  // --- Keys, clipboard, input methods (box_view_keys.cpp) -----------------
  bool OnKeyDown(WPARAM key);
  bool OnChar(wchar_t ch);
  void Type(std::u16string_view text);
  void Copy();
  void Cut();
  void Paste();
  void Clear();
  void SelectAll();
  void Backspace(bool word);
  void Delete(bool word);
  LRESULT OnImeComposition(WPARAM w_param, LPARAM l_param);
  void PlaceComposition();
  LRESULT OnImeRequest(WPARAM w_param, LPARAM l_param);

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
    bool IsReadOnly() override { return view_->read_only_; }

   private:
    BoxView* view_;
  };

  // --- Mouse, menu, dragging (box_view_mouse.cpp) -------------------------
  void OnButtonDown(POINT point, WPARAM keys, bool twice);
  void OnMouseMove(POINT point);
  void OnButtonUp(POINT point);
  void AutoScrollStep();
  void OnContextMenu(POINT screen);
  void OnWheel(int delta);

  HWND window_;
  HWND notify_;
  box::BoxDocument document_;
  box::BoxLines lines_;
  box::BoxModel model_;
  bool flush_posted_ = false;
  bool applying_ = false;  // the change to the view is the model's

  Selection selection_;
  // The caret's position while End has put it at the end of a line the view
  // cut there, which is also the next line's start; -1 otherwise.
  int line_end_caret_ = -1;
  int wanted_x_ = -1;  // the x that up and down keep; negative: the caret's
  // The first position shown (a line start once made whole), and the
  // position the user or the program scrolled to, which a new width or font
  // brings to the top again: a change of DPI and back keeps the first line.
  int top_ = 0;
  int top_anchor_ = 0;

  HFONT font_ = nullptr;
  HDC measure_dc_ = nullptr;
  HGDIOBJ measure_dc_font_ = nullptr;
  int line_height_ = 16;
  int margin_left_ = 1;
  int margin_right_ = 1;
  bool caret_created_ = false;

  bool read_only_ = false;
  // EDIT's modified flag: set by the user's edits, cleared by WM_SETTEXT,
  // either by EM_SETMODIFY.
  bool modified_ = false;
  std::size_t limit_ = 30000;  // EDIT units

  // The undo history of the user's edits: each step the stretch it
  // replaced, as it was and as it became.
  struct Step {
    int at = 0;
    box::ControlText removed;
    box::ControlText inserted;
    Selection before, after;
    bool typing = false;
  };
  std::vector<Step> undo_;
  std::vector<Step> redo_;

  // The mouse: a drag that selects, a press inside the selection that may
  // start a drag of the text, the last double click for a triple one.
  bool selecting_ = false;
  bool drag_pending_ = false;
  POINT press_point_{};
  POINT auto_scroll_point_{};
  bool auto_scrolling_ = false;
  DWORD double_click_time_ = 0;
  POINT double_click_point_{};
  bool composing_ = false;
  // The wheel's turn, times the lines a notch scrolls, not yet a line.
  int wheel_remainder_ = 0;
  // The high surrogate of a character typed as two WM_CHARs, until its low
  // one comes.
  wchar_t high_surrogate_ = L'\0';

  UiaSource uia_source_{this};
};

}  // namespace quorbel::win32
