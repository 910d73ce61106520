// What UI Automation clients (screen readers, magnifiers, test tools) read
// of a box: an Edit element named after its frame, with the Value pattern
// and the Text pattern over the text the box's view shows.
//
// The view answers WM_GETOBJECT for UiaRootObjectId with AnswerUiaObject
// and tells of its changes with RaiseUiaTextChanged and
// RaiseUiaSelectionChanged; it reaches the provider only through those, and
// the provider reaches the view only through UiaBoxSource.  Positions are
// the view's: UTF-16 units of its text, a line break one '\n'.  What a
// client reads has "\r\n" for each line break, as an EDIT control gives.
//
// Lines are the view's visual lines, as it breaks them at the box's edge:
// those breaks exist in the view only, never in the text a client reads.
// Word stops are the keys' (platform/box/caret_rules.h).  The whole text is
// one format, so a Format unit is the document; a Page is the document too.
//
// uiautomationcore.dll is loaded when first needed, and each of its
// functions is looked up by name: the toolchain has no import library for
// it, and a system without a function (older Windows, Wine) goes without
// what that function does (events, the host provider) and keeps the rest.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <uiautomationclient.h>
#include <uiautomationcore.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/box/caret_rules.h"

namespace quorbel::win32 {

// The box's view, as the provider asks it.  Every call comes on the view's
// thread (the provider asks UI Automation for no COM threading).
class UiaBoxSource {
 public:
  virtual ~UiaBoxSource() = default;
  // The box's window.
  virtual HWND Window() = 0;
  // The text shown, paragraphs separated by '\n'; valid until the next
  // change of the text.
  virtual std::u16string_view Text() = 0;
  // The selection: where it was started and where the caret is.
  virtual std::pair<int, int> Selection() = 0;
  // Selects [anchor, caret) with the caret at `caret`, as the user would.
  virtual void Select(int anchor, int caret) = 0;
  // The visual line that holds `position`, [start, end) with `end` the next
  // line's start (so a paragraph's last line holds its '\n'); a position at
  // a break belongs to the line it starts, the text's end to the last line.
  virtual box::TextSpan LineAt(int position) = 0;
  // The part of the text on screen, from the first line shown to the end
  // of the last one shown (even in part).
  virtual box::TextSpan VisibleSpan() = 0;
  // The character at `position` on the screen (1 pixel wide at a line's
  // end), for a position in VisibleSpan().
  virtual RECT ScreenRect(int position) = 0;
  // The position nearest to `point`, a point on the screen.
  virtual int PositionAt(POINT point) = 0;
  // Scrolls so that the line of `position` shows, at the top when `at_top`,
  // else at the bottom; nothing moves when it shows already.
  virtual void ShowPosition(int position, bool at_top) = 0;
  // Replaces the whole text as the user's edit would ("\r\n", a lone CR or
  // LF each a line break); false when the box refuses it (read-only, too
  // long).
  virtual bool ReplaceText(std::wstring_view text) = 0;
  // The box's name for screen readers: the caption of its frame.
  virtual std::wstring Name() = 0;
  virtual bool HasFocus() = 0;
  virtual bool IsReadOnly() = 0;
};

// WM_GETOBJECT.  For UiaRootObjectId (uia::kRootObjectId), answers with the provider of `source`
// (made on the first request and kept with `window` until ForgetUiaSource)
// and gives what the window procedure returns; for any other object id
// gives nothing, for the view's MSAA answer or DefWindowProc.  Where
// uiautomationcore.dll is missing, gives nothing too.
std::optional<LRESULT> AnswerUiaObject(HWND window, WPARAM w_param, LPARAM l_param, UiaBoxSource* source);

// Before `window` or its source goes away (WM_DESTROY): the provider stops
// reaching the source, and every element and range a client holds answers
// UIA_E_ELEMENTNOTAVAILABLE (uia::kElementNotAvailable) from then on.  Nothing happens when no client
// ever asked.
void ForgetUiaSource(HWND window);

// After the text changed, and after the selection or the caret moved: the
// Text pattern's events, raised only when a client listens.  Nothing
// happens when no client ever asked for the box, or where Windows lacks
// UiaRaiseAutomationEvent.
void RaiseUiaTextChanged(HWND window);
void RaiseUiaSelectionChanged(HWND window);

// The provider of the box `window`, whose view is `source`: made on the
// first request and kept with the window until ForgetUiaSource; AddRef'd
// (Release it), nullptr without memory.  AnswerUiaObject hands out this
// one; tests read it directly.
IRawElementProviderSimple* UiaBoxProviderOf(HWND window, UiaBoxSource* source);

// --- UI Automation's provider interfaces for the Value and Text patterns,
// which the toolchain's headers lack: the layouts and identities of
// UIAutomationCore.idl.  In a namespace of ours, so that a later toolchain's
// own declarations do not collide. -------------------------------------------
namespace uia {

enum TextUnit {
  TextUnit_Character = 0,
  TextUnit_Format = 1,
  TextUnit_Word = 2,
  TextUnit_Line = 3,
  TextUnit_Paragraph = 4,
  TextUnit_Page = 5,
  TextUnit_Document = 6,
};
enum TextPatternRangeEndpoint { TextPatternRangeEndpoint_Start = 0, TextPatternRangeEndpoint_End = 1 };
enum SupportedTextSelection {
  SupportedTextSelection_None = 0,
  SupportedTextSelection_Single = 1,
  SupportedTextSelection_Multiple = 2,
};
struct UiaPoint {
  double x;
  double y;
};

// Identifiers the toolchain's headers lack (its uiautomationcoreapi.h does
// not compile as C++).
inline constexpr LONG kRootObjectId = -25;  // UiaRootObjectId, WM_GETOBJECT's object id
inline constexpr HRESULT kElementNotEnabled = static_cast<HRESULT>(0x80040200);
inline constexpr HRESULT kElementNotAvailable = static_cast<HRESULT>(0x80040201);
inline constexpr HRESULT kInvalidOperation = static_cast<HRESULT>(0x80131509);
inline constexpr int kEditControlTypeId = 50004;
inline constexpr int kTextSelectionChangedEventId = 20014;
inline constexpr int kTextChangedEventId = 20015;
inline constexpr int kIsReadOnlyAttributeId = 40015;

inline constexpr IID kValueProviderId = {0xc7935180, 0x6fb3, 0x4201, {0xb1, 0x74, 0x7d, 0xf7, 0x3a, 0xdb, 0xf6, 0x4a}};
inline constexpr IID kTextProviderId = {0x3589c92c, 0x63f3, 0x4367, {0x99, 0xbb, 0xad, 0xa6, 0x53, 0xb7, 0x7c, 0xf2}};
inline constexpr IID kTextRangeProviderId = {0x5347ad7b, 0xc355, 0x46f8, {0xaf, 0xf5, 0x90, 0x90, 0x33, 0x58, 0x2f, 0x63}};

struct IValueProvider : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Value(BSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* read_only) = 0;
};

// windows.h defines FindText as FindTextA or FindTextW; the method takes
// that name alike in every file that includes this one, and a COM method
// is known by its place in the table, not by its name.
struct ITextRangeProvider : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Clone(ITextRangeProvider** clone) = 0;
  virtual HRESULT STDMETHODCALLTYPE Compare(ITextRangeProvider* range, BOOL* same) = 0;
  virtual HRESULT STDMETHODCALLTYPE CompareEndpoints(TextPatternRangeEndpoint endpoint, ITextRangeProvider* target,
                                                     TextPatternRangeEndpoint target_endpoint, int* order) = 0;
  virtual HRESULT STDMETHODCALLTYPE ExpandToEnclosingUnit(TextUnit unit) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindAttribute(int attribute, VARIANT value, BOOL backward,
                                                  ITextRangeProvider** found) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindText(BSTR text, BOOL backward, BOOL ignore_case,
                                             ITextRangeProvider** found) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetAttributeValue(int attribute, VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetBoundingRectangles(SAFEARRAY** rectangles) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetEnclosingElement(IRawElementProviderSimple** element) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetText(int max_length, BSTR* text) = 0;
  virtual HRESULT STDMETHODCALLTYPE Move(TextUnit unit, int count, int* moved) = 0;
  virtual HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(TextPatternRangeEndpoint endpoint, TextUnit unit, int count,
                                                       int* moved) = 0;
  virtual HRESULT STDMETHODCALLTYPE MoveEndpointByRange(TextPatternRangeEndpoint endpoint, ITextRangeProvider* target,
                                                        TextPatternRangeEndpoint target_endpoint) = 0;
  virtual HRESULT STDMETHODCALLTYPE Select() = 0;
  virtual HRESULT STDMETHODCALLTYPE AddToSelection() = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveFromSelection() = 0;
  virtual HRESULT STDMETHODCALLTYPE ScrollIntoView(BOOL align_to_top) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetChildren(SAFEARRAY** children) = 0;
};

struct ITextProvider : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** ranges) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetVisibleRanges(SAFEARRAY** ranges) = 0;
  virtual HRESULT STDMETHODCALLTYPE RangeFromChild(IRawElementProviderSimple* child, ITextRangeProvider** range) = 0;
  virtual HRESULT STDMETHODCALLTYPE RangeFromPoint(UiaPoint point, ITextRangeProvider** range) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_DocumentRange(ITextRangeProvider** range) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_SupportedTextSelection(SupportedTextSelection* selection) = 0;
};

}  // namespace uia
}  // namespace quorbel::win32
