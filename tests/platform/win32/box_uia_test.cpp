// The boxes' UI Automation provider, read directly in this process over a
// view in memory with fixed lines, and through UI Automation's own client
// functions from a real window that answers WM_GETOBJECT with it.
#include "platform/win32/box_uia.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win32/uia_client.h"

namespace quorbel::win32 {
namespace {

using namespace uia;
using quorbel::testing::Ref;
using quorbel::testing::TakeSingleRange;
using quorbel::testing::TakeString;
using quorbel::testing::TextOf;

// A view in memory: its text, its visual lines given by their starts (each
// paragraph's start among them), and a geometry of 7 x 15 pixel cells from
// (100, 200) on the screen for the lines shown.
class FakeBox : public UiaBoxSource {
 public:
  FakeBox(HWND window, std::u16string text, std::vector<int> line_starts)
      : window_(window), text_(std::move(text)), starts_(std::move(line_starts)) {
    visible_ = {0, static_cast<int>(text_.size())};
  }

  HWND Window() override { return window_; }
  std::u16string_view Text() override { return text_; }
  std::pair<int, int> Selection() override { return selection_; }
  void Select(int anchor, int caret) override { selection_ = {anchor, caret}; }
  box::TextSpan LineAt(int position) override {
    const int index = LineIndex(position);
    const int end = index + 1 < static_cast<int>(starts_.size()) ? starts_[static_cast<std::size_t>(index) + 1]
                                                                   : static_cast<int>(text_.size());
    return {starts_[static_cast<std::size_t>(index)], end};
  }
  box::TextSpan VisibleSpan() override { return visible_; }
  RECT ScreenRect(int position) override {
    const int row = LineIndex(position) - LineIndex(visible_.start);
    const int column = position - LineAt(position).start;
    const bool line_end = position >= static_cast<int>(text_.size()) || text_[static_cast<std::size_t>(position)] == u'\n';
    const LONG left = 100 + 7 * column;
    return {left, 200 + 15 * row, left + (line_end ? 1 : 7), 215 + 15 * row};
  }
  int PositionAt(POINT point) override {
    const int row = static_cast<int>(point.y - 200) / 15 + LineIndex(visible_.start);
    const box::TextSpan line = LineAt(starts_[static_cast<std::size_t>(std::clamp(row, 0, static_cast<int>(starts_.size()) - 1))]);
    return std::min(line.start + static_cast<int>(point.x - 100) / 7, line.end);
  }
  void ShowPosition(int position, bool at_top) override { shown_ = {position, at_top}; }
  bool ReplaceText(std::wstring_view text) override {
    if (refuse_edits_) return false;
    text_.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') continue;
      text_.push_back(static_cast<char16_t>(text[i]));
    }
    starts_ = {0};
    return true;
  }
  std::wstring Name() override { return L"TEXT"; }
  bool HasFocus() override { return focused_; }
  bool IsReadOnly() override { return read_only_; }

  void SetVisible(box::TextSpan span) { visible_ = span; }
  void SetText(std::u16string text, std::vector<int> line_starts) {
    text_ = std::move(text);
    starts_ = std::move(line_starts);
  }

  bool focused_ = false;
  bool read_only_ = false;
  bool refuse_edits_ = false;
  std::pair<int, int> selection_{0, 0};
  std::pair<int, bool> shown_{-1, false};

 private:
  int LineIndex(int position) const {
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), position);
    int index = static_cast<int>(after - starts_.begin()) - 1;
    // The text's end belongs to the last line, even an empty one.
    return std::max(index, 0);
  }

  HWND window_;
  std::u16string text_;
  std::vector<int> starts_;
  box::TextSpan visible_;
};

// Four paragraphs; the first broken by the view after "beta ", the third
// empty.  Positions: "alpha " 0, "beta " 6, "gamma" 11, '\n' 16, "delta" 17,
// "," 22, "epsilon" 24, '\n' 31, '\n' 32, "zeta" 33, the end 37.
const std::u16string kText = u"alpha beta gamma\ndelta, epsilon\n\nzeta";
const std::vector<int> kLines = {0, 11, 17, 32, 33};
// A character outside the basic plane between two letters, one line.
const std::u16string kPair = u"a\U0001F600b";

