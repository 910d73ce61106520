// The reader of any common form of hexadecimal (quorbel-hex -r -a), in
// parts of any size, cut anywhere, with memory that does not grow with the
// input.
//
// The input is cut into words at white space, ",", ";", ":", "{", "}",
// "[", "]", "(", ")" and "=".  A word gives bytes when it is
//   - pairs of digits of either case: "d6", "D6D0CEC4";
//   - units with a prefix, "0x", "0X", "\x", "&H" or "&h", each with one
//     digit or pairs of them: "0xD6", "0x5" (05), "\xD6\xD0", "&HD6";
//   - percent-encoded: "%D6%D0", where every other character is itself
//     ("%D6%D0abc" gives D6 D0 61 62 63).  Once a word was read so, every
//     later word of the input is read so too, as the rest of an address.
// Between double quotes the input is a C string literal, read as C reads
// it: its plain characters are themselves, and its escapes (\xHH, \ooo,
// \n, \", \?, ...) their bytes; a literal closed and opened again ("\xD6"
// "A") goes on.
// Any other word ("static", "s", a lone digit, "50%") is skipped.  So is
// the C syntax around an array, by C's rules: a word before "[" or "=" is
// a name, a word inside the brackets after a name its size, and the words
// after "=" up to ";" the value of a declaration, unless they begin with
// "{" or a string, or are percent-encoded:
//   static const unsigned char s[] = {0xD6, 0xD0};  -> D6 D0, skips 5 words
//   unsigned int s_len = 12;                          -> nothing, skips 4 words
// A skipped word is counted, and the first kNamedWords are kept with
// their offsets for a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorbel::hex {

struct SkippedWord {
  std::string text;     // its first kShownBytes bytes
  std::uint64_t offset; // where it begins, in bytes from the start of the input
};

class AnyHexReader {
 public:
  // The longest word held whole until its end, to know whether it is a
  // name; a longer word is read as it comes (a run of pairs, its units or
  // its percent escapes), and where it stops being hex, the rest of it is
  // skipped, named at that place.  The same bytes and names come however
  // the input is cut into parts.
  static constexpr std::size_t kHeldWord = 4096;
  static constexpr std::size_t kNamedWords = 5;
  static constexpr std::size_t kShownBytes = 40;

  // Reads the next part and writes the bytes it completes to `out`, which
  // has room for part.size() + kHeldWord bytes.  Returns how many.
  std::size_t Read(std::string_view part, std::uint8_t* out);
  // Ends the input: writes what a last word gives (room for kHeldWord +
  // 8 bytes).  Returns how many.
  std::size_t Finish(std::uint8_t* out);

  std::uint64_t SkippedCount() const { return skipped_; }
  const std::vector<SkippedWord>& NamedSkips() const { return named_; }
  // How many bytes were written before the first skipped word; all of
  // them while none was skipped.
  std::uint64_t BytesBeforeFirstSkip() const { return skipped_ == 0 ? written_ : before_first_skip_; }

 private:
  enum class Mode : std::uint8_t { kWords, kString, kEscape, kHexEscape, kOctalEscape };
  enum class Long : std::uint8_t { kNo, kPairs, kUnits };

  void Skip(std::string_view text, std::uint64_t offset, std::uint8_t* o);
  void EndWord(std::uint8_t*& o);
  void FlushEnded(std::uint8_t*& o);
  // Skips the word that ended, a name as what follows it shows; whether
  // there was one.
  bool SkipEnded(std::uint8_t* o);
  void EmitWord(std::string_view word, std::uint64_t offset, bool value, std::uint8_t*& o);
  void GoLong(std::uint8_t*& o);
  void ReadHeld(bool last, std::uint8_t*& o);
  void StopLong(std::size_t at);
  void TakeLong(const char* p, std::size_t n, std::uint64_t at, std::uint8_t*& o);
  void EndEscape(std::uint8_t*& o);
  const char* ReadString(const char* p, const char* end, std::uint64_t base, std::uint8_t*& o);

  Mode mode_ = Mode::kWords;
  std::string word_;
  std::uint64_t word_offset_ = 0;
  bool word_open_ = false;   // a word is being read
  bool word_ended_ = false;  // it ended, and waits for what follows
  Long long_ = Long::kNo;
  bool long_failed_ = false;  // the rest of a long word is being skipped
  int long_nibble_ = -1;      // Long::kPairs: a high digit waiting for its low one
  bool failed_pending_ = false;  // a long word stopped being hex; its rest is named when it ends
  std::string failed_text_;      // the rest's first kShownBytes bytes
  std::uint64_t failed_offset_ = 0;
  bool subscript_ = false;    // inside "[...]" after a name
  bool value_ = false;        // after a name's "="
  bool percent_ = false;      // the input is percent-encoded
  std::uint32_t escape_value_ = 0;
  int escape_digits_ = 0;
  std::uint64_t escape_offset_ = 0;
  std::uint64_t offset_ = 0;   // bytes of the input read so far
  std::uint64_t written_ = 0;  // bytes written before the current call
  std::uint8_t* call_out_ = nullptr;
  std::uint64_t skipped_ = 0;
  std::uint64_t before_first_skip_ = 0;
  std::vector<SkippedWord> named_;
};

}  // namespace quorbel::hex
