// The real quorbel-hex, spawned as a shell runs it: the window's worked
// examples, the command line, errors with their messages and exit codes,
// blocks cut everywhere, and memory that does not grow with the input.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "cli/options.h"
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

namespace quorbel::testing {
namespace {

const std::string kAnyHint = " (use -a to read any form of hex)\n";

// The faults this program had, each as it shows now: what -r gives and
// says for the forms the window's rules misread, what -a gives for them,
// zero bytes raw, characters outside the code page, -h.
TEST(QuorbelHexTest, EachFormOfHexAsUsersMeetIt) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    int exit_code;
    std::string out;
    std::string err;
  } cases[] = {
      {"lower case, the window's rules: 06, and a warning", {"-r", "--raw"}, "d6 d0 ", 0, std::string("\x06\0", 2),
       "quorbel-hex: <stdin>: warning: the window's rules misread this listing: 'd6' at listing offset 0 has a "
       "lower-case digit, which they read as 0" + kAnyHint},
      {"a 0x prefix, the window's rules", {"-r", "--raw"}, "41 0xD6 0xD0", 0, std::string("A\x06\0", 3),
       "quorbel-hex: <stdin>: warning: the window's rules misread this listing: '0xD6' at listing offset 3 has a "
       "prefix, which they read as a digit" + kAnyHint},
      {"pairs without spaces, the window's rules", {"-r", "--raw"}, "D6D0CEC4", 0, "\xD4",
       "quorbel-hex: <stdin>: warning: the window's rules misread this listing: 'D6D0CEC4' at listing offset 0 "
       "holds pairs without spaces, which they read as one byte" + kAnyHint},
      {"a comma, the window's rules", {"-r", "--raw"}, "D6, D0", 0, "\xD0\xD0",
       "quorbel-hex: <stdin>: warning: the window's rules misread this listing: 'D6,' at listing offset 0 is not "
       "two digits alone; they read its first and last character" + kAnyHint},
      {"the written form: no warning", {"-r"}, "D6 D0 0D 0A \n", 0, "中\n", ""},
      {"-a: lower case", {"-ra"}, "d6 d0 ", 0, "中", ""},
      {"-a: 0x", {"-ra"}, "0xD6 0xD0", 0, "中", ""},
      {"-a: 0X and commas", {"-ra"}, "0XD6,0XD0", 0, "中", ""},
      {"-a: percent", {"-ra"}, "%D6%D0", 0, "中", ""},
      {"-a: percent with unreserved characters", {"-ra"}, "%D6%D0a-b", 0, "中a-b", ""},
      {"-a: \\x", {"-ra"}, "\\xD6\\xD0", 0, "中", ""},
      {"-a: &H", {"-ra"}, "&HD6 &hD0", 0, "中", ""},
      {"-a: pairs run together", {"-ra"}, "D6D0CEC4", 0, "中文", ""},
      {"-a: lines of pairs", {"-ra"}, "D6D0\nCEC4\n", 0, "中文", ""},
      {"-a: semicolons, colons, braces, brackets", {"-ra"}, "{D6;D0}[CE:C4]", 0, "中文", ""},
      {"-a: one digit after a prefix", {"-ra", "--raw"}, "0x5,0xA", 0, "\x05\x0A", ""},
      {"-a: a C array pasted whole", {"-ra"}, "static const unsigned char s[] = {0xD6, 0xD0};", 0, "中",
       "quorbel-hex: <stdin>: skipped what is not hex: 'static' at offset 0, 'const' at offset 7, 'unsigned' at "
       "offset 13, 'char' at offset 22, 's' at offset 27\n"},
      {"-a: a name that looks like hex is no byte", {"-ra", "--raw"}, "char face[2] = {0x41, 0x42};", 0, "AB",
       "quorbel-hex: <stdin>: skipped what is not hex: 'char' at offset 0, 'face' at offset 5, '2' at offset 10\n"},
      {"-a: a length that looks like hex is no byte", {"-ra", "--raw"}, "{0x41};\nunsigned int s_len = 12;\n", 0,
       "A",
       "quorbel-hex: <stdin>: skipped what is not hex: 'unsigned' at offset 8, 'int' at offset 17, 's_len' at "
       "offset 21, '12' at offset 29\n"},
      {"-a: a C string pasted whole", {"-ra", "--raw"}, "const char *s = \"\\xD6\\xD0\" \"A\\n\\\"\\?\\101\";", 0,
       "\xD6\xD0" "A\n\"?A",
       "quorbel-hex: <stdin>: skipped what is not hex: 'const' at offset 0, 'char' at offset 6, '*s' at offset 11\n"},
      {"-a: a lone digit is skipped, never a byte", {"-ra", "--raw"}, "41 4 42", 0, "AB",
       "quorbel-hex: <stdin>: skipped what is not hex: '4' at offset 3\n"},
      {"-a: the first five named, then a count", {"-ra", "--raw"}, "a b c d e f g 41", 0, "A",
       "quorbel-hex: <stdin>: skipped what is not hex: 'a' at offset 0, 'b' at offset 2, 'c' at offset 4, 'd' at "
       "offset 6, 'e' at offset 8 and 2 more\n"},
      {"-a -s: a word that is not hex is an error", {"-ras", "--raw"}, "41 42 zz 43", 1, "AB",
       "quorbel-hex: <stdin>: not hex: 'zz' at offset 6\n"},
      {"-a: a byte that is no text", {"-ra"}, "41 81 ff", 1, "A",
       "quorbel-hex: <stdin>: byte 0x81 at text offset 1 is not text in code page 936 (use --raw to write the "
       "bytes as they are)\n"},
      {"-r --raw keeps zero bytes", {"-r", "--raw"}, "41 00 42 \n", 0, std::string("A\0B", 3), ""},
      {"-r to UTF-8 ends at the first", {"-r"}, "41 00 42 \n", 0, "A", ""},
      {"a character outside the code page: ? and a warning", {}, "a😀b😀", 0, "61 3F 62 3F \n",
       "quorbel-hex: <stdin>: warning: 2 characters that code page 936 cannot hold, written as '?' (3F); the "
       "first: U+1F600 at offset 1\n"},
      {"strictly, an error", {"-s"}, "a😀b", 1, "61 ", "quorbel-hex: <stdin>: U+1F600 at offset 1 is not in code page 936\n"},
      {"a ? of the text is no such character", {}, "?", 0, "3F \n", ""},
      {"-h is --help", {"-h"}, "", 0, cli::HelpText(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* kernel : {"", "QUORBEL_HEX_KERNEL=plain"}) {
      SCOPED_TRACE(kernel);
      const ProgramRun run = Hex(c.args, c.input, {kernel});
      EXPECT_EQ(run.exit_code, c.exit_code);
      EXPECT_EQ(run.out, c.out);
      EXPECT_EQ(run.err, c.err);
    }
  }
}

// Closed standard descriptors, as coreutils meets them: a file opened then
// never takes their number.
TEST(QuorbelHexTest, ClosedStandardDescriptors) {
  const std::string dir = ScratchFolder();
  WriteWholeFile(dir + "/l1", "41 42 ");
  struct Case {
    const char* name;
    std::string script;
    std::string out;
  } cases[] = {
      {"- with standard input closed", R"("$0" -r l1 - <&- 2>err; echo " $?"; cat err)",
       "AB 2\nquorbel-hex: <stdin>: Bad file descriptor\n"},
      {"standard output closed", R"("$0" l1 >&- 2>err; echo "$?"; cat err)",
       "1\nquorbel-hex: write error: Bad file descriptor\n"},
      {"standard error closed: the exit code still tells", R"("$0" none 2>&-; echo "$?")", "2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Bash(c.script, dir).out, c.out);
  }
  for (const char* name : {"/l1", "/err"}) std::remove((dir + name).c_str());
  rmdir(dir.c_str());
}

std::string RandomBytes(std::size_t size, unsigned seed) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);  // every value
  std::uint32_t x = seed;
  while (bytes.size() < size) {
    x = x * 1664525u + 1013904223u;
    bytes += static_cast<char>(x >> 24);
  }
  return bytes;
}

