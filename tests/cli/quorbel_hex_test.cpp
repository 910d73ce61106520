// The real quorbel-hex, spawned as a shell runs it: the window's worked
// examples, the command line, errors with their messages and exit codes,
// blocks cut everywhere, and memory that does not grow with the input.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "cli/run_program.h"
#include "conversion/worked_examples.h"
#include "listing_rules.h"

#ifndef QUORBEL_HEX
#error "QUORBEL_HEX is the path of the program, set by the build"
#endif

namespace quorbel::testing {
namespace {

ProgramRun Hex(std::vector<std::string> args, std::string input, std::vector<std::string> env = {}) {
  return RunProgram({QUORBEL_HEX, std::move(args), std::move(input), std::move(env)});
}

// Code page 936 bytes as UTF-8, by glibc's converter: an oracle apart from
// the program's own table (they agree on every code glibc maps).
std::string Utf8FromCp936(const std::string& bytes) {
  iconv_t cd = iconv_open("UTF-8", "CP936");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string in = bytes;
  std::string out(4 * bytes.size() + 4, '\0');
  char* in_p = in.data();
  std::size_t in_left = in.size();
  char* out_p = out.data();
  std::size_t out_left = out.size();
  EXPECT_NE(iconv(cd, &in_p, &in_left, &out_p, &out_left), static_cast<std::size_t>(-1)) << bytes;
  iconv_close(cd);
  out.resize(out.size() - out_left);
  return out;
}

std::string CrLfAsLf(std::string text) {
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  return text;
}

TEST(QuorbelHexTest, ConvertWorkedExamples) {
  for (const ConvertExample& c : kConvertExamples) {
    SCOPED_TRACE(c.name);
    const ProgramRun raw = Hex({"--raw"}, c.text);
    EXPECT_EQ(raw.exit_code, 0) << raw.err;
    EXPECT_EQ(raw.out, c.listing + "\n");
    const ProgramRun raw_n = Hex({"--raw", "-n"}, c.text);
    EXPECT_EQ(raw_n.out, c.listing);
    // The same text as UTF-8, with LF line ends as a file on Linux has them.
    const ProgramRun utf8 = Hex({}, CrLfAsLf(Utf8FromCp936(c.text)));
    EXPECT_EQ(utf8.exit_code, 0) << utf8.err;
    EXPECT_EQ(utf8.out, c.listing + "\n");
  }
}

TEST(QuorbelHexTest, ReverseWorkedExamples) {
  for (const ReverseExample& c : kReverseExamples) {
    SCOPED_TRACE(c.name);
    const ProgramRun raw = Hex({"-r", "--raw"}, c.listing);
    EXPECT_EQ(raw.exit_code, 0) << raw.err;
    EXPECT_EQ(raw.out, c.text);
    const ProgramRun utf8 = Hex({"-r"}, c.listing);
    EXPECT_EQ(utf8.exit_code, 0) << utf8.err;
    EXPECT_EQ(utf8.out, CrLfAsLf(Utf8FromCp936(c.text)));
  }
}

// A UTF-8 text with LF line ends, and any raw text without a zero byte,
// comes back from its listing; the line feed after the listing ends it.
TEST(QuorbelHexTest, ListingAndBackGivesTheText) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string text;
  } cases[] = {
      {"UTF-8 text", {}, "第一行 line one\n第二行 € 2\n\n"},
      {"raw text", {"--raw"}, "\x81\x40\r\n\xFF\x80 \xD6"},
      {"every byte but zero, raw", {"--raw"}, [] {
         std::string all;
         for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
         return all;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun listing = Hex(c.args, c.text);
    ASSERT_EQ(listing.exit_code, 0) << listing.err;
    std::vector<std::string> reverse = c.args;
    reverse.push_back("-r");
    const ProgramRun back = Hex(reverse, listing.out);
    EXPECT_EQ(back.exit_code, 0) << back.err;
    EXPECT_EQ(back.out, c.text);
  }
}

// Blocks of every size from one byte up, through the real program: the cuts
// fall inside pieces, CR LF, double-byte characters and UTF-8 sequences.
TEST(QuorbelHexTest, EveryBlockSizeGivesTheSameOutput) {
  const std::string text = "a\r\n中文\rb\n";
  const std::string listing = "61 0D 0A D6 D0 CE C4 0D 0A 62 0D 0A \n";
  for (int block = 1; block <= 16; ++block) {
    SCOPED_TRACE(block);
    const std::vector<std::string> env = {"QUORBEL_HEX_BLOCK=" + std::to_string(block)};
    const ProgramRun forward = Hex({}, text, env);
    EXPECT_EQ(forward.exit_code, 0) << forward.err;
    EXPECT_EQ(forward.out, listing);
    const ProgramRun back = Hex({"-r"}, listing, env);
    EXPECT_EQ(back.exit_code, 0) << back.err;
    EXPECT_EQ(back.out, "a\n中文\nb\n");
  }
}

TEST(QuorbelHexTest, CommandLine) {
  const std::string file = ScratchFolder() + "/listing.txt";
  WriteWholeFile(file, "41 42 ");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {"a file", {file}, "34 31 20 34 32 20 \n"},
      {"- is standard input", {"-"}, "7A \n"},
      {"short options bundled", {"-rn", file}, "AB"},
      {"an abbreviated long option", {"--rev", file}, "AB"},
      {"options after the operand", {file, "--reverse"}, "AB"},
      {"-n writes no line feed", {"-n"}, "7A "},
      {"-n is ignored in reverse", {"-r", "-n", file}, "AB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun run = Hex(c.args, "z");
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
  }
  std::remove(file.c_str());
}

TEST(QuorbelHexTest, HelpAndVersion) {
  const ProgramRun help = Hex({"--help"}, "");
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.out.rfind("Usage: quorbel-hex [OPTION]... [FILE]\n", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("--raw"), std::string::npos);
  EXPECT_EQ(help.err, "");
  const ProgramRun version = Hex({"--version", "-r", "no-such-file"}, "");
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, "quorbel-hex (Quorbel) " QUORBEL_VERSION "\n");
}

TEST(QuorbelHexTest, ErrorsSayWhatAndWhereWithTheirExitCodes) {
  const std::string dir = ScratchFolder();
  const std::string bad_text = dir + "/bad.txt";
  WriteWholeFile(bad_text, "ok\n\xC3(");
  const std::string kTry = "\nTry 'quorbel-hex --help' for more information.\n";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::vector<std::string> env;
    int exit_code;
    std::string err;
    std::string out;  // what was written before the error
  } cases[] = {
      {"invalid UTF-8 on standard input", {}, "ab\xFF", {}, 1,
       "quorbel-hex: <stdin>: invalid UTF-8 at byte offset 2\n", "61 62 "},
      {"invalid UTF-8 in a file", {bad_text}, "", {}, 1,
       "quorbel-hex: " + bad_text + ": invalid UTF-8 at byte offset 3\n", "6F 6B 0D 0A "},
      {"invalid UTF-8 in the last of many blocks", {}, std::string(1000, 'a') + "\x80", {"QUORBEL_HEX_BLOCK=7"}, 1,
       "quorbel-hex: <stdin>: invalid UTF-8 at byte offset 1000\n", ExpectedListing(std::string(1000, 'a'))},
      {"a byte that is no text", {"-r"}, "41 FF 42 ", {}, 1,
       "quorbel-hex: <stdin>: byte 0xFF at listing offset 3 is not text in code page 936 "
       "(use --raw to write the bytes as they are)\n", "A"},
      {"a lead byte that the text ends", {"-r"}, "41 D6 \n", {"QUORBEL_HEX_BLOCK=1"}, 1,
       "quorbel-hex: <stdin>: byte 0xD6 at listing offset 3 is not text in code page 936 "
       "(use --raw to write the bytes as they are)\n", "A"},
      {"the same bytes raw are fine", {"-r", "--raw"}, "41 FF 42 ", {}, 0, "", "A\xFF" "B"},
      {"no such file", {"-r", dir + "/none"}, "", {}, 2,
       "quorbel-hex: " + dir + "/none: No such file or directory\n", ""},
      {"a folder cannot be read", {dir}, "", {}, 2, "quorbel-hex: " + dir + ": Is a directory\n", ""},
      {"-- ends the options", {"--", "-r"}, "", {}, 2, "quorbel-hex: -r: No such file or directory\n", ""},
      {"an unknown long option", {"--bogus"}, "", {}, 2, "quorbel-hex: unrecognized option '--bogus'" + kTry, ""},
      {"an unknown short option", {"-rx"}, "", {}, 2, "quorbel-hex: invalid option -- 'x'" + kTry, ""},
      {"an ambiguous abbreviation", {"--r"}, "", {}, 2,
       "quorbel-hex: option '--r' is ambiguous; possibilities: '--reverse' '--raw'" + kTry, ""},
      {"an argument to an option that takes none", {"--raw=yes"}, "", {}, 2,
       "quorbel-hex: option '--raw' doesn't allow an argument" + kTry, ""},
      {"two files", {"a", "b"}, "", {}, 2, "quorbel-hex: extra operand 'b'" + kTry, ""},
      {"a block size of 0", {}, "", {"QUORBEL_HEX_BLOCK=0"}, 2,
       "quorbel-hex: invalid QUORBEL_HEX_BLOCK '0': a number of bytes, 1 or more" + kTry, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun run = Hex(c.args, c.input, c.env);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, c.out);
  }
  std::remove(bad_text.c_str());
  rmdir(dir.c_str());
}

