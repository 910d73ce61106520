#include "conversion/utf8_cp936.h"

#include <array>
#include <cstring>

#include "conversion/cp936.h"

namespace quorbel::cp936 {
namespace {

// Whether all eight bytes at `p` are 0x20-0x7F, the bytes that both
// directions copy as they are.  A byte below 0x20 borrows in the
// subtraction and sets its top bit; lower bytes that pass borrow nothing,
// so the test is exact for the block as a whole.
bool EightPrintableAscii(const std::uint8_t* p) {
  std::uint64_t block;
  std::memcpy(&block, p, 8);
  constexpr std::uint64_t kSpaces = 0x2020202020202020;
  constexpr std::uint64_t kTopBits = 0x8080808080808080;
  return ((block | (block - kSpaces)) & kTopBits) == 0;
}

bool IsPrintableAscii(std::uint8_t byte) { return static_cast<std::uint8_t>(byte - 0x20) < 0x60; }

// Copies the run of printable ASCII that starts at `p`, bytes that are the
// same in both encodings, eight at a time where it can; returns the end of
// the output.
char* CopyPrintableAsciiRun(const std::uint8_t*& p, const std::uint8_t* end, char* o) {
  while (end - p >= 8 && EightPrintableAscii(p)) {
    std::memcpy(o, p, 8);
    o += 8;
    p += 8;
  }
  while (p < end && IsPrintableAscii(*p)) *o++ = static_cast<char>(*p++);
  return o;
}

// What the first byte of a UTF-8 sequence allows: its length (0: the byte
// begins no sequence), the range of the second byte, and the bits it
// gives to the value.  The ranges are those of well-formed UTF-8, which
// leave out overlong forms, surrogates and values past U+10FFFF.
struct LeadByte {
  std::uint8_t size = 0;
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  std::uint8_t value = 0;
};

constexpr std::array<LeadByte, 256> kLeadBytes = [] {
  std::array<LeadByte, 256> leads{};
  for (int b = 0xC2; b <= 0xDF; ++b) leads[b] = {2, 0x80, 0xBF, static_cast<std::uint8_t>(b & 0x1F)};
  for (int b = 0xE0; b <= 0xEF; ++b) leads[b] = {3, 0x80, 0xBF, static_cast<std::uint8_t>(b & 0x0F)};
  for (int b = 0xF0; b <= 0xF4; ++b) leads[b] = {4, 0x80, 0xBF, static_cast<std::uint8_t>(b & 0x07)};
  leads[0xE0].low = 0xA0;   // below: overlong
  leads[0xED].high = 0x9F;  // above: surrogates
  leads[0xF0].low = 0x90;   // below: overlong
  leads[0xF4].high = 0x8F;  // above: past U+10FFFF
  return leads;
}();

// The sequence of two or more bytes at `p`, of which `size` are there.
// Returns its length and sets `*ch`; 0 when the bytes there are a valid
// beginning that needs more; -1 when they are invalid.
int DecodeSequence(const std::uint8_t* p, std::size_t size, char32_t* ch) {
  const LeadByte& lead = kLeadBytes[p[0]];
  if (lead.size == 0) return -1;
  char32_t value = lead.value;
  for (std::size_t i = 1; i < lead.size; ++i) {
    if (i >= size) return 0;
    const std::uint8_t low = i == 1 ? lead.low : 0x80;
    const std::uint8_t high = i == 1 ? lead.high : 0xBF;
    if (p[i] < low || p[i] > high) return -1;
    value = value << 6 | (p[i] & 0x3F);
  }
  *ch = value;
  return lead.size;
}

// What each character of the BMP from U+0080 up becomes in a text file,
// FileCode's answer worked out once for all of them, so that a text of
// Chinese costs a lookup a character, not a call: its code, or
// kLineBreakCode for the separators that are line breaks.  Every code of a
// character from U+0080 up is 0x80 or more, so '?' there always means a
// character that the code page cannot hold.
constexpr std::uint16_t kLineBreakCode = 0x0A;

const std::uint16_t* FileCodes() {
  static const std::uint16_t* const codes = [] {
    auto* table = new std::uint16_t[0x10000];
    for (char32_t ch = 0; ch < 0x10000; ++ch) table[ch] = FileCode(ch);
    table[0x2028] = table[0x2029] = kLineBreakCode;
    return table;
  }();
  return codes;
}

// The character of every two bytes that begin with 0x80-0xFF, DecodePair's
// answer worked out once: 0 where they make none.
const char16_t* PairCharacters() {
  static const char16_t* const pairs = [] {
    auto* table = new char16_t[0x8000];
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
      for (int trail = 0; trail <= 0xFF; ++trail) {
        table[(lead - 0x80) << 8 | trail] = DecodePair(static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail));
      }
    }
    return table;
  }();
  return pairs;
}

}  // namespace