// A window for the box: its procedure answers WM_GETOBJECT with the
// provider of the box in memory that g_box names.
UiaBoxSource* g_box = nullptr;
LRESULT CALLBACK BoxProcedure(HWND window, UINT message, WPARAM w_param, LPARAM l_param) {
  if (message == WM_GETOBJECT && g_box != nullptr) {
    if (const std::optional<LRESULT> answer = AnswerUiaObject(window, w_param, l_param, g_box)) return *answer;
  }
  if (message == WM_DESTROY) ForgetUiaSource(window);
  return DefWindowProcW(window, message, w_param, l_param);
}

HWND NewBoxWindow() {
  static const ATOM atom = [] {
    WNDCLASSW window_class = {};
    window_class.lpfnWndProc = BoxProcedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"QuorbelUiaTestBox";
    return RegisterClassW(&window_class);
  }();
  EXPECT_NE(atom, 0);
  return CreateWindowExW(0, L"QuorbelUiaTestBox", L"", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

std::string Narrow(std::wstring_view text) {
  std::string narrow;
  for (const wchar_t unit : text) {
    if (unit == L'\r') narrow += "\\r";
    else if (unit == L'\n') narrow += "\\n";
    else if (unit < 0x80) narrow += static_cast<char>(unit);
    else narrow += "?";
  }
  return narrow;
}

class BoxUiaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = NewBoxWindow();
    ASSERT_NE(window_, nullptr);
    box_ = std::make_unique<FakeBox>(window_, kText, kLines);
    element_ = UiaBoxProviderOf(window_, box_.get());
    ASSERT_NE(element_, nullptr);
    ASSERT_HRESULT_SUCCEEDED(element_->QueryInterface(kTextProviderId, reinterpret_cast<void**>(&text_)));
    ASSERT_HRESULT_SUCCEEDED(element_->QueryInterface(kValueProviderId, reinterpret_cast<void**>(&value_)));
  }
  void TearDown() override {
    if (value_ != nullptr) value_->Release();
    if (text_ != nullptr) text_->Release();
    if (element_ != nullptr) element_->Release();
    ForgetUiaSource(window_);
    DestroyWindow(window_);
  }

  // The range [start, end), as the Text pattern hands out a selection.
  ITextRangeProvider* RangeOf(int start, int end) {
    box_->selection_ = {start, end};
    SAFEARRAY* ranges = nullptr;
    EXPECT_HRESULT_SUCCEEDED(text_->GetSelection(&ranges));
    return TakeSingleRange(ranges);
  }
  // Where a range's endpoints are, measured against the document's start.
  std::pair<int, int> Place(ITextRangeProvider* range) { return quorbel::testing::PlaceOf(text_, range); }

  HWND window_ = nullptr;
  std::unique_ptr<FakeBox> box_;
  IRawElementProviderSimple* element_ = nullptr;
  ITextProvider* text_ = nullptr;
  IValueProvider* value_ = nullptr;
};

// --- Moving and expanding by units --------------------------------------------

enum class Op { kExpand, kMove, kMoveStart, kMoveEnd };

struct UnitCase {
  const char* name;
  bool pair_text;  // kPair instead of kText
  int start, end;
  Op op;
  TextUnit unit;
  int count;
  int want_start, want_end;
  int want_moved;
};