// A write that fails ends the program with 1 and says why, never with a
// signal or a success, whatever it was writing.
TEST(QuorbelHexTest, AWriteErrorIsReported) {
  struct Case {
    const char* name;
    OutputTo output;
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {"a full disk, listing", OutputTo::kFullDisk, {}, "quorbel-hex: write error: No space left on device\n"},
      {"a full disk, text", OutputTo::kFullDisk, {"-r"}, "quorbel-hex: write error: No space left on device\n"},
      {"a full disk, help", OutputTo::kFullDisk, {"--help"}, "quorbel-hex: write error: No space left on device\n"},
      {"a closed pipe, listing", OutputTo::kClosedPipe, {}, "quorbel-hex: write error: Broken pipe\n"},
      {"a closed pipe, text", OutputTo::kClosedPipe, {"-r", "--raw"}, "quorbel-hex: write error: Broken pipe\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramCall call{QUORBEL_HEX, c.args, "41 42 43 "};
    call.output = c.output;
    const ProgramRun run = RunProgram(call);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, c.err);
  }
}

// Streaming: the peak memory for 64 MiB is that for 1 MiB, give or take a
// little, both ways.  (bench/cli_vs_xxd shows the same at 1 GiB.)
TEST(QuorbelHexTest, MemoryDoesNotGrowWithTheInput) {
  const std::string dir = ScratchFolder();
  const std::string small_text = dir + "/small", large_text = dir + "/large";
  const std::string small_listing = dir + "/small.hex", large_listing = dir + "/large.hex";
  const std::string line = "中文 text 转换 hex listing 0123\n";
  std::string text;
  while (text.size() < (1u << 20)) text += line;
  WriteWholeFile(small_text, text);
  WriteWholeFile(small_listing, ExpectedListing(text));
  {
    std::ofstream large(large_text, std::ios::binary);
    std::ofstream listing(large_listing, std::ios::binary);
    const std::string text_listing = ExpectedListing(text);
    for (int i = 0; i < 64; ++i) {
      large << text;
      listing << text_listing;
    }
  }
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string small, large;
  } cases[] = {
      {"UTF-8 text to a listing", {}, small_text, large_text},
      {"a listing to raw text", {"-r", "--raw"}, small_listing, large_listing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramCall call{QUORBEL_HEX, c.args};
    call.output = OutputTo::kDevNull;
    call.input_file = c.small;
    const ProgramRun small = RunProgram(call);
    call.input_file = c.large;
    const ProgramRun large = RunProgram(call);
    ASSERT_EQ(small.exit_code, 0) << small.err;
    ASSERT_EQ(large.exit_code, 0) << large.err;
    EXPECT_LE(large.peak_rss_kib, small.peak_rss_kib + 4 * 1024)
        << "1 MiB: " << small.peak_rss_kib << " KiB, 64 MiB: " << large.peak_rss_kib << " KiB";
  }
  for (const std::string& path : {small_text, large_text, small_listing, large_listing}) std::remove(path.c_str());
  rmdir(dir.c_str());
}

}  // namespace
}  // namespace quorbel::testing
