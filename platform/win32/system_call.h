// A function of a Windows DLL that not every Windows (or Wine) has, looked
// up at run time instead of linked, so that the program still starts where
// it is missing.
#pragma once

#include <windows.h>

namespace quorbel::win32 {

// Sets `*function` to `name` of `module`, or to null where either is
// missing.  Through a function pointer of no type, as GetProcAddress's
// callers must.
template <class Function>
void FindSystemCall(HMODULE module, const char* name, Function* function) {
  const FARPROC found = module != nullptr ? GetProcAddress(module, name) : nullptr;
  *function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

}  // namespace quorbel::win32
