#include "cli/quote.h"

#include <cstdint>

namespace quorbel::cli {
namespace {

// Characters that a POSIX shell reads as more than themselves; '#' and '~'
// only at the start of a word.
bool IsShellSpecial(char c, bool first) {
  switch (c) {
    case ' ': case '!': case '"': case '$': case '&': case '\'': case '(': case ')': case '*': case ';':
    case '<': case '=': case '>': case '?': case '[': case '\\': case ']': case '^': case '`': case '{':
    case '|': case '}':
      return true;
    case '#': case '~':
      return first;
    default:
      return false;
  }
}

// The length of the printable UTF-8 character at `at`, or 0 when the bytes
// there are a control character (C0, DEL, C1) or no UTF-8.
std::size_t PrintableAt(std::string_view s, std::size_t at) {
  const auto b = static_cast<std::uint8_t>(s[at]);
  if (b < 0x80) return b >= 0x20 && b != 0x7F ? 1 : 0;
  const std::size_t size = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
  if (size == 0 || at + size > s.size()) return 0;
  char32_t ch = b & (0x7F >> size);
  for (std::size_t i = 1; i < size; ++i) {
    const auto next = static_cast<std::uint8_t>(s[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    ch = ch << 6 | (next & 0x3F);
  }
  const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (ch < smallest[size] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF) || ch < 0xA0) return 0;
  return size;
}

void AppendEscaped(std::uint8_t b, std::string* out) {
  switch (b) {
    case '\a': *out += "\\a"; return;
    case '\b': *out += "\\b"; return;
    case '\f': *out += "\\f"; return;
    case '\n': *out += "\\n"; return;
    case '\r': *out += "\\r"; return;
    case '\t': *out += "\\t"; return;
    case '\v': *out += "\\v"; return;
    default: break;
  }
  *out += '\\';
  *out += static_cast<char>('0' + (b >> 6));
  *out += static_cast<char>('0' + (b >> 3 & 7));
  *out += static_cast<char>('0' + (b & 7));
}

}  // namespace

std::string QuoteName(std::string_view name) {
  if (name.empty()) return "''";
  bool special = false, single_quote = false, control = false, double_quote_special = false;
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t size = PrintableAt(name, i);
    if (size == 0) {
      control = true;
      ++i;
      continue;
    }
    const char c = name[i];
    special = special || (size == 1 && IsShellSpecial(c, i == 0));
    single_quote = single_quote || c == '\'';
    double_quote_special = double_quote_special || c == '"' || c == '$' || c == '`' || c == '\\' || c == '!';
    i += size;
  }
  if (!special && !control) return std::string(name);
  if (!control && single_quote && !double_quote_special) {
    // Appended piece by piece: GCC 12's -Wrestrict misreads "\"" + string
    // in an optimised build.
    std::string quoted(1, '"');
    quoted.append(name);
    quoted += '"';
    return quoted;
  }

  // Runs of printable characters in single quotes, the rest in $'…'.
  std::string out;
  bool in_single = false, in_dollar = false;
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t size = PrintableAt(name, i);
    const bool escaped = size == 0 || name[i] == '\'';
    if (escaped != in_dollar || (!escaped && !in_single)) {
      if (in_single || in_dollar) out += '\'';
      out += escaped ? "$'" : "'";
      in_single = !escaped;
      in_dollar = escaped;
    }
    if (size == 0) {
      AppendEscaped(static_cast<std::uint8_t>(name[i]), &out);
      ++i;
    } else if (name[i] == '\'') {
      out += "\\'";
      ++i;
    } else {
      out.append(name, i, size);
      i += size;
    }
  }
  out += '\'';
  return out;
}

}  // namespace quorbel::cli