// Every form reads back byte for byte with -r -a --raw, on one line and in
// columns, on the vector path and the plain one, in blocks cut anywhere.
TEST(QuorbelHexTest, EveryFormReadsBackByteForByte) {
  const std::string bytes = RandomBytes(5000, 7);
  for (const char* form : {"spaced", "plain", "0x", "c", "cstring", "percent"}) {
    for (const char* columns : {"", "16", "7"}) {
      for (const char* env : {"", "QUORBEL_HEX_KERNEL=plain", "QUORBEL_HEX_BLOCK=61"}) {
        SCOPED_TRACE(std::string(form) + " columns " + columns + " " + env);
        std::vector<std::string> args = {"--raw", "-f", form};
        if (*columns != '\0') args.insert(args.end(), {"-c", columns});
        const ProgramRun written = Hex(args, bytes, {env});
        ASSERT_EQ(written.exit_code, 0) << written.err;
        const ProgramRun back = Hex({"-r", "-a", "--raw"}, written.out, {env});
        EXPECT_EQ(back.exit_code, 0) << back.err;
        EXPECT_TRUE(back.out == bytes) << written.out.substr(0, 200);
      }
    }
  }
}

// The forms as they look.
TEST(QuorbelHexTest, TheForms) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string text;
    std::string out;
  } cases[] = {
      {"spaced, as the window", {"-f", "spaced"}, "中文", "D6 D0 CE C4 \n"},
      {"spaced in columns", {"-c", "2"}, "中文a", "D6 D0 \nCE C4 \n61 \n"},
      {"plain", {"-f", "plain"}, "中文", "D6D0CEC4\n"},
      {"plain in columns, no last line feed", {"-fplain", "-c3", "-n"}, "中文", "D6D0CE\nC4"},
      {"0x", {"--format=0x"}, "中文", "0xD6, 0xD0, 0xCE, 0xC4\n"},
      {"0x in columns", {"--format", "0x", "--columns=2"}, "中文", "0xD6, 0xD0,\n0xCE, 0xC4\n"},
      {"c from standard input", {"-f", "c"}, "中", "unsigned char data[] = {\n  0xD6, 0xD0\n};\nunsigned int data_len = 2;\n"},
      {"c named", {"-f", "c", "--name=s"}, "", "unsigned char s[] = {\n};\nunsigned int s_len = 0;\n"},
      {"c in twelves", {"-f", "c"}, "0123456789abc", "unsigned char data[] = {\n  0x30, 0x31, 0x32, 0x33, 0x34, 0x35, "
       "0x36, 0x37, 0x38, 0x39, 0x61, 0x62,\n  0x63\n};\nunsigned int data_len = 13;\n"},
      {"cstring: escapes, a digit after one, quotes", {"-f", "cstring"}, "中A\"\\ b", "\"\\xD6\\xD0\"\"A\\\"\\\\ b\"\n"},
      {"cstring: no trigraph", {"-f", "cstring"}, "a??=b???", "\"a?\\?=b?\\?\\?\"\n"},
      {"cstring: a line feed", {"-f", "cstring"}, "a\n", "\"a\\x0D\\x0A\"\n"},
      {"cstring in columns", {"-f", "cstring", "-c", "2"}, "abc", "\"ab\"\n\"c\"\n"},
      {"percent", {"-f", "percent"}, "中 a-._~/", "%D6%D0%20a-._~%2F\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun run = Hex(c.args, c.text);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
  }
}

