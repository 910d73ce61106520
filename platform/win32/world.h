// Everything the Windows layer keeps from one call to the next, in one
// struct: the main window and its controls, the edit boxes, the skin and the
// program's folder.  Each file of the layer reaches it through TheWorld(),
// and only for its own part; the rest of the program and the tests ask the
// functions of window.h, edit_box.h and skin.h.
//
// Not here, because they never change once known: the process heap
// (process_heap.cpp, whose blocks are also released by objects that may
// outlive this struct when the program ends), the per-monitor calls found in
// user32 (dpi.cpp) and the registered message that flushes a box
// (box_view.cpp).
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "conversion/text.h"
#include "platform/seam_types.h"
#include "platform/win32/dpi.h"
#include "platform/win32/edit_box.h"
#include "platform/win32/skin.h"

namespace quorbel::win32 {

// A control the skin has taken over, with the window procedure it had.
struct SkinnedControl {
  HWND window;
  WNDPROC original;
  SkinnedKind kind;
};

struct World {
  // The main window and its controls (window.cpp).  Null before the window
  // is created and after it is destroyed.
  HWND main = nullptr;
  std::array<HWND, kUnitCount> controls{};  // by unit; Unit::window's is null
  // The control that had the focus when the window was last deactivated.
  HWND last_focus = nullptr;
  // The window's own font (WM_SETFONT), which a plain window class does not
  // keep.
  HFONT window_font = nullptr;
  // The font the window and its controls show, made for the window's DPI.
  ProgramFont font;
  // The frames' own window procedure, behind FrameProcedure.
  WNDPROC frame_procedure = nullptr;
  // The program icon by its side in pixels, each kept for the life of the
  // program, as a shared icon would be.
  std::vector<std::pair<int, HICON>> icons;

  // The edit boxes' views, each until its window is destroyed (edit_box.cpp).
  std::vector<std::unique_ptr<BoxView>> boxes;

  // The skin (skin.cpp): the controls it has taken over, the hook that takes
  // over those created while it is on, and its colour scheme.
  std::vector<SkinnedControl> skinned;
  HHOOK skin_hook = nullptr;
  int skin_scheme = 1;

  // The folder ProgramFolder last gave, as the program's bytes and as
  // Windows spells it, so that a folder whose name has characters outside
  // code page 936 is still found again (platform_win32.cpp).
  Text program_folder;
  std::wstring program_folder_wide;
};

// The layer's one World, made on first use.
inline World& TheWorld() {
  static World world;
  return world;
}

}  // namespace quorbel::win32
