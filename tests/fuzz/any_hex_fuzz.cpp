// The reader of any form of hex (quorbel-hex -r -a) on any input.
//
// Read whole, an input shorter than AnyHexReader::kHeldWord must give what
// a plain restatement of conversion/any_hex.h gives, written here from its
// rules and sharing no code with the reader: the same bytes, the same
// number of skipped words, the first of them named with the same text and
// offset, and the same count of bytes before the first.  So every byte of
// the output comes from something the rules read (a pair of digits, a
// unit, a percent escape or a string literal's character), and every word
// they do not read is named.
//
// On every input, also long ones: the reader fed in parts cut at places
// drawn from the input gives what it gives fed whole, and every word it
// names begins inside the input, with the text found there.
//
// The other way: the input's bytes written in every form (conversion/
// hex_forms.h), in parts, with a number of columns and a name drawn from
// the input, read back to exactly those bytes.  Only the C form's
// declaration is skipped, its seven words named; the percent form reads
// back when its first line holds an escape, as the reader decides by the
// first word it reads so.  Some inputs are repeated past kHeldWord first,
// so that the long words of the plain and percent forms are read too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/any_hex.h"
#include "conversion/hex_forms.h"
#include "fuzz/fuzz_check.h"

namespace {

using quorbel::fuzz::Fail;
using quorbel::fuzz::HexDump;
using quorbel::hex::AnyHexReader;
using quorbel::hex::Form;
using quorbel::hex::FormWriter;

struct Named {
  std::string text;
  std::uint64_t offset;
};

// What a reading gave: the bytes, every skipped word (the reader keeps only
// the first few), how many, and the bytes before the first.
struct Reading {
  std::string bytes;
  std::vector<Named> named;
  std::uint64_t skipped = 0;
  std::uint64_t before_first_skip = 0;
};

std::string Show(const Reading& r) {
  std::string s = "  bytes: " + HexDump(r.bytes) + "\n  skipped " + std::to_string(r.skipped) + ":";
  for (const Named& n : r.named) s += " [" + HexDump(n.text) + "@" + std::to_string(n.offset) + "]";
  return s + "\n  bytes before the first skip: " + std::to_string(r.before_first_skip);
}

// ---- The restatement: the rules of conversion/any_hex.h, read whole. ----

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool EndsWord(char c) { return IsSpace(c) || std::string_view(",;:{}[]()=\"").find(c) != std::string_view::npos; }
int Digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
bool IsPrefix(std::string_view two) {
  return two == "0x" || two == "0X" || two == "\\x" || two == "\\X" || two == "&H" || two == "&h";
}

class Restated {
 public:
  explicit Restated(std::string_view input) : in_(input) {}

  Reading Read() {
    std::size_t i = 0;
    while (i < in_.size()) {
      const char c = in_[i];
      if (!EndsWord(c)) {
        Flush();
        std::size_t end = i;
        while (end < in_.size() && !EndsWord(in_[end])) ++end;
        pending_ = in_.substr(i, end - i);
        pending_at_ = i;
        has_pending_ = true;
        i = end;
        continue;
      }
      ++i;
      if (IsSpace(c)) continue;  // a word before white space still waits for what follows
      if (c == '[' || c == '=') {
        if (has_pending_) {  // a name
          Skip(pending_, pending_at_);
          has_pending_ = false;
          if (c == '[') subscript_ = true;
        }
        if (c == '=') value_ = true;
        continue;
      }
      Flush();
      if (c == ']') subscript_ = false;
      if (c == '{') value_ = false;
      if (c == ';') value_ = subscript_ = false;
      if (c == '"') {
        value_ = false;
        i = Literal(i);
      }
    }
    Flush();
    if (r_.skipped == 0) r_.before_first_skip = r_.bytes.size();  // all of them, while none was skipped
    return r_;
  }

 private:
  void Skip(std::string_view text, std::uint64_t at) {
    if (r_.skipped++ == 0) r_.before_first_skip = r_.bytes.size();
    r_.named.push_back({std::string(text.substr(0, AnyHexReader::kShownBytes)), at});
  }

