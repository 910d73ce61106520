/*
 * Turns the program's arguments into an Options value or the message of one usage error.
 * ParseArguments goes through the arguments once, from left to right: long options are looked up
 * by ParseLongOption in the table kLongOptions, short letters are read on the spot, and both hand
 * a value to SetWithArgument. Messages travel back as strings in which empty means success, and
 * the first one that is not empty stops the pass. Which options go together is judged only after
 * the pass, so their order on the command line does not matter. ParseBlockSize and HelpText stand
 * apart from that pass and keep no state.
 */
#include "cli/options.h"

namespace quorbel::cli {
namespace {

// Only options with a long name are here: -n has none, so ParseArguments clears line_feed itself.
enum class LongOption { kReverse, kStrict, kAny, kRaw, kTable, kFormat, kColumns, kName, kHelp, kVersion };

// `name` is kept without its "--", the form in which ParseLongOption gets the argument.
// `takes_argument` chooses between Set and SetWithArgument, and each of them ignores the options
// of the other: an entry with the wrong flag would be accepted and do nothing.
struct LongOptionName {
  std::string_view name;
  LongOption option;
  bool takes_argument;
};

// The order shows only in the list of possibilities of an ambiguous abbreviation. A new name can
// make a working abbreviation ambiguous: "--v" means version only as long as no other name begins
// with v.
constexpr LongOptionName kLongOptions[] = {
    {"reverse", LongOption::kReverse, false}, {"strict", LongOption::kStrict, false},
    {"any", LongOption::kAny, false},         {"raw", LongOption::kRaw, false},
    {"table", LongOption::kTable, false},     {"format", LongOption::kFormat, true},
    {"columns", LongOption::kColumns, true},  {"name", LongOption::kName, true},
    {"help", LongOption::kHelp, false},       {"version", LongOption::kVersion, false},
};

// Sets an option that takes an argument.  Returns the error message, or "".
std::string SetWithArgument(LongOption option, std::string_view argument, Options* options) {
  // A field is written only once its argument has passed, and a later option replaces an earlier
  // one: "-c 8 -c 16" leaves 16.
  switch (option) {
    case LongOption::kFormat:
      if (const std::optional<hex::Form> form = hex::FormNamed(argument); form) {
        options->form = *form;
        return "";
      }
      // The names are spelled out here and again in HelpText, so a form added to hex::FormNamed
      // has to be added in both.
      return "invalid format '" + std::string(argument) +
             "'\nValid formats are: 'spaced', 'plain', '0x', 'c', 'cstring', 'percent'";
    case LongOption::kColumns: {
      std::size_t n = 0;
      for (const char c : argument) {
        // `n` is tested before it grows, so it never exceeds ten times kLargestColumns plus 9,
        // which fits std::size_t even at 32 bits. "99999999" is refused at its eighth digit, when
        // n is already 9999999.
        if (c < '0' || c > '9' || n > kLargestColumns) return "invalid number of columns '" + std::string(argument) + "'";
        n = n * 10 + static_cast<std::size_t>(c - '0');
      }
      // The loop tests the value before each digit, so the last digit is checked only here:
      // "1048577" gets through the loop and fails now, while "1048576" is accepted. Zero is
      // refused because columns == 0 stands for the form's default.
      if (argument.empty() || n == 0 || n > kLargestColumns) {
        return "invalid number of columns '" + std::string(argument) + "'";
      }
      options->columns = n;
      return "";
    }
    case LongOption::kName:
      if (!hex::IsCIdentifier(argument)) return "invalid name '" + std::string(argument) + "': not a C identifier";
      options->name = std::string(argument);
      return "";
    default:
      return "";
  }
}

// For the options without an argument; each turns its field on, so repeating one changes nothing.
void Set(LongOption option, Options* options) {
  switch (option) {
    case LongOption::kReverse: options->reverse = true; break;
    case LongOption::kStrict: options->strict = true; break;
    case LongOption::kAny: options->any = true; break;
    case LongOption::kRaw: options->raw = true; break;
    case LongOption::kTable: options->table = true; break;
    case LongOption::kHelp: options->help = true; break;
    case LongOption::kVersion: options->version = true; break;
    default: break;
  }
}

// A long option without its "--": the one it names exactly, else the only
// one it begins; its argument after "=", or the next argument (`next`,
// which `*used_next` then says was taken).  Returns the error message, or
// "" when it was set.
std::string ParseLongOption(std::string_view arg, const std::string_view* next, bool* used_next, Options* options) {
  const std::size_t equals = arg.find('=');
  // Without a "=", `equals` is npos and substr takes the whole argument.
  const std::string_view name = arg.substr(0, equals);
  const LongOptionName* found = nullptr;
  std::string candidates;
  int matches = 0;
  for (const LongOptionName& known : kLongOptions) {
    if (name.empty()) break;  // "--=x" names no option
    // An exact name wins at once, whatever prefixes were counted before it, so a name that also
    // begins a longer one could still be given.
    if (known.name == name) {
      found = &known;
      matches = 1;
      break;
    }
    // `found` holds the latest match and is used only when it is the sole one. "--rev" finds
    // reverse alone; "--r" also finds raw and is reported with both names.
    if (known.name.substr(0, name.size()) == name) {
      found = &known;
      candidates += " '--" + std::string(known.name) + "'";
      ++matches;
    }
  }
  if (matches == 0) return "unrecognized option '--" + std::string(arg) + "'";
  if (matches > 1) return "option '--" + std::string(arg) + "' is ambiguous; possibilities:" + candidates;
  if (!found->takes_argument) {
    // Even an empty value counts: "--raw=" is refused like "--raw=1".
    if (equals != std::string_view::npos) {
      return "option '--" + std::string(found->name) + "' doesn't allow an argument";
    }
    Set(found->option, options);
    return "";
  }
  // "--columns=" passes on an empty argument and does not fall back to the next one.
  if (equals != std::string_view::npos) return SetWithArgument(found->option, arg.substr(equals + 1), options);
  if (next == nullptr) return "option '--" + std::string(found->name) + "' requires an argument";
  *used_next = true;
  // The next argument is taken whatever it looks like: in "--columns -r" the "-r" is read as a
  // number and refused.
  return SetWithArgument(found->option, *next, options);
}

}  // namespace

ParsedArguments ParseArguments(const std::vector<std::string_view>& args) {
  ParsedArguments parsed;
  Options& options = parsed.options;
  std::vector<std::string_view> operands;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // Points into `args`, which stays unchanged during the pass; null at the last argument.
    const std::string_view* next = i + 1 < args.size() ? &args[i + 1] : nullptr;
    bool used_next = false;
    // The size test comes before arg[0] and covers the empty argument, which is an operand; it
    // also makes arg[1] below valid.
    if (options_ended || arg == "-" || arg.size() < 2 || arg[0] != '-') {
      operands.push_back(arg);
    } else if (arg == "--") {
      options_ended = true;
    } else if (arg[1] == '-') {
      parsed.error = ParseLongOption(arg.substr(2), next, &used_next, &options);
    } else {
      for (std::size_t k = 1; k < arg.size(); ++k) {
        const char letter = arg[k];
        if (letter == 'r') {
          options.reverse = true;
        } else if (letter == 's') {
          options.strict = true;
        } else if (letter == 'n') {
          options.line_feed = false;
        } else if (letter == 'a') {
          options.any = true;
        } else if (letter == 't') {
          options.table = true;
        } else if (letter == 'h') {
          options.help = true;
        } else if (letter == 'f' || letter == 'c') {
          // The rest of the argument is the option's argument, or the next one.
          const LongOption option = letter == 'f' ? LongOption::kFormat : LongOption::kColumns;
          // "-rc12" sets reverse and then 12 columns; "-c 12" has nothing after the letter and
          // takes the next argument.
          if (k + 1 < arg.size()) {
            parsed.error = SetWithArgument(option, arg.substr(k + 1), &options);
          } else if (next != nullptr) {
            used_next = true;
            parsed.error = SetWithArgument(option, *next, &options);
          } else {
            parsed.error = std::string("option requires an argument -- '") + letter + "'";
          }
          // The rest of the argument was the value, so its characters must not be read as option
          // letters.
          break;
        } else {
          parsed.error = std::string("invalid option -- '") + letter + "'";
          break;
        }
      }
    }
    // On an error the options read so far are returned with `files` still empty; callers look at
    // `error` first.
    if (!parsed.error.empty()) return parsed;
    if (used_next) ++i;
  }
  // --help and --version excuse a bad combination, but not an argument that failed above.
  if (!options.help && !options.version) {
    if (options.any && !options.reverse) parsed.error = "option '--any' needs '--reverse'";
    // Judged by values, not by what was typed: "-f spaced" equals the default and does not count.
    // The later checks overwrite the message of the earlier ones, so with several conflicts the
    // last is reported.
    const bool formed = options.form != hex::Form::kSpaced || options.columns != 0 || !options.name.empty();
    if (formed && options.reverse) parsed.error = "options '--format', '--columns' and '--name' write, not '--reverse'";
    if (options.table && (options.reverse || formed)) {
      parsed.error = "option '--table' goes with no '--reverse', '--format', '--columns' or '--name'";
    }
    if (!parsed.error.empty()) return parsed;
  }
  // Copies the operands into strings, so the result does not depend on the lifetime of `args`.
  options.files.assign(operands.begin(), operands.end());
  // Keeps `files` from being empty; otherwise the loop over it in Run would read nothing.
  if (options.files.empty()) options.files.emplace_back("-");
  return parsed;
}

