// The core's text operations on any arguments, each held to its contract
// (conversion/text.h) rather than merely run: every operation is total, so
// any text, count, position, separator and limit has one stated result.
//
//   SplitText      the pieces a plain walk of the cutting rule gives; joined
//                  with the separator they give back the text (less a final
//                  separator); a limit keeps the first pieces
//   NumericValue   the narrowing table and the number's grammar, read with
//                  strtod; never NaN
//   TextLeft/Right the counts clamp to 0..length, and the two halves join
//   BytesToText    the bytes before the first zero
//   and ByteAt, HexText, ToByte and TruncateToInt, whose results feed the
//   listing.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/text.h"
#include "fuzz/fuzz_check.h"

namespace {

using quorbel::fuzz::CheckBytes;
using quorbel::fuzz::Fail;
using quorbel::fuzz::HexDump;

bool IsHigh(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// The cutting rule as it reads: scan from the first byte; at a separator the
// piece so far is a member and the limit drops by one; a byte 0x80-0xFF
// takes the next byte with it, unless it is the last byte, which ends the
// scan; what follows the last separator is the last member if there is any.
std::vector<std::string> ReferenceSplit(std::string_view text, std::string_view separator,
                                        std::optional<std::int32_t> limit) {
  std::vector<std::string> members;
  std::int64_t left = limit ? std::max<std::int64_t>(*limit, 0) : -1;  // -1: no limit
  if (text.empty() || left == 0) return members;
  if (separator.empty()) return {std::string(text)};
  std::size_t start = 0;
  std::size_t scan = 0;
  while (text.size() - scan >= separator.size()) {
    if (text.compare(scan, separator.size(), separator) == 0) {
      members.emplace_back(text.substr(start, scan - start));
      scan += separator.size();
      start = scan;
      if (left > 0 && --left == 0) return members;
    } else if (IsHigh(text[scan])) {
      if (scan + 1 == text.size()) break;
      scan += 2;
    } else {
      ++scan;
    }
  }
  if (start < text.size()) members.emplace_back(text.substr(start));
  return members;
}

std::string Members(const std::vector<std::string>& members) {
  std::string out;
  for (const std::string& m : members) out += "[" + HexDump(m) + "] ";
  return out;
}

std::vector<std::string> Members(const quorbel::TextList& list) {
  std::vector<std::string> members;
  for (const quorbel::Text& member : list) members.emplace_back(member);
  return members;
}

void CheckSplit(std::string_view text, std::string_view separator, std::optional<std::int32_t> limit) {
  const std::vector<std::string> actual = Members(quorbel::SplitText(text, separator, limit));
  const std::vector<std::string> expected = ReferenceSplit(text, separator, limit);
  const std::string detail = "  text: " + HexDump(text) + "\n  separator: " + HexDump(separator) +
                             "\n  limit: " + (limit ? std::to_string(*limit) : "none") +
                             "\n  expected: " + Members(expected) + "\n  actual:   " + Members(actual);
  if (actual != expected) Fail("SplitText cuts as the rule says", detail);
  if (static_cast<std::int64_t>(actual.size()) != quorbel::SplitText(text, separator, limit).Count()) {
    Fail("Count counts the members", detail);
  }

  const std::vector<std::string> all = Members(quorbel::SplitText(text, separator));
  if (limit) {
    // A limit ends the split early: the members are the first ones of the
    // unlimited split.
    const std::size_t keep = std::min<std::size_t>(all.size(), static_cast<std::size_t>(std::max(*limit, 0)));
    if (actual != std::vector<std::string>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(keep))) {
      Fail("a limit keeps the first members of the unlimited split", detail);
    }
  }
  if (!separator.empty()) {
    // Nothing is lost or added: the members joined with the separator are
    // the text, unless it ends in a separator, which leaves no member after it.
    std::string joined;
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (i > 0) joined.append(separator);
      joined += all[i];
    }
    if (joined != text && joined + std::string(separator) != text) {
      Fail("the members joined with the separator give back the text", detail);
    }
  }
}

// The narrowing step, from its table: full-width forms of ASCII to ASCII, a
// high byte at the end dropped, every other byte or pair kept.
std::string ReferenceNarrow(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    if (i + 1 == text.size()) break;
    const auto trail = static_cast<unsigned char>(text[i + 1]);
    if (lead == 0xA1 && trail == 0xA1) {
      out += ' ';
    } else if (lead == 0xA1 && trail == 0xAB) {
      out += '~';
    } else if (lead == 0xA1 && (trail == 0xEE || trail == 0xEF)) {
      out += '*';
    } else if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
      out += static_cast<char>(trail - 0x80);
    } else {
      out += static_cast<char>(lead);
      out += static_cast<char>(trail);
    }
    i += 2;
  }
  return out;
}

// The number's grammar on the narrowed text, matched by hand; the matched
// part (d and D turned into e) is then read by the C library.
double ReferenceNumericValue(std::string_view text) {
  const std::string s = ReferenceNarrow(text);
  std::size_t i = 0;
  const auto digit = [&](std::size_t at) { return at < s.size() && s[at] >= '0' && s[at] <= '9'; };
  while (i < s.size() && (s[i] == ' ' || (s[i] >= 0x09 && s[i] <= 0x0D))) ++i;
  std::string number;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) number += s[i++];
  std::size_t digits = 0;
  for (; digit(i); ++i, ++digits) number += s[i];
  if (i < s.size() && s[i] == '.') {
    number += s[i++];
    for (; digit(i); ++i, ++digits) number += s[i];
  }
  if (digits == 0) return 0.0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent += s[j++];
    if (digit(j)) {
      for (; digit(j); ++j) exponent += s[j];
      number += exponent;
    }
  }
  return std::strtod(number.c_str(), nullptr);
}