// Expected places read off the positions under kText above.
const UnitCase kUnitCases[] = {
    {"a character expands to itself", false, 3, 3, Op::kExpand, TextUnit_Character, 0, 3, 4, 0},
    {"the second half of a pair expands to the pair", true, 2, 2, Op::kExpand, TextUnit_Character, 0, 1, 3, 0},
    {"a word takes the spaces after it", false, 8, 8, Op::kExpand, TextUnit_Word, 0, 6, 11, 0},
    {"what follows a word belongs to it", false, 22, 22, Op::kExpand, TextUnit_Word, 0, 17, 24, 0},
    {"a word's start is its own", false, 24, 24, Op::kExpand, TextUnit_Word, 0, 24, 33, 0},
    {"a line is the view's, not the paragraph", false, 3, 5, Op::kExpand, TextUnit_Line, 0, 0, 11, 0},
    {"a line's last line takes its line break", false, 13, 13, Op::kExpand, TextUnit_Line, 0, 11, 17, 0},
    {"the position at a cut starts the next line", false, 11, 11, Op::kExpand, TextUnit_Line, 0, 11, 17, 0},
    {"the text's end is on the last line", false, 37, 37, Op::kExpand, TextUnit_Line, 0, 33, 37, 0},
    {"an empty paragraph is its line break", false, 32, 32, Op::kExpand, TextUnit_Paragraph, 0, 32, 33, 0},
    {"a paragraph holds all its lines", false, 12, 12, Op::kExpand, TextUnit_Paragraph, 0, 0, 17, 0},
    {"the document", false, 20, 21, Op::kExpand, TextUnit_Document, 0, 0, 37, 0},
    {"one format throughout", false, 20, 20, Op::kExpand, TextUnit_Format, 0, 0, 37, 0},
    {"no pages", false, 20, 20, Op::kExpand, TextUnit_Page, 0, 0, 37, 0},

    {"a character range moves one on", false, 0, 1, Op::kMove, TextUnit_Character, 1, 1, 2, 1},
    {"a pair moves whole", true, 0, 1, Op::kMove, TextUnit_Character, 1, 1, 3, 1},
    {"a word range moves to the next word", false, 6, 11, Op::kMove, TextUnit_Word, 1, 11, 17, 1},
    {"a range within a word moves from that word", false, 7, 8, Op::kMove, TextUnit_Word, 2, 17, 24, 2},
    {"the last word does not move past the end", false, 33, 37, Op::kMove, TextUnit_Word, 1, 33, 37, 0},
    {"a line range moves to the next line", false, 0, 11, Op::kMove, TextUnit_Line, 1, 11, 17, 1},
    {"part of a line moves by whole lines", false, 3, 5, Op::kMove, TextUnit_Line, 2, 17, 32, 2},
    {"a line range moves back", false, 17, 32, Op::kMove, TextUnit_Line, -1, 11, 17, -1},
    {"as far as the last line", false, 0, 11, Op::kMove, TextUnit_Line, 10, 33, 37, 4},
    {"not before the first line", false, 0, 11, Op::kMove, TextUnit_Line, -1, 0, 11, 0},
    {"paragraphs, the empty one too", false, 0, 17, Op::kMove, TextUnit_Paragraph, 2, 32, 33, 2},
    {"the document moves nowhere", false, 0, 37, Op::kMove, TextUnit_Document, 1, 0, 37, 0},

    {"an insertion point moves by characters", false, 0, 0, Op::kMove, TextUnit_Character, 3, 3, 3, 3},
    {"and stops at the start", false, 2, 2, Op::kMove, TextUnit_Character, -5, 0, 0, -2},
    {"an insertion point steps over a pair", true, 1, 1, Op::kMove, TextUnit_Character, 1, 3, 3, 1},
    {"to the next word's start", false, 2, 2, Op::kMove, TextUnit_Word, 1, 6, 6, 1},
    {"back to the word's start", false, 8, 8, Op::kMove, TextUnit_Word, -1, 6, 6, -1},
    {"to the next line's start", false, 3, 3, Op::kMove, TextUnit_Line, 1, 11, 11, 1},
    {"through every line to the end", false, 3, 3, Op::kMove, TextUnit_Line, 10, 37, 37, 5},
    {"to the document's end", false, 5, 5, Op::kMove, TextUnit_Document, 1, 37, 37, 1},

    {"the end takes in a word", false, 0, 0, Op::kMoveEnd, TextUnit_Word, 1, 0, 6, 1},
    {"the end gives back characters", false, 0, 6, Op::kMoveEnd, TextUnit_Character, -2, 0, 4, -2},
    {"a start moved past the end takes it along", false, 0, 5, Op::kMoveStart, TextUnit_Line, 1, 11, 11, 1},
    {"an end moved before the start takes it along", false, 24, 31, Op::kMoveEnd, TextUnit_Paragraph, -1, 17, 17,
     -1},
};