// The C forms compile to exactly the bytes, under every C standard (C89
// and C99 with their trigraphs, C11, C17, C2x), with warnings as errors.
TEST(QuorbelHexTest, TheCFormsCompileToTheBytes) {
  const std::string dir = ScratchFolder();
  std::string bytes = RandomBytes(600, 11);
  bytes += "??=??/??'??(??)??!??<??>??-\"\\?0a";  // every trigraph, quotes, digits after escapes
  WriteWholeFile(dir + "/bytes", bytes);
  for (const char* form : {"c", "cstring"}) {
    for (const char* columns : {"", "5"}) {
      SCOPED_TRACE(std::string(form) + " " + columns);
      std::vector<std::string> args = {"--raw", "-f", form, "--name=bytes"};
      if (*columns != '\0') args.insert(args.end(), {"-c", columns});
      const ProgramRun written = Hex(args, bytes);
      ASSERT_EQ(written.exit_code, 0) << written.err;
      const std::string source =
          std::string("#include <stdio.h>\n") +
          (std::string(form) == "c"
               ? written.out + "int main(void) { fwrite(bytes, 1, bytes_len, stdout); return 0; }\n"
               : "static const char bytes[] =\n" + written.out +
                     ";\nint main(void) { fwrite(bytes, 1, sizeof bytes - 1, stdout); return 0; }\n");
      WriteWholeFile(dir + "/form.c", source);
      for (const char* standard : {"-std=c89", "-std=c99", "-std=c11", "-std=c17", "-std=c2x", "-std=gnu89 -trigraphs"}) {
        SCOPED_TRACE(standard);
        const ProgramRun run =
            Bash(std::string("cc ") + standard + " -pedantic -Werror -Wall -Wno-overlength-strings -o form form.c && ./form > out", dir);
        ASSERT_EQ(run.exit_code, 0) << run.err;
        EXPECT_TRUE(ReadWholeFile(dir + "/out") == bytes);
      }
    }
  }
  for (const char* name : {"/bytes", "/form.c", "/form", "/out"}) std::remove((dir + name).c_str());
  rmdir(dir.c_str());
}

