// quorbel-hex's two commands in-process, through the streams the program
// runs, fed in blocks cut everywhere.
#include "cli/hex_stream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "listing_rules.h"

namespace quorbel::cli {
namespace {

using testing::ExpectedListing;

// A string read in blocks: the first read gives at most `first` bytes (a
// pipe's short read), the others what is asked.
class StringInput : public ByteInput {
 public:
  explicit StringInput(std::string_view bytes, std::size_t first = SIZE_MAX) : bytes_(bytes), first_(first) {}
  std::size_t Read(char* buffer, std::size_t size, int*) override {
    if (reads_++ == 0 && size > first_) size = first_;
    const std::size_t n = std::min(size, bytes_.size() - given_);
    bytes_.copy(buffer, n, given_);
    given_ += n;
    return n;
  }
  std::size_t given() const { return given_; }

 private:
  std::string_view bytes_;
  std::size_t first_;
  std::size_t given_ = 0;
  int reads_ = 0;
};

class StringOutput : public ByteOutput {
 public:
  int Write(const char* data, std::size_t size) override {
    bytes.append(data, size);
    return 0;
  }
  std::string bytes;
};

struct Result {
  Outcome outcome;
  std::string out;
};

Result Command(bool reverse, std::string_view in, StreamOptions options, std::size_t first = SIZE_MAX) {
  StringInput input(in, first);
  StringOutput output;
  Result result;
  result.outcome = reverse ? ReverseStream(input, output, options) : ConvertStream(input, output, options);
  result.out = output.bytes;
  return result;
}

StreamOptions Raw(std::size_t block = kDefaultBlockSize) {
  StreamOptions options;
  options.raw = true;
  options.block_size = block;
  return options;
}

StreamOptions Utf8(std::size_t block = kDefaultBlockSize) {
  StreamOptions options;
  options.block_size = block;
  return options;
}

// Every text of one or two bytes but zero lists as the listing rules say
// and reads back to itself, raw, in blocks of one to four bytes (so that
// the cuts fall inside and between pieces).
TEST(HexStreamTest, EveryOneAndTwoByteTextRoundTripsRaw) {
  int texts = 0;
  for (int a = 1; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      std::string text(1, static_cast<char>(a));
      if (b != 0) text.push_back(static_cast<char>(b));
      const std::size_t block = 1 + static_cast<std::size_t>(texts % 4);
      const Result listing = Command(false, text, Raw(block));
      ASSERT_EQ(listing.outcome.kind, Outcome::Kind::kDone);
      ASSERT_EQ(listing.out, ExpectedListing(text) + "\n") << a << " " << b;
      const Result back = Command(true, listing.out, Raw(5 - block));
      ASSERT_EQ(back.outcome.kind, Outcome::Kind::kDone);
      ASSERT_EQ(back.out, text) << a << " " << b;
      ++texts;
    }
  }
  EXPECT_EQ(texts, 255 + 255 * 255);
}

// Every cut of the input, and every block size up to its length, gives
// what the whole gives.  The inputs hold what a cut can fall inside: a
// piece, a CR LF, a double-byte character (in the text, and in the listing
// with a space for its second byte), a UTF-8 sequence, a zero byte; and the
// single byte FF that is U+F8F5, whose UTF-8 has three bytes.
TEST(HexStreamTest, EveryCutGivesWhatTheWholeGives) {
  struct Case {
    const char* name;
    bool reverse;
    StreamOptions options;
    std::string input;
    std::string output;  // of the whole, in one block
  } cases[] = {
      {"text with CR LF and a two-byte character", false, Raw(), "a\r\n\xD6\xD0" "b", "61 0D 0A D6 D0 62 \n"},
      {"UTF-8 text", false, Utf8(), "a\r\n中\rb\U0001F600\n", "61 0D 0A D6 D0 0D 0A 62 3F 0D 0A \n"},
      {"UTF-8 text with U+F8F5 and the euro sign", false, Utf8(), "\uF8F5中\uF8F5€\uF8F5",
       "FF D6 D0 FF 80 FF \n"},
      {"a listing", true, Raw(), "61 0D 0A D6 D0 62 \n", "a\r\n\xD6\xD0" "b"},
      {"a listing to UTF-8", true, Utf8(), "61 0D 0A D6 D0 0D 62 \n", "a\n中\rb"},
      {"a listing with FF and 80 to UTF-8", true, Utf8(), "FF D6 D0 FF 80 FF \n", "\uF8F5中\uF8F5€\uF8F5"},
      {"a listing with a two-byte character in it", true, Raw(), "41 \xB0 42 43", "A\x02" "C"},
      {"a listing with empty pieces and a zero byte, raw: every byte", true, Raw(), "41  42", std::string("A\0B", 3)},
      {"the same to UTF-8: the text ends at the zero byte", true, Utf8(), "41  42", "A"},
      {"raw, the line feed after a listing is no byte", true, Raw(), "41 00 42 \n", std::string("A\0B", 3)},
      {"a listing cut short by a zero byte", true, Utf8(), "D6 D0 00 FF FF", "中"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result whole = Command(c.reverse, c.input, c.options);
    ASSERT_EQ(whole.outcome.kind, Outcome::Kind::kDone);
    ASSERT_EQ(whole.out, c.output);
    for (std::size_t cut = 1; cut <= c.input.size(); ++cut) {  // a read of 0 bytes is the end
      const Result parts = Command(c.reverse, c.input, c.options, cut);
      EXPECT_EQ(parts.outcome.kind, Outcome::Kind::kDone) << "cut at " << cut;
      EXPECT_EQ(parts.out, c.output) << "cut at " << cut;
    }
    for (std::size_t block = 1; block <= c.input.size(); ++block) {
      StreamOptions options = c.options;
      options.block_size = block;
      const Result blocks = Command(c.reverse, c.input, options);
      EXPECT_EQ(blocks.outcome.kind, Outcome::Kind::kDone) << "blocks of " << block;
      EXPECT_EQ(blocks.out, c.output) << "blocks of " << block;
    }
  }
}

// -a on words longer than the reader holds whole (AnyHexReader::kHeldWord):
// read as they come, and where one stops being hex its rest is skipped,
// named at that place.  Every block size, cuts inside the word and on the
// places where the reader cuts it, gives the same bytes and the same
// warning.
TEST(HexStreamTest, AnyLongWordsReadTheSameInEveryBlockSize) {
  const auto times = [](std::string_view piece, std::size_t n) {
    std::string all;
    for (std::size_t i = 0; i < n; ++i) all += piece;
    return all;
  };
  const std::string skipped = "skipped what is not hex: ";
  struct Case {
    const char* name;
    std::string input;
    std::string output;
    std::string warning;
  } cases[] = {
      {"pairs that stop being hex", times("D6", 3000) + "zz" + times("41", 10) + " 42", times("\xD6", 3000) + "B",
       skipped + "'zz" + times("41", 10) + "' at offset 6000"},
      {"pairs with a lone last digit", times("D6", 3000) + "4 42", times("\xD6", 3000) + "B",
       skipped + "'(a lone last digit)' at offset 0"},
      {"\\x units, one of them without digits", times("\\xD6", 2000) + "\\xZZ" + times("\\xD0", 100) + " 41",
       times("\xD6", 2000) + "A", skipped + "'\\xZZ" + times("\\xD0", 9) + "' at offset 8000"},
      {"&H units, one of three digits", times("&HD6", 1500) + "&HD6D" + times("&HD0", 10) + " 41",
       times("\xD6", 1500) + "A", skipped + "'&HD6D" + times("&HD0", 8) + "&HD' at offset 6000"},
      {"a long word of no hex", times("q", 9000) + " 41", "A", skipped + "'" + times("q", 40) + "' at offset 0"},
      {"percent escapes, one of them bad", times("%D6", 2000) + "%G1" + times("%D0", 20) + " 41",
       times("\xD6", 2000) + "41", skipped + "'%G1" + times("%D0", 12) + "%' at offset 6000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::size_t block : {std::size_t{1}, std::size_t{3}, std::size_t{4095}, std::size_t{4096},
                                    std::size_t{4097}, std::size_t{10000}, kDefaultBlockSize}) {
      StreamOptions options = Raw(block);
      options.any = true;
      const Result result = Command(true, c.input, options);
      EXPECT_EQ(result.outcome.kind, Outcome::Kind::kDone) << "blocks of " << block;
      EXPECT_EQ(result.out, c.output) << "blocks of " << block;
      EXPECT_EQ(result.outcome.warnings, std::vector<std::string>{c.warning}) << "blocks of " << block;
    }
  }
}

// Bad input names the same place whatever the blocks, after the output of
// what came before it.
TEST(HexStreamTest, BadInputSaysWhatAndWhere) {
  const std::string kHint = " is not text in code page 936 (use --raw to write the bytes as they are)";
  struct Case {
    const char* name;
    bool reverse;
    std::string input;
    std::string detail;
    std::string output;
  } cases[] = {
      {"a byte that begins no UTF-8", false, "ab\xFF" "cd", "invalid UTF-8 at byte offset 2", "61 62 "},
      {"UTF-8 cut short by the end", false, "a\xE4\xB8", "invalid UTF-8 at byte offset 1", "61 "},
      {"after a character that needs two bytes", false, "中\xC0", "invalid UTF-8 at byte offset 3", "D6 D0 "},
      {"a lead byte before 0xFF, which is no trail", true, "41 81 FF 42 ", "byte 0x81 at listing offset 3" + kHint,
       "A"},
      {"a long piece", true, "41 D00D 20", "byte 0xDD at listing offset 3" + kHint, "A"},
      {"a lead byte without its trail", true, "41 D6 7F 42", "byte 0xD6 at listing offset 3" + kHint, "A"},
      {"a lead byte that the listing ends", true, "41 D6", "byte 0xD6 at listing offset 3" + kHint, "A"},
      {"a lead byte that a zero byte ends", true, "D6 00 D0", "byte 0xD6 at listing offset 0" + kHint, ""},
      {"a lead byte before the added line feed", true, "41 D6 \n", "byte 0xD6 at listing offset 3" + kHint, "A"},
      {"after a CR", true, "0D FE 7F", "byte 0xFE at listing offset 3" + kHint, "\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t block = 1; block <= c.input.size() + 1; ++block) {
      const Result result = Command(c.reverse, c.input, Utf8(block));
      EXPECT_EQ(result.outcome.kind, Outcome::Kind::kBadInput) << "blocks of " << block;
      EXPECT_EQ(result.outcome.detail, c.detail) << "blocks of " << block;
      EXPECT_EQ(result.out, c.output) << "blocks of " << block;
    }
  }
}

StreamOptions Strict(bool raw = false) {
  StreamOptions options;
  options.strict = true;
  options.raw = raw;
  return options;
}

// Strictly, a listing of the written form reads as leniently (lower case
// by its value, the final line feed no piece), and the first place where
// the form breaks is bad input, after the text of the whole pieces before
// it; the same at every block size.
TEST(HexStreamTest, StrictReadingTakesOnlyTheWrittenForm) {
  const std::string kHint = " is not text in code page 936 (use --raw to write the bytes as they are)";
  struct Case {
    const char* name;
    StreamOptions options;
    std::string listing;
    std::string detail;  // empty: done
    std::string text;
  } cases[] = {
      {"as listing writes it", Strict(), "D6 D0 0D 0A 41 \n", "", "中\nA"},
      {"lower case reads by its value", Strict(), "d6 d0\n", "", "中"},
      {"lower case, raw", Strict(true), "d6 d0 ", "", "\xD6\xD0"},
      {"the final line feed without a final space is no piece", Strict(), "41 42\n", "", "AB"},
      {"no final space", Strict(), "41 42", "", "AB"},
      {"empty", Strict(), "", "", ""},
      {"only the line feed", Strict(), "\n", "", ""},
      {"a zero byte ends the text, and the rest keeps the form", Strict(), "41 00 42 \n", "", "A"},
      {"a zero byte, and the rest breaks it", Strict(), "41 00 4", "not a listing: the end at listing offset 7, inside a piece", "A"},
      {"one piece of many digits", Strict(), "414243", "not a listing: '4' at listing offset 2, where a space belongs", ""},
      {"two listings joined", Strict(), "41 42 43 \n44 \n",
       "not a listing: '4' at listing offset 10, after the final line feed", "ABC"},
      {"nothing of the piece the break is in", Strict(), "41 4G 42",
       "not a listing: 'G' at listing offset 4, where the second digit of a piece belongs", "A"},
      {"two spaces", Strict(), "41  42", "not a listing: a space at listing offset 3, where a hexadecimal digit belongs",
       "A"},
      {"the form holds, the text does not", Strict(), "41 D6 20 42", "byte 0xD6 at listing offset 3" + kHint, "A"},
      {"a lead byte that the break cuts off is no text", Strict(), "41 D6 X", "byte 0xD6 at listing offset 3" + kHint,
       "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t block = 1; block <= c.listing.size() + 1; ++block) {
      StreamOptions options = c.options;
      options.block_size = block;
      const Result result = Command(true, c.listing, options);
      EXPECT_EQ(result.outcome.kind, c.detail.empty() ? Outcome::Kind::kDone : Outcome::Kind::kBadInput)
          << "blocks of " << block;
      EXPECT_EQ(result.outcome.detail, c.detail) << "blocks of " << block;
      EXPECT_EQ(result.out, c.text) << "blocks of " << block;
    }
  }
}

TEST(HexStreamTest, TheTextEndsAtTheFirstZeroByteAndNothingMoreIsRead) {
  const std::string listing = "41 00 " + std::string(1 << 20, 'x');
  StringInput input(listing);
  StringOutput output;
  const Outcome outcome = ReverseStream(input, output, Utf8(16));
  EXPECT_EQ(outcome.kind, Outcome::Kind::kDone);
  EXPECT_EQ(output.bytes, "A");
  EXPECT_EQ(input.given(), 16u);
}

// A zero byte of a raw text is listed as every other byte; the listing of a
// text with none reads back whole.
TEST(HexStreamTest, RawTextIsListedByteForByte) {
  EXPECT_EQ(Command(false, std::string("a\0b", 3), Raw()).out, "61 00 62 \n");
  StreamOptions no_line_feed = Raw();
  no_line_feed.line_feed = false;
  EXPECT_EQ(Command(false, "ab", no_line_feed).out, "61 62 ");
  EXPECT_EQ(Command(false, "", Raw()).out, "\n");
  EXPECT_EQ(Command(true, "", Raw()).out, "");
}

class FailingInput : public ByteInput {
 public:
  std::size_t Read(char*, std::size_t, int* error) override {
    *error = EIO;
    return 0;
  }
};

class FailingOutput : public ByteOutput {
 public:
  int Write(const char*, std::size_t) override {
    ++writes;
    return ENOSPC;
  }
  int writes = 0;
};

TEST(HexStreamTest, ReadAndWriteFailuresEndTheCommand) {
  for (const bool reverse : {false, true}) {
    SCOPED_TRACE(reverse ? "reverse" : "convert");
    FailingInput failing_input;
    StringOutput output;
    const Outcome read = reverse ? ReverseStream(failing_input, output, Utf8()) : ConvertStream(failing_input, output, Utf8());
    EXPECT_EQ(read.kind, Outcome::Kind::kReadFailed);
    EXPECT_EQ(read.error, EIO);
    EXPECT_EQ(output.bytes, "");

    const std::string input = reverse ? "41 42 43 44 " : "ABCD";
    StringInput string_input(input);
    FailingOutput failing_output;
    const Outcome write = reverse ? ReverseStream(string_input, failing_output, Utf8(3))
                                  : ConvertStream(string_input, failing_output, Utf8(1));
    EXPECT_EQ(write.kind, Outcome::Kind::kWriteFailed);
    EXPECT_EQ(write.error, ENOSPC);
    EXPECT_EQ(failing_output.writes, 1) << "nothing more is written after a failure";
  }
}

}  // namespace
}  // namespace quorbel::cli