TEST_F(BoxUiaTest, RangesMoveAndExpandByTheViewsUnits) {
  for (const UnitCase& test : kUnitCases) {
    SCOPED_TRACE(test.name);
    if (test.pair_text) box_->SetText(kPair, {0});
    else box_->SetText(kText, kLines);
    Ref<ITextRangeProvider> range;
    range.p = RangeOf(test.start, test.end);
    ASSERT_TRUE(range);
    int moved = 12345;
    switch (test.op) {
      case Op::kExpand:
        ASSERT_HRESULT_SUCCEEDED(range->ExpandToEnclosingUnit(test.unit));
        moved = 0;
        break;
      case Op::kMove:
        ASSERT_HRESULT_SUCCEEDED(range->Move(test.unit, test.count, &moved));
        break;
      case Op::kMoveStart:
        ASSERT_HRESULT_SUCCEEDED(
            range->MoveEndpointByUnit(TextPatternRangeEndpoint_Start, test.unit, test.count, &moved));
        break;
      case Op::kMoveEnd:
        ASSERT_HRESULT_SUCCEEDED(range->MoveEndpointByUnit(TextPatternRangeEndpoint_End, test.unit, test.count, &moved));
        break;
    }
    EXPECT_EQ(Place(range.p), std::make_pair(test.want_start, test.want_end));
    EXPECT_EQ(moved, test.want_moved);
  }
}

// Walking a whole text line by line, as a screen reader's "say all" does,
// reads every unit once, in order, and ends.
TEST_F(BoxUiaTest, LineByLineReadsTheWholeTextOnce) {
  Ref<ITextRangeProvider> line;
  line.p = RangeOf(0, 0);
  ASSERT_HRESULT_SUCCEEDED(line->ExpandToEnclosingUnit(TextUnit_Line));
  std::vector<std::string> lines;
  for (int guard = 0; guard < 20; ++guard) {
    lines.push_back(Narrow(TextOf(line.p)));
    int moved = 0;
    ASSERT_HRESULT_SUCCEEDED(line->Move(TextUnit_Line, 1, &moved));
    if (moved == 0) break;
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"alpha beta ", "gamma\\r\\n", "delta, epsilon\\r\\n", "\\r\\n", "zeta"}));
}

// --- Reading -------------------------------------------------------------------------