// Every code of GB2312, 94 rows of 94 cells, that glibc's GB2312
// converter knows, with its character as glibc's CP936 reads it (the two
// differ on a few, such as A1 A4, where Windows' code page is CP936's):
// the table gives its code page 936 bytes, its row
// and cell by the formula (row = lead - 0xA0, cell = trail - 0xA0: 中 is
// D6 D0, row 54, cell 48), and the class GB2312; every cell GB2312 leaves
// empty is not given the class.
TEST(QuorbelHexTest, TheTableGivesEveryGb2312CodeItsRowAndCell) {
  iconv_t cd = iconv_open("UTF-8", "GB2312");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  iconv_t cp936 = iconv_open("UTF-8", "CP936");
  ASSERT_NE(cp936, reinterpret_cast<iconv_t>(-1));
  std::string text;
  std::vector<std::string> expected;
  for (int row = 1; row <= 94; ++row) {
    for (int cell = 1; cell <= 94; ++cell) {
      char in[2] = {static_cast<char>(0xA0 + row), static_cast<char>(0xA0 + cell)};
      char out[8];
      char* in_p = in;
      char* out_p = out;
      std::size_t in_left = 2, out_left = sizeof out;
      if (iconv(cd, &in_p, &in_left, &out_p, &out_left) == static_cast<std::size_t>(-1)) continue;
      in_p = in;
      out_p = out;
      in_left = 2;
      out_left = sizeof out;
      ASSERT_NE(iconv(cp936, &in_p, &in_left, &out_p, &out_left), static_cast<std::size_t>(-1));
      text.append(out, sizeof out - out_left);
      char line[32];
      std::snprintf(line, sizeof line, "\t%02X %02X\t%02d%02d\tGB2312\t", 0xA0 + row, 0xA0 + cell, row, cell);
      expected.push_back(line);
    }
  }
  iconv_close(cd);
  iconv_close(cp936);
  EXPECT_EQ(expected.size(), 7445u);  // GB2312's characters
  const ProgramRun run = Hex({"-t"}, text);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = run.out.find('\n', at)) != std::string::npos; at = end + 1) {
    lines.push_back(run.out.substr(at, end - at));
  }
  ASSERT_EQ(lines.size(), expected.size() + 1);
  EXPECT_EQ(lines[0], "character\tcode point\tcode page 936\tGB2312 row-cell\tclass\tUTF-8");
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // The character, its code point, then the fields checked here.
    const std::size_t second_tab = lines[i + 1].find('\t', lines[i + 1].find('\t') + 1);
    EXPECT_EQ(lines[i + 1].substr(second_tab, expected[i].size()), expected[i]) << lines[i + 1];
  }
  // A cell of a GB2312 row that GB2312 leaves empty, which GBK fills.
  const ProgramRun roman = Hex({"-t"}, "ⅰ中€\uE000😀a");
  EXPECT_EQ(roman.out,
            "character\tcode point\tcode page 936\tGB2312 row-cell\tclass\tUTF-8\n"
            "ⅰ\tU+2170\tA2 A1\t\tGBK\tE2 85 B0\n"
            "中\tU+4E2D\tD6 D0\t5448\tGB2312\tE4 B8 AD\n"
            "€\tU+20AC\t80\t\tWindows single byte\tE2 82 AC\n"
            "\uE000\tU+E000\tAA A1\t\tuser-defined\tEE 80 80\n"
            "😀\tU+1F600\t3F\t\tnot in code page 936\tF0 9F 98 80\n"
            "a\tU+0061\t61\t\tASCII\t61\n");
}

}  // namespace
}  // namespace quorbel::testing

