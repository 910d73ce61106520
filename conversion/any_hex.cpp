#include "conversion/any_hex.h"

#include <cstring>

#include "conversion/hex_kernels.h"

namespace quorbel::hex {
namespace {

// Which bytes end a word, and which of those are white space.
struct CharClasses {
  CharClasses() {
    for (const char c : std::string_view(" \t\n\r\v\f")) separator[static_cast<unsigned char>(c)] = space[static_cast<unsigned char>(c)] = true;
    for (const char c : std::string_view(",;:{}[]()=\"")) separator[static_cast<unsigned char>(c)] = true;
  }
  bool separator[256] = {};
  bool space[256] = {};
};

const CharClasses& Classes() {
  static const CharClasses classes;
  return classes;
}

// The length of the prefix of a unit at w[i]: "0x", "0X", "\x", "\X",
// "&H", "&h"; 0 for none.
std::size_t PrefixAt(std::string_view w, std::size_t i) {
  if (i + 1 >= w.size()) return 0;
  const char a = w[i], b = w[i + 1];
  if ((a == '0' || a == '\\') && (b == 'x' || b == 'X')) return 2;
  if (a == '&' && (b == 'H' || b == 'h')) return 2;
  return 0;
}

bool HasPercentEscape(std::string_view w) {
  for (std::size_t i = w.find('%'); i != std::string_view::npos; i = w.find('%', i + 1)) {
    if (i + 2 < w.size() && DigitValue(static_cast<unsigned char>(w[i + 1])) >= 0 &&
        DigitValue(static_cast<unsigned char>(w[i + 2])) >= 0) {
      return true;
    }
  }
  return false;
}

// The run of digits at w[i].
std::size_t DigitsAt(std::string_view w, std::size_t i) {
  std::size_t j = i;
  while (j < w.size() && DigitValue(static_cast<unsigned char>(w[j])) >= 0) ++j;
  return j - i;
}

std::uint8_t* PutPairs(std::string_view digits, std::uint8_t* o) {
  for (std::size_t k = 0; k + 1 < digits.size(); k += 2) {
    *o++ = static_cast<std::uint8_t>(DigitValue(static_cast<unsigned char>(digits[k])) << 4 |
                                     DigitValue(static_cast<unsigned char>(digits[k + 1])));
  }
  return o;
}

// The bytes of a percent-encoded word, or null when a "%" has no two
// digits after it.
std::uint8_t* ParsePercent(std::string_view w, std::uint8_t* o) {
  for (std::size_t i = 0; i < w.size(); ++i) {
    if (w[i] != '%') {
      *o++ = static_cast<std::uint8_t>(w[i]);
      continue;
    }
    if (i + 2 >= w.size()) return nullptr;
    const int hi = DigitValue(static_cast<unsigned char>(w[i + 1]));
    const int lo = DigitValue(static_cast<unsigned char>(w[i + 2]));
    if (hi < 0 || lo < 0) return nullptr;
    *o++ = static_cast<std::uint8_t>(hi << 4 | lo);
    i += 2;
  }
  return o;
}

// The bytes of a word of hexadecimal, with prefixes or without, or null
// when it is none.  "D6D0" and "0xD6" and "\xD6\xD0" are; "D6D" and
// "0x" and "D60xD0" are not.
std::uint8_t* ParseUnits(std::string_view w, std::uint8_t* o) {
  if (w.empty()) return nullptr;
  if (PrefixAt(w, 0) == 0) {  // pairs alone
    const std::size_t digits = DigitsAt(w, 0);
    if (digits != w.size() || digits % 2 != 0) return nullptr;
    return PutPairs(w, o);
  }
  for (std::size_t i = 0; i < w.size();) {
    const std::size_t prefix = PrefixAt(w, i);
    if (prefix == 0) return nullptr;
    i += prefix;
    const std::size_t digits = DigitsAt(w, i);
    if (digits == 0 || (digits > 1 && digits % 2 != 0)) return nullptr;
    if (digits == 1) {
      *o++ = static_cast<std::uint8_t>(DigitValue(static_cast<unsigned char>(w[i])));
    } else {
      o = PutPairs(w.substr(i, digits), o);
    }
    i += digits;
  }
  return o;
}

}  // namespace

void AnyHexReader::Skip(std::string_view text, std::uint64_t offset, std::uint8_t* o) {
  if (skipped_++ == 0) before_first_skip_ = written_ + static_cast<std::uint64_t>(o - call_out_);
  if (named_.size() < kNamedWords) named_.push_back({std::string(text.substr(0, kShownBytes)), offset});
}

void AnyHexReader::EmitWord(std::string_view word, std::uint64_t offset, bool value, std::uint8_t*& o) {
  std::uint8_t* end = nullptr;
  if (percent_ || HasPercentEscape(word)) {
    end = ParsePercent(word, o);
    if (end != nullptr) percent_ = true;
  } else if (!value) {
    end = ParseUnits(word, o);
  }
  if (end == nullptr) {
    Skip(word, offset, o);
  } else {
    o = end;
  }
}

// A word that reached kHeldWord bytes is no name: what it holds so far is
// read, and the rest as it comes, kHeldWord bytes at a time.  Where it
// stops being hex, the rest of the word is skipped, and named at that
// place when the word ends; so a long word gives the same bytes and the
// same names however its bytes arrive.
void AnyHexReader::GoLong(std::uint8_t*& o) {
  const std::string_view w = word_;
  if (long_ == Long::kNo && !percent_ && !HasPercentEscape(w) && DigitsAt(w, 0) == w.size() && w.size() % 2 == 0) {
    o = PutPairs(w, o);
    long_ = Long::kPairs;
    long_nibble_ = -1;
    word_.clear();
    return;
  }
  long_ = Long::kUnits;
  ReadHeld(/*last=*/false, o);
}

// Reads the units or percent escapes of what is held of a long word; all
// of them when it is the word's last part, else up to where the last one
// begins, which may go on in the next bytes.
void AnyHexReader::ReadHeld(bool last, std::uint8_t*& o) {
  const std::string_view w = word_;
  std::size_t i = 0;
  if (percent_ || HasPercentEscape(w)) {
    percent_ = true;
    while (i < w.size()) {
      if (w[i] != '%') {
        *o++ = static_cast<std::uint8_t>(w[i++]);
        continue;
      }
      if (i + 3 > w.size()) {
        if (!last) break;
        return StopLong(i);
      }
      const int hi = DigitValue(static_cast<unsigned char>(w[i + 1]));
      const int lo = DigitValue(static_cast<unsigned char>(w[i + 2]));
      if (hi < 0 || lo < 0) return StopLong(i);
      *o++ = static_cast<std::uint8_t>(hi << 4 | lo);
      i += 3;
    }
  } else {
    while (i < w.size()) {
      const std::size_t prefix = PrefixAt(w, i);
      if (prefix == 0) {
        if (!last && i + 1 == w.size() && (w[i] == '\\' || w[i] == '&')) break;  // a prefix cut in two
        return StopLong(i);
      }
      const std::size_t digits = DigitsAt(w, i + prefix);
      if (!last && i + prefix + digits == w.size()) {
        if (i > 0) break;
        // One unit fills what is held: its digits go on as pairs.
        if (digits % 2 != 0) return StopLong(i);
        o = PutPairs(w.substr(prefix), o);
        long_ = Long::kPairs;
        long_nibble_ = -1;
        word_.clear();
        return;
      }
      if (digits == 0 || (digits > 1 && digits % 2 != 0)) return StopLong(i);
      if (digits == 1) {
        *o++ = static_cast<std::uint8_t>(DigitValue(static_cast<unsigned char>(w[i + prefix])));
      } else {
        o = PutPairs(w.substr(i + prefix, digits), o);
      }
      i += prefix + digits;
    }
  }
  word_.erase(0, i);
  word_offset_ += i;
}

// The long word stops being hex at word_[at]: the rest is skipped.
void AnyHexReader::StopLong(std::size_t at) {
  long_failed_ = failed_pending_ = true;
  failed_offset_ = word_offset_ + at;
  failed_text_ = word_.substr(at, kShownBytes);
  word_.clear();
}

void AnyHexReader::TakeLong(const char* p, std::size_t n, std::uint64_t at, std::uint8_t*& o) {
  if (long_failed_) {
    if (failed_pending_ && failed_text_.size() < kShownBytes) {
      failed_text_.append(p, n < kShownBytes - failed_text_.size() ? n : kShownBytes - failed_text_.size());
    }
    return;
  }
  if (long_ == Long::kPairs) {
    for (std::size_t i = 0; i < n; ++i) {
      const int d = DigitValue(static_cast<unsigned char>(p[i]));
      if (d < 0) {
        // The run of pairs ends in something else: the rest is skipped,
        // and named when the word ends, with the same text however its
        // bytes arrive.
        long_failed_ = failed_pending_ = true;
        failed_offset_ = at + i;
        failed_text_.clear();
        TakeLong(p + i, n - i, at + i, o);
        return;
      }
      if (long_nibble_ < 0) {
        long_nibble_ = d;
      } else {
        *o++ = static_cast<std::uint8_t>(long_nibble_ << 4 | d);
        long_nibble_ = -1;
      }
    }
    return;
  }
  // kHeldWord bytes at a time, so that the word is cut at the same places
  // however its bytes arrive.
  while (n > 0 && !long_failed_) {
    if (long_ == Long::kPairs) {  // the word went on as pairs alone
      TakeLong(p, n, at, o);
      return;
    }
    const std::size_t take = n < kHeldWord - word_.size() ? n : kHeldWord - word_.size();
    word_.append(p, take);
    p += take;
    n -= take;
    at += take;
    if (word_.size() == kHeldWord) GoLong(o);
  }
  if (n > 0) TakeLong(p, n, at, o);  // the rest of a word that stopped being hex: its name
}

void AnyHexReader::EndWord(std::uint8_t*& o) {
  word_open_ = false;
  if (long_ == Long::kNo) {
    word_ended_ = true;
    return;
  }
  if (long_ == Long::kPairs && long_nibble_ >= 0 && !long_failed_) Skip("(a lone last digit)", word_offset_, o);
  if (long_ == Long::kUnits && !long_failed_ && !word_.empty()) ReadHeld(/*last=*/true, o);
  if (failed_pending_) Skip(failed_text_, failed_offset_, o);
  failed_pending_ = false;
  long_ = Long::kNo;
  long_failed_ = false;
  word_.clear();
}

bool AnyHexReader::SkipEnded(std::uint8_t* o) {
  if (!word_ended_) return false;
  word_ended_ = false;
  Skip(word_, word_offset_, o);
  word_.clear();
  return true;
}

void AnyHexReader::FlushEnded(std::uint8_t*& o) {
  if (!word_ended_) return;
  word_ended_ = false;
  if (subscript_) {
    Skip(word_, word_offset_, o);
  } else {
    EmitWord(word_, word_offset_, value_, o);
  }
  word_.clear();
}

void AnyHexReader::EndEscape(std::uint8_t*& o) {
  if (mode_ == Mode::kHexEscape) {
    if (escape_digits_ == 0 || escape_value_ > 0xFF) {
      Skip("\\x", escape_offset_, o);
    } else {
      *o++ = static_cast<std::uint8_t>(escape_value_);
    }
  } else if (mode_ == Mode::kOctalEscape) {
    *o++ = static_cast<std::uint8_t>(escape_value_ & 0xFF);
  }
  mode_ = Mode::kString;
}

const char* AnyHexReader::ReadString(const char* p, const char* end, std::uint64_t base, std::uint8_t*& o) {
  while (p < end) {
    const auto c = static_cast<unsigned char>(*p);
    switch (mode_) {
      case Mode::kString:
        if (c == '"') {
          mode_ = Mode::kWords;
          return p + 1;
        }
        if (c == '\n') {  // a literal ends with its line
          mode_ = Mode::kWords;
          return p;
        }
        if (c == '\\') {
          mode_ = Mode::kEscape;
          escape_offset_ = base;
        } else {
          *o++ = c;
        }
        ++p;
        ++base;
        break;
      case Mode::kEscape: {
        static constexpr char kSimple[] = "n\nt\tr\ra\ab\bf\fv\v\\\\''\"\"??";
        mode_ = Mode::kString;
        if (c == 'x' || c == 'X') {
          mode_ = Mode::kHexEscape;
          escape_value_ = 0;
          escape_digits_ = 0;
        } else if (c >= '0' && c <= '7') {
          mode_ = Mode::kOctalEscape;
          escape_value_ = c - '0';
          escape_digits_ = 1;
        } else if (c == '\n') {
          // a line continued: nothing
        } else if (const char* at = static_cast<const char*>(std::memchr(kSimple, c, sizeof kSimple - 1));
                   at != nullptr && (at - kSimple) % 2 == 0) {
          *o++ = static_cast<std::uint8_t>(at[1]);
        } else {
          *o++ = c;  // an escape C does not define: the character
        }
        ++p;
        ++base;
        break;
      }
      case Mode::kHexEscape:
        if (const int d = DigitValue(c); d >= 0) {
          escape_value_ = escape_value_ > 0xFFF ? 0x1000 : escape_value_ * 16 + static_cast<std::uint32_t>(d);
          ++escape_digits_;
          ++p;
          ++base;
        } else {
          EndEscape(o);
        }
        break;
      case Mode::kOctalEscape:
        if (c >= '0' && c <= '7' && escape_digits_ < 3) {
          escape_value_ = escape_value_ * 8 + (c - '0');
          ++escape_digits_;
          ++p;
          ++base;
        } else {
          EndEscape(o);
        }
        break;
      case Mode::kWords:
        return p;
    }
  }
  return p;
}

std::size_t AnyHexReader::Read(std::string_view part, std::uint8_t* out) {
  const CharClasses& classes = Classes();
  const char* const begin = part.data();
  const char* p = begin;
  const char* const end = p + part.size();
  std::uint8_t* o = out;
  call_out_ = out;
  const auto offset_of = [&](const char* at) { return offset_ + static_cast<std::uint64_t>(at - begin); };
  while (p < end) {
    if (mode_ != Mode::kWords) {
      p = ReadString(p, end, offset_of(p), o);
      continue;
    }
    if (word_open_) {
      const char* q = p;
      while (q < end && !classes.separator[static_cast<unsigned char>(*q)]) ++q;
      if (long_ != Long::kNo) {
        TakeLong(p, static_cast<std::size_t>(q - p), offset_of(p), o);
      } else {
        const std::size_t room = kHeldWord - word_.size();
        const std::size_t n = static_cast<std::size_t>(q - p);
        word_.append(p, n < room ? n : room);
        if (n >= room) {
          GoLong(o);
          if (n > room) TakeLong(p + room, n - room, offset_of(p + room), o);
        }
      }
      p = q;
      if (q < end) EndWord(o);
      continue;
    }
    const auto c = static_cast<unsigned char>(*p);
    if (classes.separator[c]) {
      ++p;
      if (classes.space[c]) continue;
      switch (c) {
        case '[':
          // The word before a subscript names an array: never bytes.
          if (SkipEnded(o)) subscript_ = true;
          break;
        case ']':
          FlushEnded(o);
          subscript_ = false;
          break;
        case '=':
          SkipEnded(o);  // the name a value is given to
          value_ = true;
          break;
        case '{':
          FlushEnded(o);
          value_ = false;
          break;
        case '"':
          FlushEnded(o);
          value_ = false;
          mode_ = Mode::kString;
          break;
        case ';':
          FlushEnded(o);
          value_ = subscript_ = false;
          break;
        default:
          FlushEnded(o);
          break;
      }
      continue;
    }
    FlushEnded(o);
    // Pieces of two digits and a space, as listings have them, 16 or 32 at
    // a step.  The last piece of the run is left to the words below: a
    // "[" or "=" after it would make it a name.
    if (!percent_ && !value_ && !subscript_) {
      const std::size_t run = SpacedRun(p, static_cast<std::size_t>(end - p), o, /*lower=*/true, /*decode=*/true);
      if (run >= 6) {
        p += run - 3;
        o += (run - 3) / 3;
      }
    }
    word_open_ = true;
    word_offset_ = offset_of(p);
  }
  offset_ += part.size();
  written_ += static_cast<std::uint64_t>(o - out);
  return static_cast<std::size_t>(o - out);
}

std::size_t AnyHexReader::Finish(std::uint8_t* out) {
  std::uint8_t* o = out;
  call_out_ = out;
  if (mode_ == Mode::kHexEscape || mode_ == Mode::kOctalEscape) EndEscape(o);
  mode_ = Mode::kWords;
  if (word_open_) EndWord(o);
  FlushEnded(o);
  written_ += static_cast<std::uint64_t>(o - out);
  return static_cast<std::size_t>(o - out);
}

}  // namespace quorbel::hex