TEST_F(BoxUiaTest, TextReadsLineBreaksAsAnEditControlGivesThem) {
  struct Case {
    const char* name;
    int start, end, max_length;
    const char* want;
  } const cases[] = {
      {"the document", 0, 37, -1, "alpha beta gamma\\r\\ndelta, epsilon\\r\\n\\r\\nzeta"},
      {"one line, with its break", 11, 17, -1, "gamma\\r\\n"},
      {"at most so many units", 11, 17, 3, "gam"},
      {"a break is two units of that", 11, 17, 6, "gamma\\r"},
      {"nothing", 5, 5, -1, ""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Ref<ITextRangeProvider> range;
    range.p = RangeOf(test.start, test.end);
    EXPECT_EQ(Narrow(TextOf(range.p, test.max_length)), test.want);
  }
}

TEST_F(BoxUiaTest, RangesKeptAcrossEditsStayWithinTheText) {
  Ref<ITextRangeProvider> range;
  range.p = RangeOf(30, 37);
  box_->SetText(u"short", {0});
  EXPECT_EQ(Place(range.p), std::make_pair(5, 5));
  EXPECT_EQ(Narrow(TextOf(range.p)), "");
  int moved = 0;
  EXPECT_HRESULT_SUCCEEDED(range->Move(TextUnit_Character, -2, &moved));
  EXPECT_EQ(moved, -2);
}

TEST_F(BoxUiaTest, CompareAndCompareEndpoints) {
  Ref<ITextRangeProvider> a, b, same;
  a.p = RangeOf(6, 11);
  b.p = RangeOf(8, 20);
  same.p = RangeOf(6, 11);
  BOOL equal = TRUE;
  ASSERT_HRESULT_SUCCEEDED(a->Compare(b.p, &equal));
  EXPECT_FALSE(equal);
  ASSERT_HRESULT_SUCCEEDED(a->Compare(same.p, &equal));
  EXPECT_TRUE(equal);
  int order = 0;
  ASSERT_HRESULT_SUCCEEDED(a->CompareEndpoints(TextPatternRangeEndpoint_Start, b.p, TextPatternRangeEndpoint_Start, &order));
  EXPECT_LT(order, 0);
  ASSERT_HRESULT_SUCCEEDED(a->CompareEndpoints(TextPatternRangeEndpoint_End, b.p, TextPatternRangeEndpoint_Start, &order));
  EXPECT_GT(order, 0);
  ASSERT_HRESULT_SUCCEEDED(b->CompareEndpoints(TextPatternRangeEndpoint_End, a.p, TextPatternRangeEndpoint_End, &order));
  EXPECT_GT(order, 0);

  // A range of another box is not comparable.
  const HWND other_window = NewBoxWindow();
  FakeBox other_box(other_window, kText, kLines);
  IRawElementProviderSimple* other = UiaBoxProviderOf(other_window, &other_box);
  ASSERT_NE(other, nullptr);
  Ref<ITextProvider> other_text;
  ASSERT_HRESULT_SUCCEEDED(other->QueryInterface(kTextProviderId, reinterpret_cast<void**>(&other_text)));
  Ref<ITextRangeProvider> foreign;
  ASSERT_HRESULT_SUCCEEDED(other_text->get_DocumentRange(&foreign));
  EXPECT_EQ(a->CompareEndpoints(TextPatternRangeEndpoint_Start, foreign.p, TextPatternRangeEndpoint_Start, &order),
            E_INVALIDARG);
  EXPECT_EQ(a->MoveEndpointByRange(TextPatternRangeEndpoint_Start, foreign.p, TextPatternRangeEndpoint_Start),
            E_INVALIDARG);
  other->Release();
  ForgetUiaSource(other_window);
  DestroyWindow(other_window);

  // MoveEndpointByRange: an endpoint put past the other takes it along.
  ASSERT_HRESULT_SUCCEEDED(a->MoveEndpointByRange(TextPatternRangeEndpoint_Start, b.p, TextPatternRangeEndpoint_End));
  EXPECT_EQ(Place(a.p), std::make_pair(20, 20));
}

TEST_F(BoxUiaTest, FindsTextWithinTheRange) {
  struct Case {
    const char* name;
    const wchar_t* needle;
    bool backward, ignore_case;
    int want_start, want_end;  // -1: not found
  } const cases[] = {
      {"forward, the first", L"a", false, false, 0, 1},
      {"backward, the last", L"a", true, false, 36, 37},
      {"case matters", L"EPSILON", false, false, -1, -1},
      {"unless ignored", L"EPSILON", false, true, 24, 31},
      {"across a line break written as CR LF", L"gamma\r\ndelta", false, false, 11, 22},
      {"not there", L"omega", false, false, -1, -1},
  };
  Ref<ITextRangeProvider> document;
  ASSERT_HRESULT_SUCCEEDED(text_->get_DocumentRange(&document));
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    BSTR needle = SysAllocString(test.needle);
    Ref<ITextRangeProvider> found;
    ASSERT_HRESULT_SUCCEEDED(document->FindText(needle, test.backward, test.ignore_case, &found));
    SysFreeString(needle);
    if (test.want_start < 0) {
      EXPECT_FALSE(found);
    } else {
      ASSERT_TRUE(found);
      EXPECT_EQ(Place(found.p), std::make_pair(test.want_start, test.want_end));
    }
  }
  // Only within the range searched.
  Ref<ITextRangeProvider> line;
  line.p = RangeOf(17, 32);
  BSTR needle = SysAllocString(L"alpha");
  Ref<ITextRangeProvider> found;
  ASSERT_HRESULT_SUCCEEDED(line->FindText(needle, FALSE, FALSE, &found));
  SysFreeString(needle);
  EXPECT_FALSE(found);
}

TEST_F(BoxUiaTest, AttributesChildrenAndTheEnclosingElement) {
  Ref<ITextRangeProvider> range;
  range.p = RangeOf(0, 5);
  VARIANT value;
  ASSERT_HRESULT_SUCCEEDED(range->GetAttributeValue(kIsReadOnlyAttributeId, &value));
  EXPECT_EQ(value.vt, VT_BOOL);
  EXPECT_EQ(value.boolVal, VARIANT_FALSE);
  constexpr int kFontNameAttributeId = 40005;
  ASSERT_HRESULT_SUCCEEDED(range->GetAttributeValue(kFontNameAttributeId, &value));
  // UI Automation's "not supported" object, the same one it hands out.
  using NotSupported = HRESULT(WINAPI*)(IUnknown**);
  const auto not_supported = reinterpret_cast<NotSupported>(reinterpret_cast<void (*)()>(
      GetProcAddress(LoadLibraryW(L"uiautomationcore.dll"), "UiaGetReservedNotSupportedValue")));
  if (not_supported != nullptr) {
    IUnknown* expected = nullptr;
    ASSERT_HRESULT_SUCCEEDED(not_supported(&expected));
    EXPECT_EQ(value.vt, VT_UNKNOWN);
    EXPECT_EQ(value.punkVal, expected);
    expected->Release();
  }
  VariantClear(&value);

  SAFEARRAY* children = nullptr;
  ASSERT_HRESULT_SUCCEEDED(range->GetChildren(&children));
  ASSERT_NE(children, nullptr);
  LONG upper = 0;
  SafeArrayGetUBound(children, 1, &upper);
  EXPECT_EQ(upper, -1);
  SafeArrayDestroy(children);

  Ref<IRawElementProviderSimple> enclosing;
  ASSERT_HRESULT_SUCCEEDED(range->GetEnclosingElement(&enclosing));
  EXPECT_EQ(enclosing.p, element_);
}

