// How a fuzz target reports a broken contract: it prints what differed and
// aborts, which libFuzzer records as a crash and saves the input for.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace quorbel::fuzz {

// Up to 96 bytes as hex, enough to read a short input in the report.
inline std::string HexDump(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string dump;
  for (std::size_t i = 0; i < bytes.size() && i < 96; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    dump += kDigits[byte >> 4];
    dump += kDigits[byte & 0xF];
    dump += ' ';
  }
  if (bytes.size() > 96) dump += "... (" + std::to_string(bytes.size()) + " bytes)";
  return dump;
}

[[noreturn]] inline void Fail(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "\n*** contract broken: %s\n%s\n", what, detail.c_str());
  std::fflush(stderr);
  std::abort();
}

// Fails with both values shown as hex when `expected` and `actual` differ.
inline void CheckBytes(const char* what, std::string_view expected, std::string_view actual,
                       std::string_view input) {
  if (expected == actual) return;
  Fail(what, "  input:    " + HexDump(input) + "\n  expected: " + HexDump(expected) +
                 "\n  actual:   " + HexDump(actual));
}

}  // namespace quorbel::fuzz