  void Flush() {
    if (!has_pending_) return;
    has_pending_ = false;
    if (subscript_) {
      Skip(pending_, pending_at_);
      return;
    }
    std::optional<std::string> bytes;
    bool has_escape = false;
    for (std::size_t k = 0; k + 2 < pending_.size(); ++k) {
      has_escape = has_escape || (pending_[k] == '%' && Digit(pending_[k + 1]) >= 0 && Digit(pending_[k + 2]) >= 0);
    }
    if (percent_ || has_escape) {
      bytes = Percent(pending_);
      if (bytes) percent_ = true;
    } else if (!value_) {
      bytes = Units(pending_);
    }
    if (bytes) {
      r_.bytes += *bytes;
    } else {
      Skip(pending_, pending_at_);
    }
  }

  // Every "%" with two digits after it, the rest as it is.
  static std::optional<std::string> Percent(std::string_view w) {
    std::string bytes;
    for (std::size_t k = 0; k < w.size(); ++k) {
      if (w[k] != '%') {
        bytes += w[k];
      } else if (k + 2 < w.size() && Digit(w[k + 1]) >= 0 && Digit(w[k + 2]) >= 0) {
        bytes += static_cast<char>(Digit(w[k + 1]) * 16 + Digit(w[k + 2]));
        k += 2;
      } else {
        return std::nullopt;
      }
    }
    return bytes;
  }

  // Pairs of digits alone, or units: a prefix and every digit after it,
  // one or an even number of them.
  static std::optional<std::string> Units(std::string_view w) {
    std::string bytes;
    const auto pairs = [&bytes](std::string_view digits) {
      for (std::size_t k = 0; k < digits.size(); k += 2) {
        bytes += static_cast<char>(Digit(digits[k]) * 16 + Digit(digits[k + 1]));
      }
    };
    const auto digits_from = [w](std::size_t k) {
      std::size_t end = k;
      while (end < w.size() && Digit(w[end]) >= 0) ++end;
      return w.substr(k, end - k);
    };
    if (w.empty()) return std::nullopt;
    if (w.size() < 2 || !IsPrefix(w.substr(0, 2))) {
      const std::string_view digits = digits_from(0);
      if (digits.size() != w.size() || w.size() % 2 != 0) return std::nullopt;
      pairs(digits);
      return bytes;
    }
    for (std::size_t k = 0; k < w.size();) {
      if (k + 2 > w.size() || !IsPrefix(w.substr(k, 2))) return std::nullopt;
      const std::string_view digits = digits_from(k + 2);
      if (digits.size() == 1) {
        bytes += static_cast<char>(Digit(digits[0]));
      } else if (!digits.empty() && digits.size() % 2 == 0) {
        pairs(digits);
      } else {
        return std::nullopt;
      }
      k += 2 + digits.size();
    }
    return bytes;
  }

  // A C string literal from in_[i], just after its opening quote, up to its
  // closing quote or its line's end.  Returns where the words go on.
  std::size_t Literal(std::size_t i) {
    static constexpr std::string_view kNamed = "n\nt\tr\ra\ab\bf\fv\v";
    while (i < in_.size()) {
      const char c = in_[i];
      if (c == '"') return i + 1;
      if (c == '\n') return i;
      ++i;
      if (c != '\\') {
        r_.bytes += c;
        continue;
      }
      const std::size_t backslash = i - 1;
      if (i == in_.size()) return i;  // a backslash at the end gives nothing
      const char e = in_[i++];
      if (e == 'x' || e == 'X') {
        std::size_t end = i;
        while (end < in_.size() && Digit(in_[end]) >= 0) ++end;
        std::string_view digits = in_.substr(i, end - i);
        i = end;
        const bool none = digits.empty();
        while (!digits.empty() && digits[0] == '0') digits.remove_prefix(1);
        if (none || digits.size() > 2) {
          Skip("\\x", backslash);
        } else {
          int value = 0;
          for (const char d : digits) value = value * 16 + Digit(d);
          r_.bytes += static_cast<char>(value);
        }
      } else if (e >= '0' && e <= '7') {
        int value = e - '0';
        for (int k = 1; k < 3 && i < in_.size() && in_[i] >= '0' && in_[i] <= '7'; ++k) value = value * 8 + (in_[i++] - '0');
        r_.bytes += static_cast<char>(value & 0xFF);
      } else if (e == '\n') {
        // the line goes on
      } else {
        std::size_t k = 0;
        while (k < kNamed.size() && kNamed[k] != e) k += 2;
        r_.bytes += k < kNamed.size() ? kNamed[k + 1] : e;  // \" \\ \' \? and the unknown: themselves
      }
    }
    return i;
  }

