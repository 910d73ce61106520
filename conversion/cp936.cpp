#include "conversion/cp936.h"

#include <array>
#include <cstring>

namespace quorbel::cp936 {
namespace {

#include "conversion/cp936_table.inc"

constexpr int kTrailCount = kLastTrail - kFirstTrail + 1;

constexpr bool IsStandIn(char16_t ch) {
  return ch == kLoneCrStandIn || ch == kLoneLfStandIn ||
         (ch >= kByteStandInBase + 0x80 && ch <= kByteStandInBase + 0xFF);
}

constexpr bool IsSurrogate(char16_t ch) { return ch >= 0xD800 && ch <= 0xDFFF; }

// A byte alone in a text file, as Windows reads it without its check for
// invalid bytes: kSingleTable's character, or the one that only this
// reading gives (0xFF as U+F8F5).
constexpr std::array<char16_t, 0x100> kFileSingleTable = [] {
  std::array<char16_t, 0x100> singles{};
  for (int b = 0; b < 0x100; ++b) singles[b] = kSingleTable[b];
  for (const UncheckedSingle& single : kUncheckedSingleTable) singles[single.byte] = single.ch;
  return singles;
}();

// The tables behind the lookups, derived once from Windows' table.
class Tables {
 public:
  static const Tables& Get() {
    static const Tables tables;
    return tables;
  }

  std::uint16_t Encode(char16_t ch) const { return encode_[ch]; }

  // The view character of the two bytes at `lead` (0x80-0xFF) and `trail`,
  // or 0 when they form none.
  char16_t ViewPair(std::uint8_t lead, std::uint8_t trail) const {
    return view_pairs_[static_cast<std::size_t>(lead - 0x80) << 8 | trail];
  }
  // The view character of a byte 0x80-0xFF standing alone: its character,
  // or its stand-in.
  char16_t ViewSingle(std::uint8_t byte) const { return view_singles_[byte - 0x80]; }

 private:
  // Out of line: inlined into Get(), the work of building the tables would
  // weigh on every lookup that calls it (TypedCode once per character).
  [[gnu::noinline]] Tables() : encode_(), view_pairs_(), view_singles_() {
    for (int b = 0x01; b <= 0xFF; ++b) {
      if (const char16_t ch = kSingleTable[b]; ch != 0 && encode_[ch] == 0) {
        encode_[ch] = static_cast<std::uint16_t>(b);
      }
    }
    for (int lead = kFirstLead; lead <= kLastLead; ++lead) {
      for (int trail = kFirstTrail; trail <= kLastTrail; ++trail) {
        const char16_t ch = kPairTable[(lead - kFirstLead) * kTrailCount + (trail - kFirstTrail)];
        if (ch != 0 && encode_[ch] == 0) encode_[ch] = static_cast<std::uint16_t>(lead << 8 | trail);
      }
    }
    // Where two codes decode to one character, the code Windows writes; the
    // bytes it reads only without its check for invalid bytes (0xFF as
    // U+F8F5), which it writes for their characters; and what it writes
    // without reading it back.
    for (const SharedCharacter& shared : kSharedTable) encode_[shared.ch] = shared.written;
    for (const UncheckedSingle& single : kUncheckedSingleTable) encode_[single.ch] = single.byte;
    for (const WrittenOnlyCharacter& one_way : kWrittenOnlyTable) encode_[one_way.ch] = one_way.code;

    // The view keeps a character only where it maps back to the same bytes:
    // the other code of a shared character, and any character that a
    // stand-in or a line break would claim, show as stand-ins instead.
    const auto keeps = [this](char16_t ch, std::uint16_t code) {
      return ch != 0 && encode_[ch] == code && !IsStandIn(ch) && !IsSurrogate(ch) && ch != u'\r' &&
             ch != u'\n' && ch != u'\u2028' && ch != u'\u2029';
    };
    // A box reads single bytes as Windows does with its check for invalid
    // bytes: 0xFF, which a file reads as U+F8F5, shows as its stand-in.
    for (int b = 0x80; b <= 0xFF; ++b) {
      const char16_t ch = kSingleTable[b];
      view_singles_[b - 0x80] =
          keeps(ch, static_cast<std::uint16_t>(b)) ? ch : static_cast<char16_t>(kByteStandInBase + b);
    }
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
      for (int trail = 0x00; trail <= 0xFF; ++trail) {
        const char16_t ch = DecodePair(static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail));
        if (keeps(ch, static_cast<std::uint16_t>(lead << 8 | trail))) {
          view_pairs_[static_cast<std::size_t>(lead - 0x80) << 8 | trail] = ch;
        }
      }
    }
  }