// --- The screen ----------------------------------------------------------------------

TEST_F(BoxUiaTest, BoundingRectanglesOfTheLinesOnScreen) {
  box_->SetVisible({11, 33});  // lines 1 to 3 shown, from the top
  struct Case {
    const char* name;
    int start, end;
    std::vector<double> want;  // left, top, width, height; from FakeBox's cells
  } const cases[] = {
      {"the part on screen, one per line", 3, 20, {100, 200, 36, 15, 100, 215, 21, 15}},
      {"off screen: none", 0, 11, {}},
      {"an empty range: its place, no width", 19, 19, {114, 215, 0, 15}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Ref<ITextRangeProvider> range;
    range.p = RangeOf(test.start, test.end);
    SAFEARRAY* array = nullptr;
    ASSERT_HRESULT_SUCCEEDED(range->GetBoundingRectangles(&array));
    ASSERT_NE(array, nullptr);
    LONG upper = 0;
    SafeArrayGetUBound(array, 1, &upper);
    std::vector<double> got(static_cast<std::size_t>(upper + 1));
    for (LONG i = 0; i <= upper; ++i) SafeArrayGetElement(array, &i, &got[static_cast<std::size_t>(i)]);
    SafeArrayDestroy(array);
    EXPECT_EQ(got, test.want);
  }
}

TEST_F(BoxUiaTest, VisibleRangesPointsAndScrolling) {
  box_->SetVisible({11, 33});
  SAFEARRAY* ranges = nullptr;
  ASSERT_HRESULT_SUCCEEDED(text_->GetVisibleRanges(&ranges));
  Ref<ITextRangeProvider> visible;
  visible.p = TakeSingleRange(ranges);
  ASSERT_TRUE(visible);
  EXPECT_EQ(Place(visible.p), std::make_pair(11, 33));

  // The third cell of the second row shown: "delta" from 17, its 'l'.
  Ref<ITextRangeProvider> at;
  ASSERT_HRESULT_SUCCEEDED(text_->RangeFromPoint({100 + 7 * 2 + 3, 215 + 4}, &at));
  EXPECT_EQ(Place(at.p), std::make_pair(19, 19));

  Ref<ITextRangeProvider> range;
  range.p = RangeOf(24, 31);
  ASSERT_HRESULT_SUCCEEDED(range->ScrollIntoView(TRUE));
  EXPECT_EQ(box_->shown_, std::make_pair(24, true));
  ASSERT_HRESULT_SUCCEEDED(range->ScrollIntoView(FALSE));
  EXPECT_EQ(box_->shown_, std::make_pair(31, false));
}

// --- Selection, value, properties ---------------------------------------------------

TEST_F(BoxUiaTest, SelectionIsOneRangeAndSelectSetsIt) {
  SupportedTextSelection supported = SupportedTextSelection_None;
  ASSERT_HRESULT_SUCCEEDED(text_->get_SupportedTextSelection(&supported));
  EXPECT_EQ(supported, SupportedTextSelection_Single);

  // Selected backwards: the range is still start to end.
  Ref<ITextRangeProvider> selection;
  selection.p = RangeOf(20, 8);
  EXPECT_EQ(Place(selection.p), std::make_pair(8, 20));
  // The caret alone: an empty range where it is.
  Ref<ITextRangeProvider> caret;
  caret.p = RangeOf(12, 12);
  EXPECT_EQ(Place(caret.p), std::make_pair(12, 12));

  Ref<ITextRangeProvider> word;
  ASSERT_HRESULT_SUCCEEDED(text_->get_DocumentRange(&word));
  int moved = 0;
  ASSERT_HRESULT_SUCCEEDED(word->Move(TextUnit_Word, 1, &moved));
  ASSERT_HRESULT_SUCCEEDED(word->Select());
  EXPECT_EQ(box_->selection_, std::make_pair(6, 11));
  EXPECT_EQ(word->AddToSelection(), kInvalidOperation);
}

TEST_F(BoxUiaTest, ValueIsTheWholeTextAndSetValueEditsIt) {
  BSTR text = nullptr;
  ASSERT_HRESULT_SUCCEEDED(value_->get_Value(&text));
  EXPECT_EQ(Narrow(TakeString(text)), "alpha beta gamma\\r\\ndelta, epsilon\\r\\n\\r\\nzeta");
  BOOL read_only = TRUE;
  ASSERT_HRESULT_SUCCEEDED(value_->get_IsReadOnly(&read_only));
  EXPECT_FALSE(read_only);

  ASSERT_HRESULT_SUCCEEDED(value_->SetValue(L"one\r\ntwo"));
  EXPECT_EQ(box_->Text(), u"one\ntwo");

  box_->refuse_edits_ = true;  // a text the box cannot hold
  EXPECT_EQ(value_->SetValue(L"three"), E_ACCESSDENIED);
  EXPECT_EQ(box_->Text(), u"one\ntwo");

  box_->refuse_edits_ = false;
  box_->read_only_ = true;
  ASSERT_HRESULT_SUCCEEDED(value_->get_IsReadOnly(&read_only));
  EXPECT_TRUE(read_only);
  EXPECT_EQ(value_->SetValue(L"three"), E_ACCESSDENIED);
  EXPECT_EQ(box_->Text(), u"one\ntwo");
}

TEST_F(BoxUiaTest, TheElementIsAnEditNamedByItsFrame) {
  ProviderOptions options = {};
  ASSERT_HRESULT_SUCCEEDED(element_->get_ProviderOptions(&options));
  EXPECT_EQ(options, ProviderOptions_ServerSideProvider);

  const auto property = [&](PROPERTYID id) {
    VARIANT value;
    EXPECT_HRESULT_SUCCEEDED(element_->GetPropertyValue(id, &value));
    return value;
  };
  VARIANT value = property(UIA_ControlTypePropertyId);
  EXPECT_EQ(value.vt, VT_I4);
  EXPECT_EQ(value.lVal, kEditControlTypeId);
  value = property(UIA_NamePropertyId);
  ASSERT_EQ(value.vt, VT_BSTR);
  EXPECT_EQ(TakeString(value.bstrVal), L"TEXT");
  value = property(UIA_IsKeyboardFocusablePropertyId);
  EXPECT_EQ(value.vt, VT_BOOL);
  EXPECT_EQ(value.boolVal, VARIANT_TRUE);
  value = property(UIA_HasKeyboardFocusPropertyId);
  EXPECT_EQ(value.boolVal, VARIANT_FALSE);
  box_->focused_ = true;
  value = property(UIA_HasKeyboardFocusPropertyId);
  EXPECT_EQ(value.boolVal, VARIANT_TRUE);
  // A disabled box takes no focus.
  EnableWindow(window_, FALSE);
  value = property(UIA_IsKeyboardFocusablePropertyId);
  EXPECT_EQ(value.boolVal, VARIANT_FALSE);
  EnableWindow(window_, TRUE);
  // What the box does not say, the window's host provider says.
  value = property(UIA_BoundingRectanglePropertyId);
  EXPECT_EQ(value.vt, VT_EMPTY);

  for (const PATTERNID pattern : {UIA_TextPatternId, UIA_ValuePatternId}) {
    Ref<IUnknown> provider;
    ASSERT_HRESULT_SUCCEEDED(element_->GetPatternProvider(pattern, &provider));
    EXPECT_TRUE(provider) << pattern;
  }
  Ref<IUnknown> none;
  ASSERT_HRESULT_SUCCEEDED(element_->GetPatternProvider(UIA_InvokePatternId, &none));
  EXPECT_FALSE(none);

  // The window's own provider, from UI Automation, where it has one.
  if (GetProcAddress(LoadLibraryW(L"uiautomationcore.dll"), "UiaHostProviderFromHwnd") != nullptr) {
    Ref<IRawElementProviderSimple> host;
    ASSERT_HRESULT_SUCCEEDED(element_->get_HostRawElementProvider(&host));
    EXPECT_TRUE(host);
  }
}

TEST_F(BoxUiaTest, AForgottenBoxAnswersNotAvailable) {
  Ref<ITextRangeProvider> range;
  range.p = RangeOf(0, 5);
  ForgetUiaSource(window_);
  BSTR text = nullptr;
  EXPECT_EQ(range->GetText(-1, &text), kElementNotAvailable);
  EXPECT_EQ(text, nullptr);
  VARIANT value;
  EXPECT_EQ(element_->GetPropertyValue(UIA_NamePropertyId, &value), kElementNotAvailable);
  EXPECT_EQ(value_->get_Value(&text), kElementNotAvailable);
  Ref<ITextRangeProvider> document;
  EXPECT_EQ(text_->get_DocumentRange(&document), kElementNotAvailable);
  // A later request gets a new element over the box.
  IRawElementProviderSimple* again = UiaBoxProviderOf(window_, box_.get());
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, element_);
  again->Release();
}