// The bytes that a character other than ASCII becomes in a text file; a
// character that the code page cannot hold is "?", counted, and the first
// one kept with the offset of its sequence.
char* Utf8ToCp936::PutFileCharacter(char32_t ch, std::uint64_t offset, char* out) {
  const std::uint16_t code = ch < 0x10000 ? file_codes_[ch] : '?';
  if (code == kLineBreakCode) {
    *out++ = '\r';
    *out++ = '\n';
    return out;
  }
  if (code == '?') {
    if (unmapped_count_++ == 0) {
      first_unmapped_ = ch;
      first_unmapped_offset_ = offset;
      first_unmapped_output_ = output_ + static_cast<std::uint64_t>(out - call_out_);
    }
  } else if (code >= 0x100) {
    *out++ = static_cast<char>(code >> 8);
  }
  *out++ = static_cast<char>(code & 0xFF);
  return out;
}

namespace {

constexpr std::uint8_t kByteOrderMark[3] = {0xEF, 0xBB, 0xBF};

char* PutUtf8(char16_t ch, char* out) {
  if (ch < 0x80) {
    *out++ = static_cast<char>(ch);
  } else if (ch < 0x800) {
    *out++ = static_cast<char>(0xC0 | ch >> 6);
    *out++ = static_cast<char>(0x80 | (ch & 0x3F));
  } else {  // the code page decodes to no surrogate
    *out++ = static_cast<char>(0xE0 | ch >> 12);
    *out++ = static_cast<char>(0x80 | (ch >> 6 & 0x3F));
    *out++ = static_cast<char>(0x80 | (ch & 0x3F));
  }
  return out;
}

}  // namespace

// Takes the bytes of a byte-order mark that the text begins with, holding
// them until all three are there, and drops the whole mark.  A text that
// begins otherwise leaves what it held to ConvertHeld: the start of another
// sequence.  Returns the bytes of `part` taken.
std::size_t Utf8ToCp936::TakeByteOrderMark(std::string_view part) {
  std::size_t taken = 0;
  while (held_size_ < 3 && taken < part.size() && static_cast<std::uint8_t>(part[taken]) == kByteOrderMark[held_size_]) {
    held_[held_size_++] = static_cast<std::uint8_t>(part[taken++]);
  }
  if (held_size_ == 3) {
    held_size_ = 0;
    at_start_ = false;
  } else if (taken < part.size()) {
    at_start_ = false;
  }
  return taken;
}

std::size_t Utf8ToCp936::ConvertHeld(std::string_view part, std::size_t* used, char* out) {
  // The held bytes and what the part adds to them, at most one sequence.
  std::uint8_t sequence[4];
  std::memcpy(sequence, held_, held_size_);
  const std::size_t added = part.size() < 4u - held_size_ ? part.size() : 4u - held_size_;
  std::memcpy(sequence + held_size_, part.data(), added);
  char32_t ch = 0;
  const int size = DecodeSequence(sequence, held_size_ + added, &ch);
  if (size < 0) {
    ok_ = false;
    error_offset_ = offset_ - held_size_;
    return 0;
  }
  if (size == 0) {  // the whole part is still not enough
    std::memcpy(held_ + held_size_, part.data(), part.size());
    held_size_ = static_cast<std::uint8_t>(held_size_ + part.size());
    *used = part.size();
    return 0;
  }
  *used = static_cast<std::size_t>(size) - held_size_;
  const std::uint64_t at = offset_ - held_size_;
  held_size_ = 0;
  after_cr_ = false;
  return static_cast<std::size_t>(PutFileCharacter(ch, at, out) - out);
}

