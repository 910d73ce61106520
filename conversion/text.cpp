#include "conversion/text.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace quorbel {
namespace {

std::int32_t ClampToInt32(std::size_t n) {
  return n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())
             ? std::numeric_limits<std::int32_t>::max()
             : static_cast<std::int32_t>(n);
}

// Full-width and other two-byte forms of ASCII characters that a number may be
// typed with, brought down to the ASCII byte; everything else is copied, and a
// high byte that ends the text is dropped.
Text NarrowText(TextView text) {
  Text narrowed;
  narrowed.reserve(text.size());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    if (!TakesNextByte(lead)) {
      narrowed.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    if (i + 1 == n) break;  // a lone high byte at the end is dropped
    const auto trail = static_cast<std::uint8_t>(text[i + 1]);
    if (lead == 0xA1 && trail == 0xA1) {
      narrowed.push_back(' ');  // ideographic space
    } else if (lead == 0xA1 && trail == 0xAB) {
      narrowed.push_back('~');  // full-width tilde
    } else if (lead == 0xA1 && (trail == 0xEE || trail == 0xEF)) {
      narrowed.push_back('*');  // white star, black star
    } else if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
      narrowed.push_back(static_cast<char>(trail - 0x80));  // full-width ASCII
    } else {
      narrowed.push_back(static_cast<char>(lead));
      narrowed.push_back(static_cast<char>(trail));
    }
    i += 2;
  }
  return narrowed;
}

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsSpace(char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

// Reads the longest leading decimal number of an ASCII text, as described at
// NumericValue.  The number is rebuilt in the one form std::from_chars reads
// so that the result does not depend on the C locale's decimal point.
double ReadDecimal(TextView s) {
  std::size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';

  const std::size_t int_begin = i;
  while (i < s.size() && IsDigit(s[i])) ++i;
  const TextView int_digits = s.substr(int_begin, i - int_begin);
  TextView frac_digits;
  if (i < s.size() && s[i] == '.') {
    const std::size_t frac_begin = ++i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    frac_digits = s.substr(frac_begin, i - frac_begin);
  }
  if (int_digits.empty() && frac_digits.empty()) return 0.0;

  // The exponent counts only when its letter is followed by digits.
  long long exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    std::size_t j = i + 1;
    bool exponent_negative = false;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent_negative = s[j++] == '-';
    if (j < s.size() && IsDigit(s[j])) {
      constexpr long long kSaturated = 1'000'000'000;  // far beyond any double
      for (; j < s.size() && IsDigit(s[j]); ++j) {
        exponent = std::min(exponent * 10 + (s[j] - '0'), kSaturated);
      }
      if (exponent_negative) exponent = -exponent;
    }
  }

  std::string normalized;
  normalized.reserve(int_digits.size() + frac_digits.size() + 16);
  normalized.append(int_digits.empty() ? TextView("0") : int_digits);
  if (!frac_digits.empty()) normalized.append(".").append(frac_digits);
  normalized.append("e").append(std::to_string(exponent));

  double value = 0.0;
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  const auto [end, error] =
      std::from_chars(normalized.data(), normalized.data() + normalized.size(), value);
  (void)end;
  const bool out_of_range = error == std::errc::result_out_of_range;
#else
  // A standard library without a floating-point from_chars (the browser's):
  // its C library's strtod reads '.' whatever the locale, as it has only
  // the "C" one.
  errno = 0;
  value = std::strtod(normalized.c_str(), nullptr);
  const bool out_of_range = errno == ERANGE;
#endif
  if (out_of_range) {
    // Tell overflow from underflow by where the first significant digit
    // stands relative to the decimal point.
    long long magnitude = exponent;
    const std::size_t first = int_digits.find_first_not_of('0');
    if (first != TextView::npos) {
      magnitude += static_cast<long long>(int_digits.size() - first);
    } else {
      const std::size_t frac_first = frac_digits.find_first_not_of('0');
      magnitude -= static_cast<long long>(frac_first);
    }
    value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -value : value;
}

}  // namespace

Bytes TextToBytes(TextView text) { return Bytes(text.begin(), text.end()); }

Text BytesToText(const Bytes& bytes) {
  std::size_t length = 0;
  while (length < bytes.size() && bytes[length] != 0) ++length;
  return Text(reinterpret_cast<const char*>(bytes.data()), length);
}