  std::string_view in_;
  Reading r_;
  std::string_view pending_;
  std::size_t pending_at_ = 0;
  bool has_pending_ = false;
  bool subscript_ = false;
  bool value_ = false;
  bool percent_ = false;
};

// ---- The reader under test. ----

std::uint64_t Hash(std::string_view bytes) {
  std::uint64_t state = 0xCBF29CE484222325;
  for (const char c : bytes) state = (state ^ static_cast<unsigned char>(c)) * 0x100000001B3;
  return state | 1;
}

std::uint64_t Next(std::uint64_t& state) {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return state;
}

// The input read in parts: all of it at once when `most` is 0, else of 1
// to `most` bytes, their sizes drawn from `seed`.
Reading ReadInParts(std::string_view input, std::size_t most, std::uint64_t seed) {
  AnyHexReader reader;
  Reading r;
  std::vector<std::uint8_t> out;
  const auto take = [&](std::size_t n) { r.bytes.append(reinterpret_cast<const char*>(out.data()), n); };
  for (std::size_t at = 0; at < input.size();) {
    const std::size_t part = most == 0 ? input.size() : std::min<std::size_t>(1 + Next(seed) % most, input.size() - at);
    out.resize(part + AnyHexReader::kHeldWord);
    take(reader.Read(input.substr(at, part), out.data()));
    at += part;
  }
  out.resize(AnyHexReader::kHeldWord + 8);
  take(reader.Finish(out.data()));
  for (const auto& skip : reader.NamedSkips()) r.named.push_back({skip.text, skip.offset});
  r.skipped = reader.SkippedCount();
  r.before_first_skip = reader.BytesBeforeFirstSkip();
  return r;
}

bool SameReading(const Reading& a, const Reading& b) {
  if (a.bytes != b.bytes || a.skipped != b.skipped || a.before_first_skip != b.before_first_skip) return false;
  const std::size_t named = std::min<std::uint64_t>(a.skipped, AnyHexReader::kNamedWords);
  if (a.named.size() < named || b.named.size() < named) return false;
  for (std::size_t k = 0; k < named; ++k) {
    if (a.named[k].text != b.named[k].text || a.named[k].offset != b.named[k].offset) return false;
  }
  return true;
}

void CheckSame(const char* what, const Reading& expected, const Reading& actual, std::string_view input) {
  if (SameReading(expected, actual)) return;
  Fail(what, "  input: " + HexDump(input) + "\nexpected:\n" + Show(expected) + "\nactual:\n" + Show(actual));
}

// Every word named begins inside the input with its text (a lone digit
// left at the end of a long run of pairs is named by where the run began).
void CheckNamedInInput(const Reading& r, std::string_view input) {
  if (r.named.size() != std::min<std::uint64_t>(r.skipped, AnyHexReader::kNamedWords)) {
    Fail("the first skipped words are named, up to kNamedWords", "  input: " + HexDump(input) + "\n" + Show(r));
  }
  if (r.before_first_skip > r.bytes.size() || r.bytes.size() > input.size()) {
    Fail("no byte comes from nothing", "  input: " + HexDump(input) + "\n" + Show(r));
  }
  for (const Named& n : r.named) {
    bool found = n.offset < input.size() && !n.text.empty() && n.text.size() <= AnyHexReader::kShownBytes;
    if (found && n.text == "\\x") {
      found = input.compare(n.offset, 2, "\\x") == 0 || input.compare(n.offset, 2, "\\X") == 0;
    } else if (found && n.text != "(a lone last digit)") {
      // At the start of its word; or, in a word too long to be held
      // whole, where it stops being hex.
      std::size_t start = n.offset, end = n.offset;
      while (start > 0 && !EndsWord(input[start - 1])) --start;
      while (end < input.size() && !EndsWord(input[end])) ++end;
      found = input.compare(n.offset, n.text.size(), n.text) == 0 &&
              (start == n.offset || end - start >= AnyHexReader::kHeldWord);
    }
    if (!found) Fail("a named word begins inside the input with its text", "  input: " + HexDump(input) + "\n" + Show(r));
  }
}

void CheckAnyInput(std::string_view input) {
  const Reading whole = ReadInParts(input, 0, 0);
  CheckNamedInInput(whole, input);
  if (input.size() < AnyHexReader::kHeldWord) {
    CheckSame("the reader reads as the rules say", Restated(input).Read(), whole, input);
  }
  const std::uint64_t seed = Hash(input);
  CheckSame("the reader fed in parts of up to 64 bytes reads as fed whole", whole, ReadInParts(input, 64, seed), input);
  CheckSame("the reader fed a byte at a time reads as fed whole", whole, ReadInParts(input, 1, seed), input);
}

// ---- The forms, written and read back. ----

std::string WriteForm(Form form, std::size_t columns, const std::string& name, std::string_view bytes,
                      bool line_feed, std::uint64_t seed) {
  FormWriter writer(form, columns, name);
  std::string text(writer.MostForStartOrFinish(), '\0');
  std::size_t n = static_cast<std::size_t>(writer.Start(text.data()) - text.data());
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t part = std::min<std::size_t>(1 + Next(seed) % 700, bytes.size() - at);
    text.resize(n + FormWriter::MostFor(part));
    n = static_cast<std::size_t>(writer.Write(bytes.substr(at, part), text.data() + n) - text.data());
    at += part;
  }
  text.resize(n + writer.MostForStartOrFinish());
  n = static_cast<std::size_t>(writer.Finish(text.data() + n, line_feed) - text.data());
  text.resize(n);
  return text;
}