std::optional<std::size_t> ParseBlockSize(std::string_view text) {
  std::size_t size = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    size = size * 10 + static_cast<std::size_t>(c - '0');
    // Checked after every digit, so the value stays below ten times the limit plus 10 and cannot
    // wrap. "16777217" fails at its last digit; leading zeros are harmless.
    if (size > kLargestBlockSize) return std::nullopt;
  }
  // Catches both "0" and the empty text, for which the loop never ran.
  if (size == 0) return std::nullopt;
  return size;
}

// One literal joined from adjacent pieces, so each line needs its own \n. It restates the form
// names, the defaults and main.cpp's exit codes, which must change together with it.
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
         "  -r, --reverse  read a listing and write its text by the window's rules: the\n"
         "                   listing is cut at single spaces, each piece gives one byte\n"
         "                   from its first and last character, and the text ends at the\n"
         "                   first zero byte (the line feed after a listing reads as\n"
         "                   one); a warning names the first piece those rules misread\n"
         "                   (lower case, a 0x, \\x or % prefix, pairs without spaces)\n"
         "  -a, --any      with -r, read any common form of hex: either case; 0x, \\x, %\n"
         "                   and &H prefixes; pairs apart or run together, between white\n"
         "                   space, commas, semicolons, colons, braces or brackets; a C\n"
         "                   array or C string pasted whole; percent-encoding.  A word\n"
         "                   that is not hex is skipped and named\n"
         "  -s, --strict   with -r, accept only a listing as it is written: pieces of\n"
         "                   two hexadecimal digits (either case), one space between\n"
         "                   two pieces, an optional final space and line feed;\n"
         "                   anything else is an error that names its offset; with -a,\n"
         "                   a word that is not hex is an error; listing, a character\n"
         "                   that code page 936 cannot hold is an error\n"
         "  -f, --format=FORM  write the bytes in FORM: spaced (the default, D6 D0 ),\n"
         "                   plain (D6D0), 0x (0xD6, 0xD0), c (a C array with its\n"
         "                   length), cstring (a C string literal: \"\\xD6\\xD0\"),\n"
         "                   percent (%D6%D0, unreserved characters kept)\n"
         "  -c, --columns=N  N bytes a line (default: all on one line; c: 12)\n"
         "      --name=NAME  the C array's name (default: from the file's name, or\n"
         "                   'data' for standard input)\n"
         "  -t, --table    one line per character, tab-separated under a header: the\n"
         "                   character, its code point, its code page 936 bytes, its\n"
         "                   GB2312 row and cell (区位码), its class and its UTF-8\n"
         "      --raw      the text is code page 936 bytes, listed or written as they\n"
         "                   are; with -r, every byte, zero bytes too\n"
         "  -n             write no line feed after the listing\n"
         "  -h, --help     display this help and exit\n"
         "      --version  output version information and exit\n"
         "\n"
         "Without --raw the text is UTF-8, and code page 936 is Windows' own, both\n"
         "ways: the euro sign is the byte 80, and U+F8F5 the byte FF.  Listing it,\n"
         "every line break (LF, CR LF, a lone CR, U+2028, U+2029) becomes CR LF\n"
         "(0D 0A), a character that code page 936 cannot hold becomes \"?\" (3F) with\n"
         "a warning that counts them and names the first, a NUL becomes 00, and a\n"
         "byte-order mark at the start of the input is dropped.\n"
         "Reading a listing back, CR LF becomes a line feed, and the text ends at a NUL\n"
         "(00), so a text with a NUL comes back only up to it; with --raw every byte\n"
         "comes back.\n"
         "\n"
         "Exit status: 0 if done, 1 for bad input or a write error, 2 for a usage error\n"
         "or a file that cannot be read; of several files, the highest.\n"
         "\n"
         "Examples:\n"
         "  printf 中文 | quorbel-hex        writes \"D6 D0 CE C4 \" and a line feed\n"
         "  quorbel-hex notes.txt | quorbel-hex -r\n"
         "                                  gives notes.txt back (UTF-8, LF line ends)\n"
         "  quorbel-hex -rs a.hex b.hex      the texts of two listings, each checked\n"
         "  quorbel-hex -r --raw list.txt > text.gbk\n"
         "  printf 'd6d0' | quorbel-hex -ra  gives 中\n"
         "  printf 中 | quorbel-hex -f plain      D6D0\n"
         "  printf 中 | quorbel-hex -f 0x         0xD6, 0xD0\n"
         "  quorbel-hex -f c --name=s f.txt     unsigned char s[] = { ... };\n"
         "  printf 中A | quorbel-hex -f cstring   \"\\xD6\\xD0\"\"A\"\n"
         "  printf '中 a' | quorbel-hex -f percent   %D6%D0%20a\n"
         "  printf 中 | quorbel-hex -t        中  U+4E2D  D6 D0  5448  GB2312  E4 B8 AD\n";
}

}  // namespace quorbel::cli
