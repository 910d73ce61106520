// quorbel-hex's command line: what it asks for, or why it cannot be read.
// Options as GNU tools take them: short ones may be bundled ("-rn"), long
// ones abbreviated while the abbreviation is unambiguous ("--rev"), options
// and the operand in any order, "--" ends the options, "-" is standard
// input.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorbel::cli {

struct Options {
  bool reverse = false;      // -r, --reverse: listing in, text out
  bool raw = false;          // --raw: code page 936 bytes, not UTF-8
  bool line_feed = true;     // -n clears it: no line feed after a listing
  bool help = false;         // --help
  bool version = false;      // --version
  std::optional<std::string> file;  // absent for standard input ("-" too)
};

// The options, or the message of a usage error.
struct ParsedArguments {
  Options options;
  std::string error;  // empty when the arguments are usable
};

// Reads the arguments after the program's name.
// {"-r", "list.txt"} -> reverse, file "list.txt";
// {"a", "b"} -> error "extra operand 'b'";
// {"-x"} -> error "invalid option -- 'x'".
ParsedArguments ParseArguments(const std::vector<std::string_view>& args);

// The block size that QUORBEL_HEX_BLOCK gives, in bytes: a decimal number
// from 1 to 1 GiB.  Tests set it small to cut the input everywhere.
// "4096" -> 4096; "0", "4k", "" -> none.
std::optional<std::size_t> ParseBlockSize(std::string_view text);

// What --help prints, ending in a line feed.
std::string HelpText();

}  // namespace quorbel::cli