void CheckNumericValue(std::string_view text) {
  const double actual = quorbel::NumericValue(text);
  const double expected = ReferenceNumericValue(text);
  if (std::isnan(actual) || std::memcmp(&actual, &expected, sizeof actual) != 0) {
    char detail[160];
    std::snprintf(detail, sizeof detail, "  expected: %.17g\n  actual:   %.17g", expected, actual);
    Fail("NumericValue reads the leading number", "  text: " + HexDump(text) + "\n" + detail);
  }
  // Whatever the number, truncating it is defined (UBSan watches the cast).
  (void)quorbel::TruncateToInt(actual);
}

// The low 32 bits of the integer part, for numbers that a 64-bit integer
// holds; 0 for all others and NaN.
std::int32_t ReferenceTruncate(double number) {
  if (!(number >= -9223372036854775808.0 && number < 9223372036854775808.0)) return 0;
  double low = std::fmod(std::trunc(number), 4294967296.0);
  if (low < 0) low += 4294967296.0;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(low));
}

void CheckNumbers(std::int32_t value, double number, std::uint8_t byte) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(value));
  CheckBytes("HexText is printf's %X", hex, quorbel::HexText(value), {});
  if (quorbel::ToByte(value) != (static_cast<std::uint32_t>(value) & 0xFF)) Fail("ToByte keeps the low 8 bits");
  if (quorbel::TruncateToInt(number) != ReferenceTruncate(number)) {
    char detail[64];
    std::snprintf(detail, sizeof detail, "  number: %a", number);
    Fail("TruncateToInt keeps the low 32 bits of the integer part", detail);
  }
  if (quorbel::NumericValue(byte) != static_cast<double>(byte)) Fail("NumericValue of a byte is its unsigned value");
}

void CheckLeftRight(std::string_view text, std::int32_t count) {
  const std::int64_t length = static_cast<std::int64_t>(text.size());
  const std::size_t n = static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, length));
  CheckBytes("TextLeft gives the first count bytes, clamped", text.substr(0, n),
             quorbel::TextLeft(text, count), text);
  CheckBytes("TextRight gives the last count bytes, clamped", text.substr(text.size() - n),
             quorbel::TextRight(text, count), text);
  const auto k = static_cast<std::int32_t>(n);
  CheckBytes("TextLeft and TextRight of the rest join to the text", text,
             quorbel::ConcatText(quorbel::TextLeft(text, k),
                                 quorbel::TextRight(text, quorbel::TextLength(text) - k)),
             text);
}

void CheckBytesOps(std::string_view raw, std::int32_t position) {
  const quorbel::Bytes bytes(raw.begin(), raw.end());
  CheckBytes("BytesToText gives the bytes before the first zero", raw.substr(0, raw.find('\0')),
             quorbel::BytesToText(bytes), raw);
  if (quorbel::BytesLength(bytes) != static_cast<std::int32_t>(raw.size())) Fail("BytesLength counts the bytes");
  for (std::int32_t at : {position, 0, 1, static_cast<std::int32_t>(raw.size()),
                          static_cast<std::int32_t>(raw.size()) + 1, std::numeric_limits<std::int32_t>::min(),
                          std::numeric_limits<std::int32_t>::max()}) {
    const std::uint8_t expected =
        at >= 1 && static_cast<std::size_t>(at) <= raw.size() ? static_cast<std::uint8_t>(raw[at - 1]) : 0;
    if (quorbel::ByteAt(bytes, at) != expected) {
      Fail("ByteAt reads 1..length and 0 elsewhere", "  position: " + std::to_string(at));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const auto count = provider.ConsumeIntegral<std::int32_t>();
  const auto value = provider.ConsumeIntegral<std::int32_t>();
  const auto number = provider.ConsumeFloatingPoint<double>();
  const auto byte = provider.ConsumeIntegral<std::uint8_t>();
  std::optional<std::int32_t> limit;
  if (provider.ConsumeBool()) {
    // Mostly small limits, which end a split early; sometimes any value.
    limit = provider.ConsumeBool() ? provider.ConsumeIntegralInRange<std::int32_t>(-2, 6)
                                   : provider.ConsumeIntegral<std::int32_t>();
  }
  const std::string separator = provider.ConsumeRandomLengthString(4);
  const std::string raw = provider.ConsumeRemainingBytesAsString();
  // A text holds no zero byte; the bytes may.
  std::string text = raw;
  std::erase(text, '\0');
  std::string sep = separator;
  std::erase(sep, '\0');

  CheckSplit(text, sep, limit);
  if (Members(quorbel::SplitText(text)) != Members(quorbel::SplitText(text, std::string_view(",")))) {
    Fail("SplitText cuts at \",\" when no separator is given", "  text: " + HexDump(text));
  }
  CheckNumericValue(text);
  CheckNumbers(value, number, byte);
  CheckLeftRight(text, count);
  CheckLeftRight(text, 1);
  CheckBytesOps(raw, count);
  if (quorbel::TextLength(text) != static_cast<std::int32_t>(text.size())) Fail("TextLength counts bytes");
  return 0;
}
