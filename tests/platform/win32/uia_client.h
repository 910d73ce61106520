// What the UI Automation tests share: a COM pointer that releases itself, a
// BSTR taken into a string, and UI Automation's own client functions on a
// window's node, looked up in uiautomationcore.dll as a screen reader's
// process finds them.
#pragma once

#include <oleauto.h>
#include <windows.h>

#include <string>

#include "platform/win32/box_uia.h"
#include "platform/win32/system_call.h"

namespace quorbel::testing {

// Released when it goes out of scope.
template <class Interface>
struct Ref {
  Interface* p = nullptr;
  Ref() = default;
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  ~Ref() {
    if (p != nullptr) p->Release();
  }
  Interface** operator&() { return &p; }
  Interface* operator->() const { return p; }
  explicit operator bool() const { return p != nullptr; }
};

// The text of `text`, which is freed.
inline std::wstring TakeString(BSTR text) {
  std::wstring taken(text != nullptr ? text : L"", text != nullptr ? SysStringLen(text) : 0);
  SysFreeString(text);
  return taken;
}

// UiaNodeFromHandle, UiaGetPropertyValue and UiaNodeRelease, or nulls where
// this uiautomationcore.dll lacks them (Available()).
struct UiaNodeCalls {
  HMODULE module = nullptr;  // uiautomationcore.dll, null where it is missing
  HRESULT(WINAPI* node_from_handle)(HWND, HANDLE*) = nullptr;
  HRESULT(WINAPI* get_property)(HANDLE, PROPERTYID, VARIANT*) = nullptr;
  BOOL(WINAPI* node_release)(HANDLE) = nullptr;

  bool Available() const { return node_from_handle != nullptr && get_property != nullptr && node_release != nullptr; }
};

inline UiaNodeCalls FindUiaNodeCalls() {
  UiaNodeCalls calls;
  calls.module = LoadLibraryW(L"uiautomationcore.dll");
  win32::FindSystemCall(calls.module, "UiaNodeFromHandle", &calls.node_from_handle);
  win32::FindSystemCall(calls.module, "UiaGetPropertyValue", &calls.get_property);
  win32::FindSystemCall(calls.module, "UiaNodeRelease", &calls.node_release);
  return calls;
}

}  // namespace quorbel::testing
