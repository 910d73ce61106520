// UI Automation on the real main window's boxes: the provider each box
// hands out for WM_GETOBJECT, read in this process (Wine 8's client reads
// properties, not patterns), against what the box holds and shows.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>

#include "platform/win32/box_uia.h"
#include "platform/win32/edit_box.h"
#include "platform/win32/uia_client.h"
#include "platform/win32/window_fixture.h"
#include "shell/box_ops.h"

namespace quorbel {
namespace {

using namespace win32::uia;
using testing::Pump;
using testing::Ref;
using testing::TakeString;
using testing::TextOf;
using testing::Str;

class BoxViewUiaTest : public testing::WindowTest {
 protected:
  static HWND Box(Unit unit = Unit::编辑框1) { return Control(unit); }
  static win32::BoxView& View(Unit unit = Unit::编辑框1) { return *win32::FindEditBox(Box(unit)); }
  static void Show(const std::string& bytes) {
    SetBoxText(Unit::编辑框1, bytes);
    Pump();
  }

  // The provider as a client reaches it: the box's answer to UI
  // Automation's WM_GETOBJECT, then the element that answer was made of
  // (with no view of the test's: one the box did not make has none).
  static IRawElementProviderSimple* Element(Unit unit = Unit::编辑框1) {
    const LRESULT answer = SendMessageW(Box(unit), WM_GETOBJECT, 0, static_cast<LPARAM>(kRootObjectId));
    EXPECT_NE(answer, 0) << "the box answers UI Automation's request";
    return win32::UiaBoxProviderOf(Box(unit), nullptr);
  }
  static ITextProvider* TextPattern(IRawElementProviderSimple* element) {
    IUnknown* pattern = nullptr;
    EXPECT_HRESULT_SUCCEEDED(element->GetPatternProvider(UIA_TextPatternId, &pattern));
    ITextProvider* text = nullptr;
    if (pattern != nullptr) {
      pattern->QueryInterface(kTextProviderId, reinterpret_cast<void**>(&text));
      pattern->Release();
    }
    return text;
  }
  static ITextRangeProvider* SelectionRange(ITextProvider* text) {
    SAFEARRAY* ranges = nullptr;
    EXPECT_HRESULT_SUCCEEDED(text->GetSelection(&ranges));
    return testing::TakeSingleRange(ranges);
  }
  // A range's endpoints in the view's positions, from the document's start.
  static std::pair<int, int> Place(ITextProvider* text, ITextRangeProvider* range) {
    return testing::PlaceOf(text, range);
  }
};

TEST_F(BoxViewUiaTest, TheDocumentIsTheBoxsTextWithCrLf) {
  Show("ab\r\n\xD6\xD0" "c\r\n\r\nd");
  Ref<IRawElementProviderSimple> element;
  element.p = Element();
  ASSERT_NE(element.p, nullptr);
  Ref<ITextProvider> text;
  text.p = TextPattern(element.p);
  ASSERT_NE(text.p, nullptr);
  Ref<ITextRangeProvider> document;
  ASSERT_HRESULT_SUCCEEDED(text->get_DocumentRange(&document));
  EXPECT_EQ(TextOf(document.p), L"ab\r\n中c\r\n\r\nd");
  EXPECT_EQ(TextOf(document.p), testing::WindowText(Box()));
  // A change of the program's reaches what the client holds.
  AppendBoxText(Unit::编辑框1, "\xCE\xC4");
  Pump();
  Ref<ITextRangeProvider> again;
  ASSERT_HRESULT_SUCCEEDED(text->get_DocumentRange(&again));
  EXPECT_EQ(TextOf(again.p), L"ab\r\n中c\r\n\r\nd文");
}

TEST_F(BoxViewUiaTest, TheSelectionFollowsTheCaretAfterKeys) {
  Show("ab cd\r\nef");
  SetFocus(Box());
  SendMessageW(Box(), EM_SETSEL, 0, 0);
  Pump();
  Ref<IRawElementProviderSimple> element;
  element.p = Element();
  Ref<ITextProvider> text;
  text.p = TextPattern(element.p);
  ASSERT_NE(text.p, nullptr);
  struct Case {
    const char* name;
    WORD key;
    bool shift, ctrl;
    std::pair<int, int> place;  // in the view's positions, a line break one
  } const cases[] = {
      {"Right", VK_RIGHT, false, false, {1, 1}},
      {"Ctrl+Right", VK_RIGHT, false, true, {3, 3}},
      {"Shift+End", VK_END, true, false, {3, 5}},
      {"Down, over the line break", VK_DOWN, false, false, {8, 8}},
      {"Ctrl+Shift+Home", VK_HOME, true, true, {0, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::PressKey(c.key, c.shift, c.ctrl);
    Ref<ITextRangeProvider> range;
    range.p = SelectionRange(text.p);
    ASSERT_NE(range.p, nullptr);
    EXPECT_EQ(Place(text.p, range.p), c.place);
    const win32::BoxView::Selection shown = View().CurrentSelection();
    EXPECT_EQ(Place(text.p, range.p), std::make_pair(shown.Start(), shown.End()));
  }
  // And the client's Select moves the box's selection, as the user would.
  Ref<ITextRangeProvider> document;
  ASSERT_HRESULT_SUCCEEDED(text->get_DocumentRange(&document));
  ASSERT_HRESULT_SUCCEEDED(document->Select());
  DWORD start = 0, end = 0;
  SendMessageW(Box(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(DWORD{0}, DWORD{9})) << "EDIT's units";
}

// A line is the view's, cut at the box's edge: the range of a cut line is
// that line alone, and the cut reaches neither the document's text nor the
// bytes.
TEST_F(BoxViewUiaTest, ALineRangeIsTheLineTheViewCut) {
  const std::string run(300, 'x');
  Show(run + "\r\nyz");
  const box::BoxLines::Line first = View().LineAt(0);
  ASSERT_GT(first.end, 0);
  ASSERT_LT(first.end, 300) << "the run is cut";
  const box::BoxLines::Line second = View().LineAt(first.end);
  SetFocus(Box());
  View().SetSelection(first.end + 2, first.end + 2);
  Pump();
  Ref<IRawElementProviderSimple> element;
  element.p = Element();
  Ref<ITextProvider> text;
  text.p = TextPattern(element.p);
  ASSERT_NE(text.p, nullptr);
  Ref<ITextRangeProvider> line;
  line.p = SelectionRange(text.p);
  ASSERT_NE(line.p, nullptr);
  ASSERT_HRESULT_SUCCEEDED(line->ExpandToEnclosingUnit(TextUnit_Line));
  EXPECT_EQ(Place(text.p, line.p), std::make_pair(second.start, second.end + (second.end == 300 ? 1 : 0)));
  const std::wstring line_text = TextOf(line.p);
  EXPECT_EQ(line_text.find(L'\r') == std::wstring::npos, second.end < 300) << "a cut line has no break";
  EXPECT_EQ(line_text.substr(0, static_cast<std::size_t>(second.end - second.start)),
            std::wstring(static_cast<std::size_t>(second.end - second.start), L'x'));
  // The first line, moved to from there, is the other part of the run.
  int moved = 0;
  ASSERT_HRESULT_SUCCEEDED(line->Move(TextUnit_Line, -1, &moved));
  EXPECT_EQ(moved, -1);
  EXPECT_EQ(TextOf(line.p), std::wstring(static_cast<std::size_t>(first.end), L'x'));
  Ref<ITextRangeProvider> document;
  ASSERT_HRESULT_SUCCEEDED(text->get_DocumentRange(&document));
  EXPECT_EQ(TextOf(document.p), std::wstring(300, L'x') + L"\r\nyz");
  EXPECT_EQ(Str(ReadBoxText(Unit::编辑框1)), run + "\r\nyz");
}

TEST_F(BoxViewUiaTest, EachBoxIsAnEditNamedByItsFrame) {
  for (const Unit unit : {Unit::编辑框1, Unit::编辑框2}) {
    SCOPED_TRACE(static_cast<int>(unit));
    Ref<IRawElementProviderSimple> element;
    element.p = Element(unit);
    ASSERT_NE(element.p, nullptr);
    VARIANT value;
    VariantInit(&value);
    ASSERT_HRESULT_SUCCEEDED(element->GetPropertyValue(UIA_NamePropertyId, &value));
    ASSERT_EQ(value.vt, VT_BSTR);
    EXPECT_EQ(TakeString(value.bstrVal), testing::WindowText(GetParent(Box(unit))));
    VariantInit(&value);
    ASSERT_HRESULT_SUCCEEDED(element->GetPropertyValue(UIA_ControlTypePropertyId, &value));
    EXPECT_EQ(value.lVal, kEditControlTypeId);
  }
  Ref<IRawElementProviderSimple> text_box;
  text_box.p = Element(Unit::编辑框1);
  VARIANT name;
  VariantInit(&name);
  ASSERT_HRESULT_SUCCEEDED(text_box->GetPropertyValue(UIA_NamePropertyId, &name));
  EXPECT_EQ(TakeString(name.bstrVal), L"TEXT");
}

// UI Automation's own client, from the box's window handle, as a screen
// reader starts: it sends WM_GETOBJECT and reads the answer's properties.
TEST_F(BoxViewUiaTest, UiAutomationsClientReadsTheBoxsName) {
  const quorbel::testing::UiaNodeCalls calls = quorbel::testing::FindUiaNodeCalls();
  ASSERT_NE(calls.module, nullptr);
  if (!calls.Available()) GTEST_SKIP() << "this uiautomationcore.dll has no node functions";
  const auto node_from_handle = calls.node_from_handle;
  const auto get_property = calls.get_property;
  const auto node_release = calls.node_release;
  HANDLE node = nullptr;
  ASSERT_HRESULT_SUCCEEDED(node_from_handle(Box(Unit::编辑框2), &node));
  ASSERT_NE(node, nullptr);
  VARIANT value;
  VariantInit(&value);
  ASSERT_HRESULT_SUCCEEDED(get_property(node, UIA_NamePropertyId, &value));
  ASSERT_EQ(value.vt, VT_BSTR);
  EXPECT_EQ(TakeString(value.bstrVal), L"Hex");
  VariantInit(&value);
  ASSERT_HRESULT_SUCCEEDED(get_property(node, UIA_ControlTypePropertyId, &value));
  EXPECT_EQ(value.lVal, kEditControlTypeId);
  node_release(node);
}

// A client's new value is the user's edit: repaired as typing is (a
// character outside the code page "?"), one step of the undo history, and
// refused by a read-only box.
TEST_F(BoxViewUiaTest, AValueSetIsTheUsersEdit) {
  Show("old");
  Ref<IRawElementProviderSimple> element;
  element.p = Element();
  IUnknown* pattern = nullptr;
  ASSERT_HRESULT_SUCCEEDED(element->GetPatternProvider(UIA_ValuePatternId, &pattern));
  ASSERT_NE(pattern, nullptr);
  Ref<IValueProvider> value;
  pattern->QueryInterface(kValueProviderId, reinterpret_cast<void**>(&value));
  pattern->Release();
  ASSERT_NE(value.p, nullptr);
  ASSERT_HRESULT_SUCCEEDED(value->SetValue(L"中\r\nx\u0E01"));
  EXPECT_EQ(Str(ReadBoxText(Unit::编辑框1)), "\xD6\xD0\r\nx?");
  BSTR read = nullptr;
  ASSERT_HRESULT_SUCCEEDED(value->get_Value(&read));
  EXPECT_EQ(TakeString(read), L"中\r\nx?");
  SendMessageW(Box(), EM_UNDO, 0, 0);
  EXPECT_EQ(Str(ReadBoxText(Unit::编辑框1)), "old");
  SendMessageW(Box(), EM_SETREADONLY, TRUE, 0);
  EXPECT_EQ(value->SetValue(L"new"), E_ACCESSDENIED);
  SendMessageW(Box(), EM_SETREADONLY, FALSE, 0);
  EXPECT_EQ(Str(ReadBoxText(Unit::编辑框1)), "old");
}

}  // namespace
}  // namespace quorbel