namespace quorbel::testing {
namespace {

// resources/completions, beside this file's folder.
std::string CompletionsFolder() {
  std::string here = __FILE__;
  return here.substr(0, here.rfind("/tests/cli/")) + "/resources/completions";
}

// The completions in each shell, as the shell runs them: bash through
// bash-completion, fish through its own `complete -C`, zsh registering
// the function for the program.
TEST(QuorbelHexTest, CompletionsInEachShell) {
  const std::string folder = CompletionsFolder();
  const std::string bash_complete =
      "source /usr/share/bash-completion/bash_completion; source \"$1/quorbel-hex.bash\"; "
      "COMP_LINE=\"$2\"; COMP_POINT=${#COMP_LINE}; read -ra COMP_WORDS <<< \"$2\"; "
      "[[ $2 == *' ' ]] && COMP_WORDS+=(''); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); "
      "_quorbel_hex 2>/dev/null; printf '%s\\n' \"${COMPREPLY[@]}\"";
  struct Case {
    const char* name;
    std::string shell;
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {"bash: the forms after -f", "/bin/bash", {"-c", bash_complete, "bash", folder, "quorbel-hex -f c"}, "c\ncstring\n"},
      {"bash: a long option", "/bin/bash", {"-c", bash_complete, "bash", folder, "quorbel-hex --ta"}, "--table\n"},
      {"bash: --format=", "/bin/bash", {"-c", bash_complete, "bash", folder, "quorbel-hex --format=p"},
       "plain\npercent\n"},
      {"fish: the forms", "/usr/bin/fish",
       {"-c", "source " + folder + "/quorbel-hex.fish; complete -C'quorbel-hex -f cs'"},
       "cstring\tWrite the bytes in a form\n"},
      {"fish: a long option", "/usr/bin/fish",
       {"-c", "source " + folder + "/quorbel-hex.fish; complete -C'quorbel-hex --an'"},
       "--any\tWith -r, read any common form of hex\n"},
      {"zsh: the function is the program's", "/usr/bin/zsh",
       {"-c", "fpath=(" + folder + " $fpath); autoload -U compinit; compinit -u -d /dev/null; "
              "print -r -- $_comps[quorbel-hex]"},
       "_quorbel-hex\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun run = RunProgram({c.shell, c.args});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
  }
}

}  // namespace
}  // namespace quorbel::testing
