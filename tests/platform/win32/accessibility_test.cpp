// What a screen reader reads of the window through Microsoft Active
// Accessibility: each control's name and role, as AccessibleObjectFromWindow
// gives them.
#include <gtest/gtest.h>
#include <windows.h>

#include <oleacc.h>

#include <string>

#include "platform/win32/window_fixture.h"

namespace quorbel::testing {
namespace {

// Asks the system for the accessible object behind a window handle and checks the name, role and
// value it gives. Accessible does the COM work and hands back a plain Read with its strings in
// UTF-8, so the tests have no interface or string to free. A field that the object does not answer
// keeps its default.
struct Read {
  HRESULT found = E_FAIL;
  std::string name;
  // No role is negative, so -1 stands for a role that was not given.
  long role = -1;
  std::string value;
};

Read Accessible(HWND window, LONG object) {
  Read read;
  IAccessible* accessible = nullptr;
  read.found = AccessibleObjectFromWindow(window, static_cast<DWORD>(object), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&accessible));
  if (FAILED(read.found) || accessible == nullptr) return read;
  VARIANT self;
  VariantInit(&self);
  // CHILDID_SELF asks about the object itself and not about one of its children.
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR text = nullptr;
  // S_OK is tested by name because S_FALSE is a success code too, though it brings no string.
  if (accessible->get_accName(self, &text) == S_OK && text != nullptr) {
    read.name = Utf8(std::wstring(text, SysStringLen(text)));
    SysFreeString(text);
  }
  // The name's string may have been freed above, so the old pointer must not be taken for a value.
  text = nullptr;
  if (accessible->get_accValue(self, &text) == S_OK && text != nullptr) {
    read.value = Utf8(std::wstring(text, SysStringLen(text)));
    SysFreeString(text);
  }
  VARIANT role;
  VariantInit(&role);
  if (accessible->get_accRole(self, &role) == S_OK && role.vt == VT_I4) read.role = role.lVal;
  accessible->Release();
  return read;
}

// Wine's own accessibility library gives a button's client the role of a
// plain client area, where Windows gives a push button's.
bool UnderWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

class AccessibilityTest : public WindowTest {};

TEST_F(AccessibilityTest, TheBoxesAreEditableTextNamedByTheirFrames) {
  // The first two bytes make up the one character 中, which Read gives back in UTF-8.
  SetBoxText(Unit::编辑框1, "\xD6\xD0 a");
  Pump();
  struct Case {
    Unit unit;
    std::string name;
    std::string value;
  } cases[] = {
      {Unit::编辑框1, "TEXT", "中 a"},
      {Unit::编辑框2, "Hex", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Read read = Accessible(Control(c.unit), OBJID_CLIENT);
    ASSERT_EQ(read.found, S_OK);
    EXPECT_EQ(read.name, c.name);
    EXPECT_EQ(read.role, ROLE_SYSTEM_TEXT);
    // For the empty Hex box this holds whether the object gives an empty string or no value at
    // all.
    EXPECT_EQ(read.value, c.value);
  }
}

TEST_F(AccessibilityTest, TheButtonsAreNamedByTheirCaptions) {
  struct Case {
    Unit unit;
    std::string name;
  } cases[] = {
      {Unit::按钮1, "转换"},
      {Unit::按钮2, "反转"},
      {Unit::按钮3, "官网"},
      {Unit::按钮4, "退出"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Read read = Accessible(Control(c.unit), OBJID_CLIENT);
    ASSERT_EQ(read.found, S_OK);
    EXPECT_EQ(read.name, c.name);
    EXPECT_EQ(read.role, UnderWine() ? ROLE_SYSTEM_CLIENT : ROLE_SYSTEM_PUSHBUTTON);
  }
}

TEST_F(AccessibilityTest, TheWindowIsNamedByItsTitle) {
  const Read client = Accessible(Window(), OBJID_CLIENT);
  ASSERT_EQ(client.found, S_OK);
  EXPECT_EQ(client.name, "Quorbel V1.0 - Falnor");
  EXPECT_EQ(client.role, ROLE_SYSTEM_CLIENT);
  // Wine's window object answers neither name nor role (E_NOTIMPL).
  if (!UnderWine()) {
    const Read window = Accessible(Window(), OBJID_WINDOW);
    EXPECT_EQ(window.name, "Quorbel V1.0 - Falnor");
    EXPECT_EQ(window.role, ROLE_SYSTEM_WINDOW);
  }
}

}  // namespace
}  // namespace quorbel::testing