// Whether the percent form's first line holds an escape where the reader
// decides how to read the word: in its first kHeldWord bytes.
bool PercentReadsBack(std::string_view text) {
  const std::string_view first = text.substr(0, std::min(text.find('\n'), AnyHexReader::kHeldWord));
  for (std::size_t k = 0; k + 2 < first.size(); ++k) {
    if (first[k] == '%' && Digit(first[k + 1]) >= 0 && Digit(first[k + 2]) >= 0) return true;
  }
  return text.empty() || text == "\n";
}

void CheckForms(std::string_view input) {
  if (input.empty()) return;
  const auto control = static_cast<unsigned char>(input[0]);
  std::string bytes(input.substr(1));
  if ((control & 0x80) != 0 && !bytes.empty()) {
    while (bytes.size() <= AnyHexReader::kHeldWord + 300) bytes += bytes;
  }
  static const std::string kNames[] = {"data", "font_bin", "DEAD", "_2_bin", "x", "s"};
  const std::string& name = kNames[(control >> 4) % 6];
  const std::size_t columns = (control & 0x07) == 0 ? 0 : (control & 0x07) * 5 - 4;
  const bool line_feed = (control & 0x08) != 0;
  const std::uint64_t seed = Hash(input);
  for (const Form form : {Form::kSpaced, Form::kPlain, Form::k0x, Form::kC, Form::kCString, Form::kPercent}) {
    const std::string text = WriteForm(form, columns, name, bytes, line_feed, seed);
    if (form == Form::kPercent && !PercentReadsBack(text)) continue;
    Reading expected;
    expected.bytes = bytes;
    expected.before_first_skip = bytes.size();
    if (form == Form::kC) {
      // "unsigned char NAME[] = {" and "unsigned int NAME_len = N;"
      const std::size_t second = text.rfind("unsigned int ");
      expected.named = {{"unsigned", 0}, {"char", 9}, {name, 14}, {"unsigned", second}, {"int", second + 9}};
      expected.skipped = 7;
      expected.before_first_skip = 0;
    }
    const std::string what = "form " + std::to_string(static_cast<int>(form)) + ", " + std::to_string(columns) +
                             " columns: reads back to its bytes";
    CheckSame(what.c_str(), expected, ReadInParts(text, 0, 0), text);
    CheckSame(what.c_str(), expected, ReadInParts(text, 97, seed), text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  CheckAnyInput(input);
  // The same input many times over, so that a word of it can outgrow what
  // the reader holds.
  if (!input.empty() && input.size() < 600 && input.find_first_of(" \n,") == std::string_view::npos) {
    std::string repeated(input);
    while (repeated.size() <= 2 * AnyHexReader::kHeldWord) repeated += input;
    CheckAnyInput(repeated);
  }
  CheckForms(input);
  return 0;
}
