// What the UI Automation tests share: a COM pointer that releases itself, a
// BSTR taken into a string, and UI Automation's own client functions on a
// window's node, looked up in uiautomationcore.dll as a screen reader's
// process finds them.
#pragma once

#include <gtest/gtest.h>
#include <oleauto.h>
#include <windows.h>

#include <string>
#include <utility>

#include "platform/win32/box_uia.h"
#include "platform/win32/system_call.h"

namespace quorbel::testing {

using win32::uia::ITextProvider;
using win32::uia::ITextRangeProvider;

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

// The one range of a selection as the Text pattern hands it out (the array
// is destroyed), or null.
inline ITextRangeProvider* TakeSingleRange(SAFEARRAY* ranges) {
  if (ranges == nullptr) return nullptr;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(ranges, 1, &lower);
  SafeArrayGetUBound(ranges, 1, &upper);
  EXPECT_EQ(upper - lower + 1, 1) << "one range";
  IUnknown* unknown = nullptr;
  SafeArrayGetElement(ranges, &lower, &unknown);
  SafeArrayDestroy(ranges);
  ITextRangeProvider* range = nullptr;
  if (unknown != nullptr) {
    unknown->QueryInterface(win32::uia::kTextRangeProviderId, reinterpret_cast<void**>(&range));
    unknown->Release();
  }
  return range;
}

// Where a range's endpoints are, measured against the start of `text`'s
// document.
inline std::pair<int, int> PlaceOf(ITextProvider* text, ITextRangeProvider* range) {
  Ref<ITextRangeProvider> document;
  EXPECT_HRESULT_SUCCEEDED(text->get_DocumentRange(&document));
  int start = -1, end = -1;
  EXPECT_HRESULT_SUCCEEDED(
      range->CompareEndpoints(win32::uia::TextPatternRangeEndpoint_Start, document.p, win32::uia::TextPatternRangeEndpoint_Start, &start));
  EXPECT_HRESULT_SUCCEEDED(
      range->CompareEndpoints(win32::uia::TextPatternRangeEndpoint_End, document.p, win32::uia::TextPatternRangeEndpoint_Start, &end));
  return {start, end};
}

// A range's text, at most `max_length` units (-1: all).
inline std::wstring TextOf(ITextRangeProvider* range, int max_length = -1) {
  BSTR text = nullptr;
  EXPECT_HRESULT_SUCCEEDED(range->GetText(max_length, &text));
  return TakeString(text);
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
