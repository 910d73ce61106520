// The program's own texts (code page 936 bytes) for the W functions of
// Windows, and texts from them back, through conversion/cp936: the same on
// every Windows, whatever its ANSI code page.
#pragma once

#include <string>
#include <string_view>

#include "conversion/text.h"

namespace quorbel::win32 {

// A text as Windows shows it: the characters of code page 936, with CR and LF
// kept as they are; a byte that begins no character becomes its stand-in
// (cp936::kByteStandInBase + the byte).  The text ends at its first zero
// byte.  ToWide("\xD6\xD0 a\r\n") -> L"中 a\r\n".
std::wstring ToWide(TextView text);

// A text from Windows in code page 936 (cp936::ViewToBytes): a character
// the code page cannot hold becomes "?", a line break CR LF.
// FromWide(L"C:\\中") -> "C:\\\xD6\xD0".
Text FromWide(std::wstring_view text);

}  // namespace quorbel::win32