  std::array<std::uint16_t, 0x10000> encode_;
  std::array<char16_t, 0x80 * 0x100> view_pairs_;  // lead 0x80-0xFF by every trail
  std::array<char16_t, 0x80> view_singles_;
};

bool IsPrintableAscii(std::uint8_t b) { return static_cast<std::uint8_t>(b - 0x20) < 0x60; }

// Whether all eight bytes of `block` are 0x20-0x7F.  A byte below 0x20
// borrows in the subtraction and sets its top bit; lower bytes that pass
// borrow nothing, so the test is exact for the block as a whole.
bool AllPrintableAscii(std::uint64_t block) {
  constexpr std::uint64_t kSpaces = 0x2020202020202020;
  constexpr std::uint64_t kTopBits = 0x8080808080808080;
  return ((block | (block - kSpaces)) & kTopBits) == 0;
}

std::uint16_t TypedCodeWith(const Tables& tables, char32_t ch) {
  // A character of the code page first, the common case: no stand-in is one.
  if (ch <= 0xFFFF) {  // beyond the BMP, never in the code page
    if (const std::uint16_t code = tables.Encode(static_cast<char16_t>(ch)); code != 0) return code;
  }
  if (ch == kLoneCrStandIn) return '\r';
  if (ch == kLoneLfStandIn) return '\n';
  if (ch >= kByteStandInBase + 0x80 && ch <= kByteStandInBase + 0xFF) {
    return static_cast<std::uint16_t>(ch - kByteStandInBase);
  }
  return '?';
}

ViewChar DecodeWith(const Tables& tables, const std::uint8_t* bytes, std::size_t size, std::size_t i) {
  const std::uint8_t b = bytes[i];
  if (b < 0x80) {
    if (b == '\r') {
      return i + 1 < size && bytes[i + 1] == '\n' ? ViewChar{2, u'\n'} : ViewChar{1, kLoneCrStandIn};
    }
    if (b == '\n') return {1, kLoneLfStandIn};
    return {1, b};
  }
  if (i + 1 < size) {
    if (const char16_t ch = tables.ViewPair(b, bytes[i + 1]); ch != 0) return {2, ch};
  }
  return {1, tables.ViewSingle(b)};
}

}  // namespace

char16_t DecodeSingle(std::uint8_t byte) { return kSingleTable[byte]; }

char16_t DecodeFileSingle(std::uint8_t byte) { return kFileSingleTable[byte]; }

char16_t DecodePair(std::uint8_t lead, std::uint8_t trail) {
  if (lead < kFirstLead || lead > kLastLead || trail < kFirstTrail || trail > kLastTrail) return 0;
  return kPairTable[(lead - kFirstLead) * kTrailCount + (trail - kFirstTrail)];
}

std::uint16_t Encode(char16_t ch) { return Tables::Get().Encode(ch); }

std::uint16_t TypedCode(char32_t ch) { return TypedCodeWith(Tables::Get(), ch); }