std::size_t Utf8ToCp936::Convert(std::string_view part, char* out) {
  if (!ok_) return 0;
  if (file_codes_ == nullptr) file_codes_ = FileCodes();
  call_out_ = out;
  if (at_start_ && !part.empty()) {
    const std::size_t taken = TakeByteOrderMark(part);
    offset_ += taken;
    part.remove_prefix(taken);
  }
  const auto* const begin = reinterpret_cast<const std::uint8_t*>(part.data());
  const auto* p = begin;
  const auto* const end = begin + part.size();
  char* o = out;
  if (held_size_ > 0) {
    std::size_t used = 0;
    o += ConvertHeld(part, &used, o);
    p += used;
  }
  // The state in locals, and the loop left by `break`: `out` may alias this
  // object, so a member would be read again after every byte written.
  bool after_cr = after_cr_;
  const std::uint16_t* const codes = file_codes_;
  const bool go_on = ok_ && held_size_ == 0;
  while (go_on && p < end) {
    const std::uint8_t byte = *p;
    if (IsPrintableAscii(byte)) {
      o = CopyPrintableAsciiRun(p, end, o);
      after_cr = false;
      continue;
    }
    if (byte < 0x80) {
      if (byte == '\r' || (byte == '\n' && !after_cr)) {
        *o++ = '\r';
        *o++ = '\n';
      } else if (byte != '\n') {  // an LF after a CR is already written
        *o++ = static_cast<char>(byte);  // ASCII is itself, a NUL too
      }
      after_cr = byte == '\r';
      ++p;
      continue;
    }
    char32_t ch = 0;
    int size = 3;
    if (byte >= 0xE1 && byte <= 0xEC && end - p >= 3 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
      // U+1000-U+CFFF, most of the text that is not ASCII: every
      // continuation byte is allowed after these leads.
      ch = static_cast<char32_t>((byte & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
    } else {
      size = DecodeSequence(p, static_cast<std::size_t>(end - p), &ch);
    }
    if (size < 0) {
      ok_ = false;
      error_offset_ = offset_ + static_cast<std::uint64_t>(p - begin);
      break;
    }
    if (size == 0) {  // cut short by the end of the part
      held_size_ = static_cast<std::uint8_t>(end - p);
      std::memcpy(held_, p, held_size_);
      break;
    }
    // A two-byte code, the common case, without a call.
    if (const std::uint16_t code = ch < 0x10000 ? codes[ch] : '?'; code >= 0x100) {
      o[0] = static_cast<char>(code >> 8);
      o[1] = static_cast<char>(code & 0xFF);
      o += 2;
    } else {
      o = PutFileCharacter(ch, offset_ + static_cast<std::uint64_t>(p - begin), o);
    }
    after_cr = false;
    p += size;
  }
  after_cr_ = after_cr;
  offset_ += part.size();
  output_ += static_cast<std::uint64_t>(o - out);
  return static_cast<std::size_t>(o - out);
}

bool Utf8ToCp936::Finish() {
  if (ok_ && held_size_ > 0) {
    ok_ = false;
    error_offset_ = offset_ - held_size_;
  }
  return ok_;
}

void Cp936ToUtf8::Fail(std::uint64_t offset, std::uint8_t byte) {
  ok_ = false;
  error_offset_ = offset;
  error_byte_ = byte;
}

std::size_t Cp936ToUtf8::Convert(std::string_view part, char* out) {
  if (!ok_) return 0;
  const auto* const begin = reinterpret_cast<const std::uint8_t*>(part.data());
  const auto* p = begin;
  const auto* const end = begin + part.size();
  char* o = out;
  if (p < end && held_lead_) {
    held_lead_ = false;
    if (const char16_t ch = DecodePair(lead_, *p); ch != 0) {
      o = PutUtf8(ch, o);
      ++p;
    } else {
      Fail(offset_ - 1, lead_);
    }
  } else if (p < end && held_cr_) {
    held_cr_ = false;
    *o++ = *p == '\n' ? '\n' : '\r';
    if (*p == '\n') ++p;
  }
  const char16_t* const pairs = PairCharacters();
  // Stops by `break`, so that `out`, which may alias this object, costs no
  // reading of ok_ after every byte written.
  while (ok_ && p < end) {
    const std::uint8_t byte = *p;
    if (IsPrintableAscii(byte)) {
      o = CopyPrintableAsciiRun(p, end, o);
      continue;
    }
    if (byte >= 0x80) {
      // A pair first: no byte that begins one is a character alone.
      if (const char16_t pair = p + 1 < end ? pairs[(byte - 0x80) << 8 | p[1]] : 0; pair != 0) {
        o = PutUtf8(pair, o);
        p += 2;
      } else if (const char16_t single = DecodeFileSingle(byte); single != 0) {
        o = PutUtf8(single, o);
        ++p;
      } else if (p + 1 == end && byte != 0xFF) {  // a lead byte (0x81-0xFE): its trail comes next
        held_lead_ = true;
        lead_ = byte;
        ++p;
      } else {
        Fail(offset_ + static_cast<std::uint64_t>(p - begin), byte);
        break;
      }
    } else if (byte == '\r') {
      if (p + 1 == end) {
        held_cr_ = true;
        ++p;
      } else if (p[1] == '\n') {
        *o++ = '\n';
        p += 2;
      } else {
        *o++ = '\r';
        ++p;
      }
    } else if (byte == 0) {
      Fail(offset_ + static_cast<std::uint64_t>(p - begin), byte);
      break;
    } else {
      *o++ = static_cast<char>(byte);
      ++p;
    }
  }
  offset_ += part.size();
  return static_cast<std::size_t>(o - out);
}

std::size_t Cp936ToUtf8::Finish(char* out) {
  if (!ok_) return 0;
  if (held_lead_) {
    Fail(offset_ - 1, lead_);
    return 0;
  }
  if (held_cr_) {
    held_cr_ = false;
    *out = '\r';
    return 1;
  }
  return 0;
}

}  // namespace quorbel::cp936
