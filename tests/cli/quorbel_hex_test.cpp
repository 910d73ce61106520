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
    // Raw, every byte of every piece, zero bytes too: the listing rules'
    // bytes (listing_rules.h), where the window's text ends at the first zero.
    const ProgramRun raw = Hex({"-r", "--raw"}, c.listing);
    EXPECT_EQ(raw.exit_code, 0) << raw.err;
    const std::vector<std::uint8_t> bytes = ExpectedBytes(c.listing);
    EXPECT_EQ(raw.out, std::string(bytes.begin(), bytes.end()));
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
// Windows' code page 936 has two characters of one byte above ASCII, and a
// file holds both as Windows reads and writes them: the euro sign as 80,
// U+F8F5 as FF (which a box shows as its stand-in); FF and U+F8F5's three
// bytes of UTF-8 fall across every boundary too.
TEST(QuorbelHexTest, EveryBlockSizeGivesTheSameOutput) {
  struct Case {
    const char* name;
    std::string text;
    std::string listing;
    std::string read_back;  // -r and -rs
  } cases[] = {
      {"line breaks and Chinese", "a\r\n中文\rb\n", "61 0D 0A D6 D0 CE C4 0D 0A 62 0D 0A \n", "a\n中文\nb\n"},
      {"the one-byte characters above ASCII", "\uF8F5€a\uF8F5\n中\uF8F5", "FF 80 61 FF 0D 0A D6 D0 FF \n",
       "\uF8F5€a\uF8F5\n中\uF8F5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int block = 1; block <= 16; ++block) {
      SCOPED_TRACE(block);
      const std::vector<std::string> env = {"QUORBEL_HEX_BLOCK=" + std::to_string(block)};
      const ProgramRun forward = Hex({}, c.text, env);
      EXPECT_EQ(forward.exit_code, 0) << forward.err;
      EXPECT_EQ(forward.out, c.listing);
      for (const char* reverse : {"-r", "-rs"}) {
        const ProgramRun back = Hex({reverse}, c.listing, env);
        EXPECT_EQ(back.exit_code, 0) << reverse << ": " << back.err;
        EXPECT_EQ(back.out, c.read_back) << reverse;
      }
    }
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
  EXPECT_EQ(help.out.rfind("Usage: quorbel-hex [OPTION]... [FILE]...\n", 0), 0u) << help.out;
  for (const char* said : {"--raw", "--strict", "byte-order mark", "a NUL becomes 00", "the text ends at a NUL",
                           "U+F8F5 the byte FF"}) {
    EXPECT_NE(help.out.find(said), std::string::npos) << said;
  }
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
      {"a byte that is no text", {"-r"}, "41 81 FF 42 ", {}, 1,
       "quorbel-hex: <stdin>: byte 0x81 at listing offset 3 is not text in code page 936 "
       "(use --raw to write the bytes as they are)\n", "A"},
      {"a lead byte that the text ends", {"-r"}, "41 D6 \n", {"QUORBEL_HEX_BLOCK=1"}, 1,
       "quorbel-hex: <stdin>: byte 0xD6 at listing offset 3 is not text in code page 936 "
       "(use --raw to write the bytes as they are)\n", "A"},
      {"the same bytes raw are fine", {"-r", "--raw"}, "41 81 FF 42 ", {}, 0, "", "A\x81\xFF" "B"},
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
      {"an argument to an abbreviation of two options", {"--r=x"}, "", {}, 2,
       "quorbel-hex: option '--r=x' is ambiguous; possibilities: '--reverse' '--raw'" + kTry, ""},
      {"an argument to no option", {"--=x"}, "", {}, 2, "quorbel-hex: unrecognized option '--=x'" + kTry, ""},
      {"--any without --reverse", {"-a"}, "", {}, 2, "quorbel-hex: option '--any' needs '--reverse'" + kTry, ""},
      {"a block size of 0", {}, "", {"QUORBEL_HEX_BLOCK=0"}, 2,
       "quorbel-hex: invalid QUORBEL_HEX_BLOCK '0': a number of bytes from 1 to 16777216" + kTry, ""},
      {"a block size of 1 GiB", {}, "", {"QUORBEL_HEX_BLOCK=1073741824"}, 2,
       "quorbel-hex: invalid QUORBEL_HEX_BLOCK '1073741824': a number of bytes from 1 to 16777216" + kTry, ""},
      {"the largest block size", {}, "z", {"QUORBEL_HEX_BLOCK=16777216"}, 0, "", "7A \n"},
      {"a strict listing that is not one", {"-rs"}, "414243\n", {}, 1,
       "quorbel-hex: <stdin>: not a listing: '4' at listing offset 2, where a space belongs\n", ""},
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

// A write that fails ends the program with 1 and says why, whatever it was
// writing; a reader that went away ends it as it ends cat: by SIGPIPE,
// quietly, unless SIGPIPE was ignored when it started.
TEST(QuorbelHexTest, AWriteErrorIsReported) {
  struct Case {
    const char* name;
    OutputTo output;
    bool sigpipe_ignored;
    std::vector<std::string> args;
    int signal;
    int exit_code;
    std::string err;
  } cases[] = {
      {"a full disk, listing", OutputTo::kFullDisk, false, {}, 0, 1,
       "quorbel-hex: write error: No space left on device\n"},
      {"a full disk, text", OutputTo::kFullDisk, false, {"-r"}, 0, 1,
       "quorbel-hex: write error: No space left on device\n"},
      {"a full disk, help", OutputTo::kFullDisk, false, {"--help"}, 0, 1,
       "quorbel-hex: write error: No space left on device\n"},
      {"a full disk, the first of two files", OutputTo::kFullDisk, false, {"-", "-"}, 0, 1,
       "quorbel-hex: write error: No space left on device\n"},
      {"a closed pipe, listing", OutputTo::kClosedPipe, false, {}, SIGPIPE, -1, ""},
      {"a closed pipe, text", OutputTo::kClosedPipe, false, {"-r", "--raw"}, SIGPIPE, -1, ""},
      {"a closed pipe with SIGPIPE ignored, listing", OutputTo::kClosedPipe, true, {}, 0, 1,
       "quorbel-hex: write error: Broken pipe\n"},
      {"a closed pipe with SIGPIPE ignored, text", OutputTo::kClosedPipe, true, {"-r", "--raw"}, 0, 1,
       "quorbel-hex: write error: Broken pipe\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramCall call{QUORBEL_HEX, c.args, "41 42 43 "};
    call.output = c.output;
    call.sigpipe_ignored = c.sigpipe_ignored;
    const ProgramRun run = RunProgram(call);
    EXPECT_EQ(run.signal, c.signal);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.err, c.err);
  }
}

// Runs a bash script with quorbel-hex as $0 and `folder` as $1, in that
// folder.
ProgramRun Bash(const std::string& script, const std::string& folder) {
  return RunProgram({"/bin/bash", {"-c", "cd \"$1\" || exit 99; " + script, QUORBEL_HEX, folder}});
}

// An endless input through head: the reader that has enough goes away.
TEST(QuorbelHexTest, AnEndlessInputIntoHead) {
  const std::string dir = ScratchFolder();
  struct Case {
    const char* name;
    std::string script;
    std::string out;
    std::string err;
  } cases[] = {
      {"SIGPIPE as a shell leaves it: quiet, ended by the signal",
       R"("$0" /dev/zero 2>err | head -c 10; echo " ${PIPESTATUS[0]}"; cat err)", "00 00 00 0 141\n", ""},
      {"SIGPIPE ignored: a write error",
       R"(trap '' PIPE; "$0" /dev/zero 2>err | head -c 10; echo " ${PIPESTATUS[0]}"; cat err)",
       "00 00 00 0 1\nquorbel-hex: write error: Broken pipe\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun run = Bash(c.script, dir);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
  std::remove((dir + "/err").c_str());
  rmdir(dir.c_str());
}

// Reading the file the output goes to would read back what the program
// writes: it is refused, as cat refuses it, and the file stays as it was.
TEST(QuorbelHexTest, AnInputThatIsTheOutputIsRefused) {
  const std::string dir = ScratchFolder();
  struct Case {
    const char* name;
    std::string script;
    int exit_code;
    std::string err;
    std::string f;  // f afterwards
  } cases[] = {
      {"appending to the input", R"("$0" f >> f)", 1, "quorbel-hex: f: input file is output file\n", "abc\n"},
      {"standard input is the output", R"("$0" < f >> f)", 1, "quorbel-hex: <stdin>: input file is output file\n",
       "abc\n"},
      {"reading a listing back", R"("$0" -r f >> f)", 1, "quorbel-hex: f: input file is output file\n", "abc\n"},
      {"the other files are still done", R"("$0" g f g >> f)", 1, "quorbel-hex: f: input file is output file\n",
       "abc\n78 \n78 \n"},
      {"another file is fine", R"("$0" f > g)", 0, "", "abc\n"},
      {"a pipe is never the same file", R"("$0" f | cat > /dev/null)", 0, "", "abc\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteWholeFile(dir + "/f", "abc\n");
    WriteWholeFile(dir + "/g", "x");
    // A limit on the files' size keeps a failure from filling the disk.
    const ProgramRun run = Bash("ulimit -f 1024; " + c.script, dir);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(ReadWholeFile(dir + "/f"), c.f);
  }
  for (const char* name : {"/f", "/g"}) std::remove((dir + name).c_str());
  rmdir(dir.c_str());
}

// A text file does not come from a box: the box's stand-ins are characters
// outside the code page there; a byte-order mark at the start is the file's
// signature; a NUL is the byte 00, which ends the text when it is read back.
TEST(QuorbelHexTest, ATextFileIsNotABox) {
  struct Case {
    const char* name;
    std::string text;
    std::string listing;
    std::string back;  // the listing read back
  } cases[] = {
      {"the line-feed and carriage-return symbols", "\u240A\u240D", "3F 3F \n", "??"},
      {"the stand-ins of the bytes of 中", "\xef\x9f\x96\xef\x9f\x90", "3F 3F \n", "??"},
      {"every byte's stand-in", "\uF780\uF7FF", "3F 3F \n", "??"},
      {"a byte-order mark, as Windows Notepad writes", "\uFEFF" "abc", "61 62 63 \n", "abc"},
      {"U+FEFF after the start", "a\uFEFF", "61 3F \n", "a?"},
      {"a NUL", std::string("a\0b", 3), "61 00 62 \n", "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun listing = Hex({}, c.text);
    EXPECT_EQ(listing.exit_code, 0) << listing.err;
    EXPECT_EQ(listing.out, c.listing);
    const ProgramRun back = Hex({"-r"}, listing.out);
    EXPECT_EQ(back.exit_code, 0) << back.err;
    EXPECT_EQ(back.out, c.back);
  }
}

// Each file is an input of its own; an error in one names it, the others
// are still done, and the exit code is the worst.
TEST(QuorbelHexTest, SeveralFiles) {
  const std::string dir = ScratchFolder();
  const std::string a = dir + "/a.hex", b = dir + "/b.hex", bad = dir + "/bad.hex", xxd = dir + "/xxd.hex";
  const std::string one = dir + "/one.txt", two = dir + "/two.txt", none = dir + "/none";
  WriteWholeFile(a, "41 42 \n");
  WriteWholeFile(b, "43 44 \n");
  WriteWholeFile(bad, "45 D6 \n");
  WriteWholeFile(xxd, "414243\n");
  WriteWholeFile(one, "中");
  WriteWholeFile(two, "\xEF\xBB\xBFx");  // a byte-order mark of its own
  const std::string kNotText =
      ": byte 0xD6 at listing offset 3 is not text in code page 936 (use --raw to write the bytes as they are)\n";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int exit_code;
    std::string out;
    std::string err;
  } cases[] = {
      {"two texts, a listing line each", {one, two}, 0, "D6 D0 \n78 \n", ""},
      {"two listings, the texts of both", {"-r", a, b}, 0, "ABCD", ""},
      {"standard input among them", {"-r", a, "-", b}, 0, "ABzCD", ""},
      {"a file that is not there", {"-r", a, none, b}, 2, "ABCD",
       "quorbel-hex: " + none + ": No such file or directory\n"},
      {"bad input in one", {"-r", a, bad, b}, 1, "ABECD", "quorbel-hex: " + bad + kNotText},
      {"the worst exit code of several errors", {"-r", bad, none}, 2, "E",
       "quorbel-hex: " + bad + kNotText + "quorbel-hex: " + none + ": No such file or directory\n"},
      {"strictly, each listing on its own", {"-rs", a, b}, 0, "ABCD", ""},
      {"strictly, the one that is no listing", {"-rs", a, xxd, b}, 1, "ABCD",
       "quorbel-hex: " + xxd + ": not a listing: '4' at listing offset 2, where a space belongs\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun run = Hex(c.args, "7A 00 ");
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
  for (const std::string& path : {a, b, bad, xxd, one, two}) std::remove(path.c_str());
  rmdir(dir.c_str());
}

// A name is written so that it cannot act on the terminal, and can be typed
// back (the rules of the quoting are quote_test's).
TEST(QuorbelHexTest, FileNamesInMessagesAreQuoted) {
  struct Case {
    std::string name;
    std::string shown;
  } cases[] = {
      {"a\033[2J", "'a'$'\\033''[2J'"},
      {"no such file", "'no such file'"},
      {"", "''"},
      {"不存在.txt", "不存在.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    const ProgramRun run = Hex({c.name}, "");
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.err, "quorbel-hex: " + c.shown + ": No such file or directory\n");
  }
}

// Memory that cannot be had ends the program with a message and 1, never
// an abort: blocks of 16 MiB need about 150 MiB, more than the limit here;
// the default blocks run in it.
TEST(QuorbelHexTest, MemoryThatCannotBeHadIsAMessage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#else
  const std::string dir = ScratchFolder();
  WriteWholeFile(dir + "/t", "abc");
  const ProgramRun fits = Bash(R"(ulimit -v 100000; "$0" t)", dir);
  EXPECT_EQ(fits.exit_code, 0) << fits.err;
  EXPECT_EQ(fits.out, "61 62 63 \n");
  const ProgramRun too_large = Bash(R"(ulimit -v 100000; QUORBEL_HEX_BLOCK=16777216 "$0" t)", dir);
  EXPECT_EQ(too_large.signal, 0);
  EXPECT_EQ(too_large.exit_code, 1);
  EXPECT_EQ(too_large.err, "quorbel-hex: memory exhausted\n");
  std::remove((dir + "/t").c_str());
  rmdir(dir.c_str());
#endif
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