std::uint16_t FileCode(char32_t ch) {
  // A character of the code page first, the common case, as in TypedCode.
  if (ch <= 0xFFFF) {
    const std::uint16_t code = Tables::Get().Encode(static_cast<char16_t>(ch));
    // What Windows writes without reading it back is no character of a file.
    const auto written_only = [ch] {
      for (const WrittenOnlyCharacter& one_way : kWrittenOnlyTable) {
        if (one_way.ch == ch) return true;
      }
      return false;
    };
    if (code != 0 && !written_only()) return code;
  }
  return ch == 0 ? 0 : '?';
}

ViewChar DecodeAt(std::string_view bytes, std::size_t i) {
  return DecodeWith(Tables::Get(), reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), i);
}

std::size_t BytesToView(std::string_view bytes, char16_t* out) {
  const Tables& tables = Tables::Get();
  const auto* in = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::size_t size = bytes.size();
  char16_t* const first = out;
  std::size_t i = 0;
  while (i < size) {
    const std::uint8_t b = in[i];
    if (IsPrintableAscii(b)) {
      *out++ = b;
      ++i;
      // Listings and most texts are long runs of printable ASCII: eight
      // bytes at a time, widened in a loop the compiler vectorises.
      std::uint64_t block;
      while (size - i >= 8 && (std::memcpy(&block, in + i, 8), AllPrintableAscii(block))) {
        for (int k = 0; k < 8; ++k) out[k] = in[i + k];
        out += 8;
        i += 8;
      }
    } else if (b >= 0x80) {
      const char16_t ch = i + 1 < size ? tables.ViewPair(b, in[i + 1]) : 0;
      if (ch != 0) {
        *out++ = ch;
        i += 2;
      } else {
        *out++ = tables.ViewSingle(b);
        ++i;
      }
    } else {
      const ViewChar vc = DecodeWith(tables, in, size, i);
      *out++ = vc.ch;
      i += vc.bytes;
    }
  }
  return static_cast<std::size_t>(out - first);
}

std::u16string BytesToView(std::string_view bytes) {
  std::u16string view(bytes.size(), u'\0');
  view.resize(BytesToView(bytes, view.data()));
  return view;
}

Text ViewToBytes(std::u16string_view view) {
  const Tables& tables = Tables::Get();
  const std::size_t n = view.size();
  // One byte per unit is the common case, so the text starts at one byte a
  // unit and keeps at least that for the units left.  The first unit that
  // needs two bytes makes room for two for every unit left: it grows once.
  Text bytes(n, '\0');
  char* out = bytes.data();
  char* end = out + bytes.size();
  const auto put_two = [&](std::size_t i, char first, char second) {
    if (static_cast<std::size_t>(end - out) < n - i + 1) {
      const std::size_t written = static_cast<std::size_t>(out - bytes.data());
      bytes.resize(written + 2 * (n - i));
      out = bytes.data() + written;
      end = bytes.data() + bytes.size();
    }
    *out++ = first;
    *out++ = second;
  };
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t ch = view[i];
    if (ch >= 0x20 && ch < 0x80) {
      *out++ = static_cast<char>(ch);
    } else if (ch == u'\r' && i + 1 < n && view[i + 1] == u'\n') {
      *out++ = '\r';  // two units, two bytes
      *out++ = '\n';
      ++i;
    } else if (ch == u'\n' || ch == u'\r' || ch == u'\u2028' || ch == u'\u2029') {
      put_two(i, '\r', '\n');
    } else if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < n && view[i + 1] >= 0xDC00 && view[i + 1] <= 0xDFFF) {
      *out++ = '?';  // one character beyond the BMP, never in the code page
      ++i;
    } else if (const std::uint16_t code = TypedCodeWith(tables, ch); code < 0x100) {
      *out++ = static_cast<char>(code);
    } else {
      put_two(i, static_cast<char>(code >> 8), static_cast<char>(code & 0xFF));
    }
  }
  bytes.resize(static_cast<std::size_t>(out - bytes.data()));
  return bytes;
}

}  // namespace quorbel::cp936
