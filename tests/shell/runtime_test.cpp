// Start-up rules that need no window.
#include "shell/runtime.h"

#include <gtest/gtest.h>

#include <string>

namespace quorbel {
namespace {

TEST(FolderOfProgramPathTest, CutsAtTheLastBackslashOutsideCharacters) {
  struct Case {
    const char* name;
    std::string path;
    std::string folder;
  } cases[] = {
      {"ordinary path", "C:\\q\\quorbel.exe", "C:\\q"},
      {"drive root", "C:\\quorbel.exe", "C:"},
      {"no backslash", "quorbel.exe", ""},
      {"leading backslash only", "\\quorbel.exe", ""},
      {"empty", "", ""},
      // 0x81 0x5C is one character whose second byte is a backslash.
      {"second byte 5C is no separator", "C:\\\x81\x5C.exe", "C:"},
      {"folder name ending in 5C character", "C:\\\x81\x5C\\q.exe", "C:\\\x81\x5C"},
      {"Chinese folder", "D:\\\xD6\xD0\xCE\xC4\\quorbel.exe", "D:\\\xD6\xD0\xCE\xC4"},
      // A high byte at the very end stands alone.
      {"high byte last", "C:\\a\\\x81", "C:\\a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::string(FolderOfProgramPath(c.path)), c.folder);
  }
}

}  // namespace
}  // namespace quorbel
