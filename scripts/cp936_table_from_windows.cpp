// Writes conversion/cp936_table.inc to standard output: code page 936 as
// this Windows converts it.  Built and run by scripts/generate-cp936-table.
//
// Decoding: every byte and every two-byte sequence goes through
// MultiByteToWideChar(936, MB_ERR_INVALID_CHARS); a sequence that gives
// exactly one UTF-16 unit is a character.  A byte that the check refuses
// but that MultiByteToWideChar reads without it as the character that
// WideCharToMultiByte writes as that byte is listed apart (Windows reads
// 0xFF as U+F8F5 so, as it reads 0x80 as the euro sign).
// Encoding: every character of the BMP goes through
// WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS).  Mostly it writes the
// code that decodes to the character; the exceptions are listed: the code
// Windows writes for a character that two codes decode to, and codes Windows
// writes but does not read back.
// Anything that does not fit the table's shape (a two-byte character outside
// lead 0x81-0xFE, trail 0x40-0xFE; a character that decodes but cannot be
// written) stops the program with exit code 1, so a table that reaches the
// source is complete.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr UINT kCodePage = 936;
constexpr int kFirstLead = 0x81, kLastLead = 0xFE;
constexpr int kFirstTrail = 0x40, kLastTrail = 0xFE;
constexpr int kTrails = kLastTrail - kFirstTrail + 1;

// The one UTF-16 unit that `bytes` decode to, or 0.
char16_t Decode(const char* bytes, int size) {
  wchar_t out[4];
  const int n = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes, size, out, 4);
  return n == 1 ? static_cast<char16_t>(out[0]) : 0;
}

// The one UTF-16 unit that one byte decodes to without the check for
// invalid bytes, or 0.
char16_t DecodeUnchecked(char byte) {
  wchar_t out[4];
  const int n = MultiByteToWideChar(kCodePage, 0, &byte, 1, out, 4);
  return n == 1 ? static_cast<char16_t>(out[0]) : 0;
}

// The code WideCharToMultiByte writes for `ch` (one byte, or lead << 8 |
// trail), or -1 when it has none and writes the default character.
int Encode(char16_t ch) {
  const wchar_t in = static_cast<wchar_t>(ch);
  char out[4];
  BOOL used_default = FALSE;
  const int n = WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, &in, 1, out, 4, nullptr, &used_default);
  if (used_default) return -1;
  if (n == 1) return static_cast<unsigned char>(out[0]);
  if (n == 2) return static_cast<unsigned char>(out[0]) << 8 | static_cast<unsigned char>(out[1]);
  return -1;
}

[[noreturn]] void Fail(const char* what, int value) {
  std::fprintf(stderr, "cp936_table_from_windows: %s: %X\n", what, value);
  std::exit(1);
}

// "Wine 8.0" when running under Wine, else "Windows".
std::string SystemName() {
  using WineGetVersion = const char*(CDECL*)();
  if (HMODULE ntdll = GetModuleHandleA("ntdll.dll")) {
    // Through a plain function pointer: FARPROC's own type says nothing of it.
    if (auto get = reinterpret_cast<WineGetVersion>(
            reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "wine_get_version")))) {
      return std::string("Wine ") + get();
    }
  }
  return "Windows";
}

void PrintRow(const char16_t* values, int count, int first_code) {
  std::printf("    /* %04X */", first_code);
  for (int i = 0; i < count; ++i) std::printf(" 0x%04X,", static_cast<unsigned>(values[i]));
  std::printf("\n");
}

}  // namespace

