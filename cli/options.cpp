/*
 * Turns the command line into flags and a list of inputs, and supplies the block size check and
 * the help text. Arguments are walked once, left to right: options set flags, everything else is
 * gathered as an operand, and the first error ends the walk. Rules that involve several options
 * wait until the walk is over, so the order of options does not matter. A non-empty error string
 * is the only sign of failure, and the file list is then not filled in, so callers must test it
 * first. Nothing here prints or exits; that is left to the caller.
 */
#include "cli/options.h"

namespace quorbel::cli {
namespace {

enum class LongOption { kReverse, kStrict, kRaw, kHelp, kVersion };

struct LongOptionName {
  std::string_view name;
  LongOption option;
};

// Prefixes are matched against this table, so a new name can make an abbreviation ambiguous that
// used to work: "--re" means reverse, but "--r" already fits both reverse and raw. Table order is
// also the order of the possibilities in the message.
constexpr LongOptionName kLongOptions[] = {
    {"reverse", LongOption::kReverse},
    {"strict", LongOption::kStrict},
    {"raw", LongOption::kRaw},
    {"help", LongOption::kHelp},
    {"version", LongOption::kVersion},
};

// Flags are only ever turned on, so repeating an option changes nothing.
void Set(LongOption option, Options* options) {
  switch (option) {
    case LongOption::kReverse: options->reverse = true; break;
    case LongOption::kStrict: options->strict = true; break;
    case LongOption::kRaw: options->raw = true; break;
    case LongOption::kHelp: options->help = true; break;
    case LongOption::kVersion: options->version = true; break;
  }
}

// A long option without its "--": the one it names exactly, else the only
// one it begins.  Returns the error message, or "" when it was set.
std::string ParseLongOption(std::string_view arg, Options* options) {
  const std::size_t equals = arg.find('=');
  // Without a "=" `equals` is npos and the name is the whole argument; "raw=1" gives "raw".
  const std::string_view name = arg.substr(0, equals);
  const LongOptionName* found = nullptr;
  std::string candidates;
  int matches = 0;
  for (const LongOptionName& known : kLongOptions) {
    // Every name begins with the empty string, so without this stop "--=x" would be called
    // ambiguous instead of unrecognized.
    if (name.empty()) break;  // "--=x" names no option
    // An exact match overrides any prefix matches counted so far, so a name that begins another
    // one stays usable wherever it stands in the table.
    if (known.name == name) {
      found = &known;
      matches = 1;
      break;
    }
    // A longer argument cannot match by accident: for "rawest" the substr yields just "raw", which
    // differs.
    if (known.name.substr(0, name.size()) == name) {
      found = &known;
      candidates += " '--" + std::string(known.name) + "'";
      ++matches;
    }
  }
  if (matches == 0) return "unrecognized option '--" + std::string(arg) + "'";
  if (matches > 1) return "option '--" + std::string(arg) + "' is ambiguous; possibilities:" + candidates;
  // One match is certain here, so `found` is set. The message spells the option out: "--rev=1" is
  // reported as '--reverse'.
  if (equals != std::string_view::npos) {
    return "option '--" + std::string(found->name) + "' doesn't allow an argument";
  }
  Set(found->option, options);
  return "";
}

}  // namespace

ParsedArguments ParseArguments(const std::vector<std::string_view>& args) {
  ParsedArguments parsed;
  Options& options = parsed.options;
  std::vector<std::string_view> operands;
  bool options_ended = false;
  for (const std::string_view arg : args) {
    // The size test comes before arg[0] because an empty argument has no first character; it is
    // kept as an operand.
    if (options_ended || arg == "-" || arg.size() < 2 || arg[0] != '-') {
      operands.push_back(arg);
    } else if (arg == "--") {
      // Only the first "--" is swallowed; a later one is an operand, as is "-r" after it.
      options_ended = true;
    } else if (arg[1] == '-') {
      parsed.error = ParseLongOption(arg.substr(2), &options);
    } else {
      // Letters can be joined: "-rs" sets both flags, while "-rx" sets reverse and then fails on
      // 'x'.
      for (const char letter : arg.substr(1)) {
        if (letter == 'r') {
          options.reverse = true;
        } else if (letter == 's') {
          options.strict = true;
        } else if (letter == 'n') {
          options.line_feed = false;
        } else {
          parsed.error = std::string("invalid option -- '") + letter + "'";
          break;
        }
      }
    }
    // Tested after each argument, because the next long option assigns `error` anew and would wipe
    // out an earlier message with "".
    if (!parsed.error.empty()) return parsed;
  }
  // Checked last so that "-s -r" works like "-r -s". Help and version read no listing, so they are
  // let through.
  if (options.strict && !options.reverse && !options.help && !options.version) {
    parsed.error = "option '--strict' needs '--reverse'";
    return parsed;
  }
  options.files.assign(operands.begin(), operands.end());
  // The list is never empty on success, so a run without operands reads standard input once.
  if (options.files.empty()) options.files.emplace_back("-");
  return parsed;
}

// Digits only: a sign, a space or a suffix gives nullopt, while leading zeros are accepted, so
// "0064" is 64.
std::optional<std::size_t> ParseBlockSize(std::string_view text) {
  std::size_t size = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    size = size * 10 + static_cast<std::size_t>(c - '0');
    // Testing at each digit bounds what the next round multiplies by ten, so a long run of digits
    // is refused before it can wrap around. This relies on ten times the limit, plus nine, fitting
    // in size_t.
    if (size > kLargestBlockSize) return std::nullopt;
  }
  // Catches both "0" and the empty text, which never enters the loop.
  if (size == 0) return std::nullopt;
  return size;
}

