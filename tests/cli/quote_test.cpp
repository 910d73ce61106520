// File names as messages show them: typed back into a POSIX shell, each
// quoted name gives the name again (the rows say how it reads there).
#include "cli/quote.h"

#include <gtest/gtest.h>

#include <string>

namespace quorbel::cli {
namespace {

TEST(QuoteNameTest, AsAShellReadsItBack) {
  struct Case {
    const char* name;
    std::string file_name;
    std::string quoted;
  } cases[] = {
      {"nothing to quote", "notes.txt", "notes.txt"},
      {"a path", "/tmp/a-b_c,d+e@f%g:h", "/tmp/a-b_c,d+e@f%g:h"},
      {"UTF-8 is printable", "中文 笔记.txt", "'中文 笔记.txt'"},
      {"Chinese alone", "中文.txt", "中文.txt"},
      {"the empty name", "", "''"},
      {"a space", "my notes", "'my notes'"},
      {"characters a shell expands", "a*b$c", "'a*b$c'"},
      {"a tilde or hash only at the start", "~x#y", "'~x#y'"},
      {"a tilde later is itself", "x~y#z", "x~y#z"},
      {"a single quote: double quotes", "it's", "\"it's\""},
      {"a single quote and a dollar", "it's $5", "'it'$'\\'''s $5'"},
      {"an escape sequence", "a\033[2J", "'a'$'\\033''[2J'"},
      {"a line feed", "a\nb", "'a'$'\\n''b'"},
      {"a tab at the end", "a\t", "'a'$'\\t'"},
      {"a control character first", "\001x", "$'\\001''x'"},
      {"DEL", "\177", "$'\\177'"},
      {"a byte that is no UTF-8", "a\xFF", "'a'$'\\377'"},
      {"a C1 control character", "a\xC2\x9B" "2J", "'a'$'\\302\\233''2J'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QuoteName(c.file_name), c.quoted);
  }
}

}  // namespace
}  // namespace quorbel::cli
