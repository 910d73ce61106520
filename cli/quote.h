// File names in messages, quoted as coreutils quotes them, so that a name
// holding a control character cannot act on the user's terminal, and a name
// holding a space or a quote can be copied back into a shell.
#pragma once

#include <string>
#include <string_view>

namespace quorbel::cli {

// `name` as it can be typed to a POSIX shell: as it is when nothing in it
// needs quoting; in single quotes when it holds a space, a quote or a
// character the shell treats specially (in double quotes when a single
// quote is the only such character); control characters and bytes that are
// no UTF-8 in the shell's $'…' form, in octal or by their letter; the empty
// name as ''.
//   "notes.txt" -> notes.txt        "my notes" -> 'my notes'
//   "it's" -> "it's"                "" -> ''
//   "a\033[2J" -> 'a'$'\033''[2J'   "a\nb" -> 'a'$'\n''b'
std::string QuoteName(std::string_view name);

}  // namespace quorbel::cli