// Written by hand, not built from the option table, so a changed option or exit code must be
// changed here too.
std::string HelpText() {
  return "Usage: quorbel-hex [OPTION]... [FILE]...\n"
         "  or:  quorbel-hex -r [OPTION]... [FILE]...\n"
         "List every byte of the text in each FILE in code page 936 (GBK) as two\n"
         "uppercase hexadecimal digits and a space, as Quorbel's window does (\"中\" gives\n"
         "\"D6 D0 \"), followed by a line feed.  With -r, read such a listing back into\n"
         "text.  Each FILE is one input of its own; their outputs follow in order.\n"
         "\n"
         "With no FILE, or when FILE is -, read standard input.\n"
         "\n"
         "  -r, --reverse  read a listing and write its text: the listing is cut at\n"
         "                   single spaces, each piece gives one byte from its first\n"
         "                   and last character, and the text ends at the first zero\n"
         "                   byte (the line feed after a listing reads as one)\n"
         "  -s, --strict   with -r, accept only a listing as it is written: pieces of\n"
         "                   two hexadecimal digits (either case), one space between\n"
         "                   two pieces, an optional final space and line feed;\n"
         "                   anything else is an error that names its offset\n"
         "      --raw      the text is code page 936 bytes, listed or written as they\n"
         "                   are\n"
         "  -n             write no line feed after the listing\n"
         "      --help     display this help and exit\n"
         "      --version  output version information and exit\n"
         "\n"
         "Without --raw the text is UTF-8, and code page 936 is Windows' own, both\n"
         "ways: the euro sign is the byte 80, and U+F8F5 the byte FF.  Listing it,\n"
         "every line break (LF, CR LF, a lone CR, U+2028, U+2029) becomes CR LF\n"
         "(0D 0A), a character that code page 936 cannot hold becomes \"?\" (3F),\n"
         "a NUL becomes 00, and a byte-order mark at the start of the input is dropped.\n"
         "Reading a listing back, CR LF becomes a line feed, and the text ends at a NUL\n"
         "(00), so a text with a NUL comes back only up to it.\n"
         "\n"
         "Exit status: 0 if done, 1 for bad input or a write error, 2 for a usage error\n"
         "or a file that cannot be read; of several files, the highest.\n"
         "\n"
         "Examples:\n"
         "  printf 中文 | quorbel-hex        writes \"D6 D0 CE C4 \" and a line feed\n"
         "  quorbel-hex notes.txt | quorbel-hex -r\n"
         "                                  gives notes.txt back (UTF-8, LF line ends)\n"
         "  quorbel-hex -rs a.hex b.hex      the texts of two listings, each checked\n"
         "  quorbel-hex -r --raw list.txt > text.gbk\n";
}

}  // namespace quorbel::cli
