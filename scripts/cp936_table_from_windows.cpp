// Writes conversion/cp936_table.inc to standard output: code page 936 as
// this Windows decodes it.  Built and run by scripts/generate-cp936-table.
//
// Every byte and every two-byte sequence goes through
// MultiByteToWideChar(936, MB_ERR_INVALID_CHARS); a sequence that gives
// exactly one UTF-16 unit is a character.  Each character then goes back
// through WideCharToMultiByte(936), which names the code Windows writes for
// a character that two codes decode to.  Anything that does not fit the
// table's shape (a pair outside lead 0x81-0xFE, trail 0x40-0xFE; a code
// written for a character that does not decode back to it) stops the
// program with exit code 1, so a table that reaches the source is complete.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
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

// The code WideCharToMultiByte writes for `ch`: one byte, or lead << 8 | trail.
int Encode(char16_t ch) {
  const wchar_t in = static_cast<wchar_t>(ch);
  char out[4];
  const int n = WideCharToMultiByte(kCodePage, 0, &in, 1, out, 4, nullptr, nullptr);
  if (n == 1) return static_cast<unsigned char>(out[0]);
  if (n == 2) return static_cast<unsigned char>(out[0]) << 8 | static_cast<unsigned char>(out[1]);
  return -1;
}

[[noreturn]] void Fail(const char* what, int code) {
  std::fprintf(stderr, "cp936_table_from_windows: %s: %X\n", what, code);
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

  char16_t singles[256] = {};
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    singles[b] = Decode(&byte, 1);
  }

  std::vector<char16_t> pairs(static_cast<std::size_t>(kLastLead - kFirstLead + 1) * kTrails);
  for (int lead = 0; lead < 256; ++lead) {
    for (int trail = 0; trail < 256; ++trail) {
      const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      const char16_t ch = Decode(bytes, 2);
      if (ch == 0) continue;
      if (lead < kFirstLead || lead > kLastLead || trail < kFirstTrail || trail > kLastTrail) {
        Fail("a two-byte character outside the table's shape", lead << 8 | trail);
      }
      pairs[static_cast<std::size_t>(lead - kFirstLead) * kTrails + (trail - kFirstTrail)] = ch;
    }
  }

  // Every code, in order, with the character it decodes to.
  struct Entry {
    int code;
    char16_t ch;
  };
  std::vector<Entry> entries;
  for (int b = 1; b < 256; ++b) {
    if (singles[b] != 0) entries.push_back({b, singles[b]});
  }
  for (int lead = kFirstLead; lead <= kLastLead; ++lead) {
    for (int trail = kFirstTrail; trail <= kLastTrail; ++trail) {
      const char16_t ch = pairs[static_cast<std::size_t>(lead - kFirstLead) * kTrails + (trail - kFirstTrail)];
      if (ch != 0) entries.push_back({lead << 8 | trail, ch});
    }
  }

  // The code Windows writes for each character must decode back to it; where
  // it is not the only code that does, the others are listed.
  struct Shared {
    char16_t ch;
    int written;
    int other;
  };
  std::vector<Shared> shared;
  for (const Entry& e : entries) {
    const int written = Encode(e.ch);
    const char16_t back = written < 0 ? 0
                          : written < 0x100
                              ? singles[written]
                              : (written >> 8) < kFirstLead || (written & 0xFF) < kFirstTrail ||
                                        (written & 0xFF) > kLastTrail
                                    ? 0
                                    : pairs[static_cast<std::size_t>((written >> 8) - kFirstLead) * kTrails +
                                            ((written & 0xFF) - kFirstTrail)];
    if (back != e.ch) Fail("WideCharToMultiByte writes a code that decodes to another character", e.ch);
    if (written != e.code) shared.push_back({e.ch, written, e.code});
  }

  int single_count = 0, pair_count = 0;
  for (int b = 1; b < 256; ++b) single_count += singles[b] != 0;
  for (char16_t ch : pairs) pair_count += ch != 0;

  std::printf(
      "// Code page 936 as Windows decodes it: MultiByteToWideChar(936,\n"
      "// MB_ERR_INVALID_CHARS) of every byte and every two-byte sequence, and\n"
      "// WideCharToMultiByte(936) of each character that two codes decode to.\n"
      "// Made by `scripts/generate-cp936-table` (here under %s); do not edit,\n"
      "// run it again.  %d bytes and %d two-byte codes decode to a character.\n"
      "// Included by conversion/cp936.cpp, inside its namespace.\n"
      "//\n"
      "// kSingleTable[byte]: the character of the byte alone, 0 for none (and for\n"
      "//   the NUL byte).\n"
      "// kPairTable[(lead - 0x%02X) * %d + trail - 0x%02X]: the character of the\n"
      "//   two-byte code lead, trail (lead 0x%02X-0x%02X, trail 0x%02X-0x%02X), 0 for none.\n"
      "//   No other two-byte sequence decodes to one character.\n"
      "// kSharedTable: each character that two codes decode to, the code\n"
      "//   WideCharToMultiByte writes for it, and the other code.\n"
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
      "inline constexpr char16_t kPairTable[(kLastLead - kFirstLead + 1) * (kLastTrail - kFirstTrail + 1)] = {\n");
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
      "  std::uint16_t written;  // the code WideCharToMultiByte gives\n"
      "  std::uint16_t other;    // the other code that decodes to ch\n"
      "};\n"
      "inline constexpr std::array<SharedCharacter, %zu> kSharedTable = {{\n",
      shared.size());
  for (const Shared& s : shared) {
    std::printf("    {0x%04X, 0x%04X, 0x%04X},\n", static_cast<unsigned>(s.ch), static_cast<unsigned>(s.written),
                static_cast<unsigned>(s.other));
  }
  std::printf("}};\n");

  std::fprintf(stderr, "%d bytes, %d two-byte codes, %zu characters with two codes\n", single_count,
               pair_count, shared.size());
  return 0;
}