int main() {
  _setmode(_fileno(stdout), _O_BINARY);  // LF line ends, as the rest of the source

  // The decoding tables, and every code with the character it decodes to.
  char16_t singles[256] = {};
  std::vector<char16_t> pairs(static_cast<std::size_t>(kLastLead - kFirstLead + 1) * kTrails);
  std::vector<char16_t> decoded(0x10000);  // by code: the byte, or lead << 8 | trail
  for (int b = 1; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    singles[b] = decoded[b] = Decode(&byte, 1);
  }
  for (int lead = 0; lead < 256; ++lead) {
    for (int trail = 0; trail < 256; ++trail) {
      const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      const char16_t ch = Decode(bytes, 2);
      if (ch == 0) continue;
      if (lead < kFirstLead || lead > kLastLead || trail < kFirstTrail || trail > kLastTrail) {
        Fail("a two-byte character outside the table's shape", lead << 8 | trail);
      }
      pairs[static_cast<std::size_t>(lead - kFirstLead) * kTrails + (trail - kFirstTrail)] = ch;
      decoded[static_cast<std::size_t>(lead << 8 | trail)] = ch;
    }
  }

  // What Windows writes for each character, against the decoding tables.
  std::vector<int> written(0x10000, -1);
  for (int c = 1; c < 0x10000; ++c) {
    if (c < 0xD800 || c > 0xDFFF) written[c] = Encode(static_cast<char16_t>(c));
  }
  struct Shared {
    int ch, written, other;
  };
  struct UncheckedSingle {
    int byte, ch;
  };
  struct WrittenOnly {
    int ch, code;
  };
  std::vector<Shared> shared;
  std::vector<UncheckedSingle> unchecked_singles;
  std::vector<WrittenOnly> written_only;
  for (int code = 1; code < 0x10000; ++code) {
    const char16_t ch = decoded[code];
    if (ch == 0) continue;
    if (written[ch] < 0) Fail("a character that decodes but cannot be written", ch);
    if (written[ch] != code) shared.push_back({ch, written[ch], code});
  }
  for (int c = 1; c < 0x10000; ++c) {
    const int code = written[c];
    if (code < 0 || decoded[code] == c) continue;
    if (code < 0x100 && decoded[code] == 0 && DecodeUnchecked(static_cast<char>(code)) == c) {
      unchecked_singles.push_back({code, c});
    } else {
      written_only.push_back({c, code});
    }
  }

  int single_count = 0, pair_count = 0;
  for (int b = 1; b < 256; ++b) single_count += singles[b] != 0;
  for (char16_t ch : pairs) pair_count += ch != 0;

  std::printf(
      "// Code page 936 as Windows converts it: MultiByteToWideChar(936,\n"
      "// MB_ERR_INVALID_CHARS) of every byte and every two-byte sequence, and\n"
      "// WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS) of every character of the\n"
      "// BMP.  Made by `scripts/generate-cp936-table` (here under %s); do not\n"
      "// edit, run it again.  %d bytes and %d two-byte codes decode to a\n"
      "// character.  Included by conversion/cp936.cpp, inside its namespace.\n"
      "//\n"
      "// kSingleTable[byte]: the character of the byte alone, 0 for none (and for\n"
      "//   the NUL byte).\n"
      "// kUncheckedSingleTable: bytes that MultiByteToWideChar reads as a character\n"
      "//   only without MB_ERR_INVALID_CHARS (kSingleTable has 0 for them), each\n"
      "//   with that character, which WideCharToMultiByte writes as the byte.\n"
      "// kPairTable[(lead - 0x%02X) * %d + trail - 0x%02X]: the character of the\n"
      "//   two-byte code lead, trail (lead 0x%02X-0x%02X, trail 0x%02X-0x%02X), 0 for none.\n"
      "//   No other two-byte sequence decodes to one character.\n"
      "// Windows writes each of these characters as the code that decodes to it,\n"
      "// and writes no other character, except:\n"
      "// kSharedTable: each character that two codes decode to, the code Windows\n"
      "//   writes for it, and the other code;\n"
      "// kWrittenOnlyTable: characters that Windows writes as a code that does\n"
      "//   not decode back to them, with the check or without it.\n"
      "\n"
      "inline constexpr int kFirstLead = 0x%02X, kLastLead = 0x%02X;\n"
      "inline constexpr int kFirstTrail = 0x%02X, kLastTrail = 0x%02X;\n"
      "\n"
      "inline constexpr char16_t kSingleTable[0x100] = {\n",
      SystemName().c_str(), single_count, pair_count, kFirstLead, kTrails, kFirstTrail, kFirstLead,
      kLastLead, kFirstTrail, kLastTrail, kFirstLead, kLastLead, kFirstTrail, kLastTrail);
  for (int b = 0; b < 256; b += 16) PrintRow(singles + b, 16, b);
  std::printf(
      "};\n"
      "\n"
      "struct UncheckedSingle {\n"
      "  std::uint8_t byte;\n"
      "  char16_t ch;\n"
      "};\n"
      "inline constexpr std::array<UncheckedSingle, %zu> kUncheckedSingleTable = {{\n",
      unchecked_singles.size());
  for (const UncheckedSingle& u : unchecked_singles) std::printf("    {0x%02X, 0x%04X},\n", u.byte, u.ch);
  std::printf(
      "}};\n"
      "\n"
      "inline constexpr char16_t\n"
      "    kPairTable[(kLastLead - kFirstLead + 1) * (kLastTrail - kFirstTrail + 1)] = {\n");
  for (int lead = kFirstLead; lead <= kLastLead; ++lead) {
    const char16_t* row = pairs.data() + static_cast<std::size_t>(lead - kFirstLead) * kTrails;
    for (int t = 0; t < kTrails; t += 16) {
      PrintRow(row + t, t + 16 <= kTrails ? 16 : kTrails - t, lead << 8 | (kFirstTrail + t));
    }
  }
  std::printf(
      "};\n"
      "\n"
      "struct SharedCharacter {\n"
      "  char16_t ch;\n"
      "  std::uint16_t written;  // the code Windows writes\n"
      "  std::uint16_t other;    // the other code that decodes to ch\n"
      "};\n"
      "inline constexpr std::array<SharedCharacter, %zu> kSharedTable = {{\n",
      shared.size());
  for (const Shared& s : shared) std::printf("    {0x%04X, 0x%04X, 0x%04X},\n", s.ch, s.written, s.other);
  std::printf(
      "}};\n"
      "\n"
      "struct WrittenOnlyCharacter {\n"
      "  char16_t ch;\n"
      "  std::uint16_t code;  // the code Windows writes; it decodes to something else\n"
      "};\n"
      "inline constexpr std::array<WrittenOnlyCharacter, %zu> kWrittenOnlyTable = {{\n",
      written_only.size());
  for (const WrittenOnly& w : written_only) std::printf("    {0x%04X, 0x%04X},\n", w.ch, w.code);
  std::printf("}};\n");

  std::fprintf(stderr,
               "%d bytes, %d two-byte codes, %zu bytes read only without the check; %zu characters with two "
               "codes, %zu written as a code that does not decode back to them\n",
               single_count, pair_count, unchecked_singles.size(), shared.size(), written_only.size());
  return 0;
}
