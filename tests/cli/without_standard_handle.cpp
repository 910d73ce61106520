// Runs a program as Windows starts one whose parent gave it no handle for
// one standard stream (a service, a program started detached, a parent
// that closed its own): the other two are this process's, and the exit
// code is the program's.  What a shell's "<&-" is on Linux; Wine gives a
// program started from the shell with a closed descriptor a handle of its
// own instead, so the Wine test of quorbel-hex.exe starts it through this.
//
// Usage: without_standard_handle.exe in|out|err PROGRAM [ARGUMENTS...]
// The arguments are passed in double quotes, for names with spaces; none
// may hold a double quote.
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fwprintf(stderr, L"usage: without_standard_handle in|out|err PROGRAM [ARGUMENTS...]\n");
    return 125;
  }
  const std::wstring which = argv[1];
  if (which != L"in" && which != L"out" && which != L"err") {
    std::fwprintf(stderr, L"without_standard_handle: no stream '%ls'\n", argv[1]);
    return 125;
  }
  std::wstring command_line;
  for (int i = 2; i < argc; ++i) {
    if (i > 2) command_line += L' ';
    command_line += L'"';
    command_line += argv[i];
    command_line += L'"';
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = which == L"in" ? nullptr : GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = which == L"out" ? nullptr : GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = which == L"err" ? nullptr : GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, /*inherit handles=*/TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    std::fwprintf(stderr, L"without_standard_handle: cannot start %ls (error %lu)\n", argv[2], GetLastError());
    return 126;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 127;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}