std::int32_t BytesLength(const Bytes& bytes) { return ClampToInt32(bytes.size()); }

std::uint8_t ByteAt(const Bytes& bytes, std::int32_t position) {
  if (position < 1 || static_cast<std::size_t>(position) > bytes.size()) return 0;
  return bytes[static_cast<std::size_t>(position) - 1];
}

double NumericValue(std::uint8_t byte) { return byte; }

double NumericValue(TextView text) {
  const Text narrowed = NarrowText(text);
  return ReadDecimal(TextView(narrowed));
}

std::int32_t TruncateToInt(double number) {
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (!(number >= -kTwoTo63 && number < kTwoTo63)) return 0;
  const auto wide = static_cast<std::int64_t>(number);  // rounds toward zero
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(wide)));
}

Text HexText(std::int32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  auto pattern = static_cast<std::uint32_t>(value);
  char buffer[8];
  char* first = buffer + sizeof buffer;
  do {
    *--first = kDigits[pattern & 0xF];
    pattern >>= 4;
  } while (pattern != 0);
  return Text(first, buffer + sizeof buffer);
}

std::uint8_t ToByte(std::int32_t value) {
  return static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFF);
}

std::int32_t TextLength(TextView text) { return ClampToInt32(text.size()); }

Text TextLeft(TextView text, std::int32_t count) {
  if (count <= 0) return Text();
  return Text(text.substr(0, static_cast<std::size_t>(count)));
}

Text TextRight(TextView text, std::int32_t count) {
  if (count <= 0) return Text();
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(count));
  return Text(text.substr(text.size() - n));
}

namespace {

// The pieces SplitText makes of a text, one at a time.  With the empty
// separator the whole text is the one piece.
class TextSplitter {
 public:
  TextSplitter(TextView text, TextView separator) : text_(text), separator_(separator) {}

  // The next piece (possibly empty), or false when there are no more.
  bool Next(TextView* piece);

 private:
  TextView text_;
  TextView separator_;
  std::size_t piece_start_ = 0;
  std::size_t scan_ = 0;
  bool done_ = false;
};

bool TextSplitter::Next(TextView* piece) {
  if (done_ || text_.empty()) return false;
  if (separator_.empty()) {
    done_ = true;
    *piece = text_;
    return true;
  }
  if (separator_.size() == 1) {
    // The common case, a listing cut at spaces, in a loop of its own.
    const char sep = separator_[0];
    const std::size_t n = text_.size();
    while (scan_ < n) {
      const char c = text_[scan_];
      if (c == sep) {
        *piece = text_.substr(piece_start_, scan_ - piece_start_);
        piece_start_ = ++scan_;
        return true;
      }
      if (!TakesNextByte(static_cast<std::uint8_t>(c))) {
        ++scan_;
      } else if (scan_ + 1 == n) {
        break;
      } else {
        scan_ += 2;
      }
    }
  }
  while (text_.size() - scan_ >= separator_.size()) {
    if (text_.compare(scan_, separator_.size(), separator_) == 0) {
      *piece = text_.substr(piece_start_, scan_ - piece_start_);
      scan_ += separator_.size();
      piece_start_ = scan_;
      return true;
    }
    if (TakesNextByte(static_cast<std::uint8_t>(text_[scan_]))) {
      if (scan_ + 1 == text_.size()) break;
      scan_ += 2;  // a two-byte character is passed over whole
    } else {
      ++scan_;
    }
  }
  // What follows the last separator; a separator at the very end leaves
  // nothing, and so no piece.
  done_ = true;
  if (piece_start_ == text_.size()) return false;
  *piece = text_.substr(piece_start_);
  return true;
}

}  // namespace

TextList SplitText(TextView text, std::optional<TextView> separator,
                   std::optional<std::int32_t> limit) {
  // A limit ends the split after that many pieces, so the pieces it keeps are
  // the first ones of the unlimited split.
  const std::int32_t keep = limit ? std::max(*limit, 0) : std::numeric_limits<std::int32_t>::max();
  TextList pieces;
  TextSplitter splitter(text, separator.value_or(TextView(",")));
  TextView piece;
  while (pieces.Count() < keep && splitter.Next(&piece)) pieces.Append(Text(piece));
  return pieces;
}

bool TextEqual(TextView a, TextView b) { return a == b; }

}  // namespace quorbel
