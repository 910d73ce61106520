#include "platform/win32/edit_box.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/win32/world.h"

namespace quorbel::win32 {
namespace {

LRESULT CALLBACK BoxProcedure(HWND window, UINT message, WPARAM w_param, LPARAM l_param) {
  std::vector<std::unique_ptr<BoxView>>& boxes = TheWorld().boxes;
  if (message == WM_NCCREATE) {
    // Notifications go to the window that was the parent at creation, as
    // an edit control's do.
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(l_param);
    boxes.push_back(std::make_unique<BoxView>(window, create->hwndParent));
    return DefWindowProcW(window, message, w_param, l_param);
  }
  BoxView* box = FindEditBox(window);
  if (box == nullptr) return DefWindowProcW(window, message, w_param, l_param);
  if (message == WM_NCDESTROY) {
    boxes.erase(std::find_if(boxes.begin(), boxes.end(), [box](const auto& b) { return b.get() == box; }));
    return DefWindowProcW(window, message, w_param, l_param);
  }
  return box->Handle(message, w_param, l_param);
}

}  // namespace

bool RegisterBoxClass() {
  WNDCLASSEXW box_class = {};
  box_class.cbSize = sizeof box_class;
  // Double clicks for words; no redraw on a new size, the view paints what
  // it shows.
  box_class.style = CS_DBLCLKS;
  box_class.lpfnWndProc = &BoxProcedure;
  box_class.hInstance = GetModuleHandleW(nullptr);
  box_class.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
  box_class.hbrBackground = nullptr;
  box_class.lpszClassName = kBoxClass;
  return RegisterClassExW(&box_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

BoxView* FindEditBox(HWND window) {
  if (window == nullptr) return nullptr;
  for (const auto& box : TheWorld().boxes) {
    if (box->Window() == window) return box.get();
  }
  return nullptr;
}

void FlushEditBoxes() {
  for (const auto& box : TheWorld().boxes) box->Flush();
}

void SetMaxLineBytesForTesting(std::size_t bytes) { box::SetMaxLineBytesForTesting(bytes); }

}  // namespace quorbel::win32
