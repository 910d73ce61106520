// quorbel-hex's command line: what it asks for, or why it cannot be read.
// Options as GNU tools take them: short ones may be bundled ("-rn"), long
// ones abbreviated while the abbreviation is unambiguous ("--rev"), options
// and operands in any order, "--" ends the options, "-" is standard
// input.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/hex_forms.h"

namespace quorbel::cli {

struct Options {
  bool reverse = false;      // -r, --reverse: listing in, text out
  bool strict = false;       // -s, --strict: with -r only a listing of the written form (with -a
                             // only hex); listing, a character outside the code page is an error
  bool any = false;          // -a, --any: with -r, any common form of hex
  bool raw = false;          // --raw: code page 936 bytes, not UTF-8
  bool line_feed = true;     // -n clears it: no line feed after a listing
  bool table = false;        // -t, --table: each character's codes
  hex::Form form = hex::Form::kSpaced;  // -f, --format=FORM
  std::size_t columns = 0;   // -c, --columns=N: bytes a line, 0 for one line
  std::string name;          // --name=NAME: the C form's identifier, "" for one from the file's name
  bool help = false;         // -h, --help
  bool version = false;      // --version
  std::vector<std::string> files;  // in order, "-" for standard input; never empty
};

// The options, or the message of a usage error.
struct ParsedArguments {
  Options options;
  std::string error;  // empty when the arguments are usable
};

// Reads the arguments after the program's name.  No operand reads standard
// input, as "-" does.
// {"-r", "list.txt"} -> reverse, files {"list.txt"};
// {"a", "-", "b"} -> files {"a", "-", "b"};
// {"-x"} -> error "invalid option -- 'x'";
// {"-a"} -> error "option '--any' needs '--reverse'";
// {"-f", "c", "--name=font"} -> form kC, name "font";
// {"-c0"} -> error "invalid number of columns '0'".
ParsedArguments ParseArguments(const std::vector<std::string_view>& args);

// The largest block QUORBEL_HEX_BLOCK may ask for: 16 MiB, whose buffers
// take about 150 MiB.
// The most bytes a line -c takes.
inline constexpr std::size_t kLargestColumns = std::size_t{1} << 20;

inline constexpr std::size_t kLargestBlockSize = std::size_t{1} << 24;

// The block size that QUORBEL_HEX_BLOCK gives, in bytes: a decimal number
// from 1 to kLargestBlockSize.  Tests set it small to cut the input
// everywhere.  "4096" -> 4096; "0", "4k", "", "16777217" -> none.
std::optional<std::size_t> ParseBlockSize(std::string_view text);

// What --help prints, ending in a line feed.
std::string HelpText();

}  // namespace quorbel::cli