TEST_F(BoxUiaTest, OnlyUiAutomationsRequestIsAnswered) {
  g_box = box_.get();
  EXPECT_FALSE(AnswerUiaObject(window_, 0, static_cast<LPARAM>(OBJID_CLIENT), box_.get()).has_value());
  // The object id as a 32-bit value, or widened with its sign.
  EXPECT_TRUE(
      AnswerUiaObject(window_, 0, static_cast<LPARAM>(static_cast<DWORD>(kRootObjectId)), box_.get()).has_value());
  EXPECT_TRUE(AnswerUiaObject(window_, 0, static_cast<LPARAM>(kRootObjectId), box_.get()).has_value());
  // The events go nowhere without a listening client, and cost nothing.
  RaiseUiaTextChanged(window_);
  RaiseUiaSelectionChanged(window_);
  g_box = nullptr;
}

// --- Through UI Automation's client -------------------------------------------------

// UI Automation's own client functions, from the window's handle: they send
// WM_GETOBJECT, take the provider the window answers with, and ask it.
// Wine 8 goes this far: its UiaGetPatternProvider is not implemented (it
// ends the caller) and it registers no CUIAutomation class, so the patterns
// are read directly above; Windows goes the whole way.
TEST(BoxUiaClientTest, UiAutomationReadsTheBoxFromItsWindow) {
  const quorbel::testing::UiaNodeCalls calls = quorbel::testing::FindUiaNodeCalls();
  ASSERT_NE(calls.module, nullptr);
  if (!calls.Available()) GTEST_SKIP() << "this uiautomationcore.dll has no node functions";
  const auto node_from_handle = calls.node_from_handle;
  const auto get_property = calls.get_property;
  const auto node_release = calls.node_release;

  const HWND window = NewBoxWindow();
  ASSERT_NE(window, nullptr);
  FakeBox box(window, kText, kLines);
  g_box = &box;
  HANDLE node = nullptr;
  ASSERT_HRESULT_SUCCEEDED(node_from_handle(window, &node));
  ASSERT_NE(node, nullptr);
  VARIANT value;
  VariantInit(&value);
  ASSERT_HRESULT_SUCCEEDED(get_property(node, UIA_ControlTypePropertyId, &value));
  EXPECT_EQ(value.vt, VT_I4);
  EXPECT_EQ(value.lVal, kEditControlTypeId);
  VariantInit(&value);
  ASSERT_HRESULT_SUCCEEDED(get_property(node, UIA_NamePropertyId, &value));
  ASSERT_EQ(value.vt, VT_BSTR);
  EXPECT_EQ(TakeString(value.bstrVal), L"TEXT");
  VariantInit(&value);
  box.focused_ = true;
  ASSERT_HRESULT_SUCCEEDED(get_property(node, UIA_HasKeyboardFocusPropertyId, &value));
  EXPECT_EQ(value.vt, VT_BOOL);
  EXPECT_EQ(value.boolVal, VARIANT_TRUE);

  // The window goes: what the client holds no longer reaches the box.
  DestroyWindow(window);
  g_box = nullptr;
  VariantInit(&value);
  EXPECT_TRUE(FAILED(get_property(node, UIA_NamePropertyId, &value)) || value.vt != VT_BSTR);
  VariantClear(&value);
  node_release(node);
}

}  // namespace
}  // namespace quorbel::win32

int main(int argc, char** argv) {
  OleInitialize(nullptr);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  OleUninitialize();
  return result;
}
