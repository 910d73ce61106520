#include "cli/options.h"

namespace quorbel::cli {
namespace {

enum class LongOption { kReverse, kRaw, kHelp, kVersion };

struct LongOptionName {
  std::string_view name;
  LongOption option;
};

constexpr LongOptionName kLongOptions[] = {
    {"reverse", LongOption::kReverse},
    {"raw", LongOption::kRaw},
    {"help", LongOption::kHelp},
    {"version", LongOption::kVersion},
};

void Set(LongOption option, Options* options) {
  switch (option) {
    case LongOption::kReverse: options->reverse = true; break;
    case LongOption::kRaw: options->raw = true; break;
    case LongOption::kHelp: options->help = true; break;
    case LongOption::kVersion: options->version = true; break;
  }
}

// A long option without its "--": the one it names exactly, else the only
// one it begins.  Returns the error message, or "" when it was set.
std::string ParseLongOption(std::string_view arg, Options* options) {
  const std::string_view name = arg.substr(0, arg.find('='));
  if (name.size() < arg.size()) {
    for (const LongOptionName& known : kLongOptions) {
      if (known.name.substr(0, name.size()) == name) {
        return "option '--" + std::string(known.name) + "' doesn't allow an argument";
      }
    }
    return "unrecognized option '--" + std::string(arg) + "'";
  }
  const LongOptionName* found = nullptr;
  std::string candidates;
  int matches = 0;
  for (const LongOptionName& known : kLongOptions) {
    if (known.name == name) {
      Set(known.option, options);
      return "";
    }
    if (known.name.substr(0, name.size()) == name) {
      found = &known;
      candidates += " '--" + std::string(known.name) + "'";
      ++matches;
    }
  }
  if (matches == 1) {
    Set(found->option, options);
    return "";
  }
  if (matches > 1) return "option '--" + std::string(name) + "' is ambiguous; possibilities:" + candidates;
  return "unrecognized option '--" + std::string(name) + "'";
}

}  // namespace

ParsedArguments ParseArguments(const std::vector<std::string_view>& args) {
  ParsedArguments parsed;
  Options& options = parsed.options;
  std::vector<std::string_view> operands;
  bool options_ended = false;
  for (const std::string_view arg : args) {
    if (options_ended || arg == "-" || arg.size() < 2 || arg[0] != '-') {
      operands.push_back(arg);
    } else if (arg == "--") {
      options_ended = true;
    } else if (arg[1] == '-') {
      parsed.error = ParseLongOption(arg.substr(2), &options);
    } else {
      for (const char letter : arg.substr(1)) {
        if (letter == 'r') {
          options.reverse = true;
        } else if (letter == 'n') {
          options.line_feed = false;
        } else {
          parsed.error = std::string("invalid option -- '") + letter + "'";
          break;
        }
      }
    }
    if (!parsed.error.empty()) return parsed;
  }
  if (operands.size() > 1) {
    parsed.error = "extra operand '" + std::string(operands[1]) + "'";
  } else if (operands.size() == 1 && operands[0] != "-") {
    options.file = std::string(operands[0]);
  }
  return parsed;
}

std::optional<std::size_t> ParseBlockSize(std::string_view text) {
  constexpr std::size_t kLargest = std::size_t{1} << 30;
  std::size_t size = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    size = size * 10 + static_cast<std::size_t>(c - '0');
    if (size > kLargest) return std::nullopt;
  }
  if (size == 0) return std::nullopt;
  return size;
}

std::string HelpText() {
  return "Usage: quorbel-hex [OPTION]... [FILE]\n"
         "  or:  quorbel-hex -r [OPTION]... [FILE]\n"
         "List every byte of the text in FILE in code page 936 (GBK) as two uppercase\n"
         "hexadecimal digits and a space, as Quorbel's window does (\"中\" gives \"D6 D0 \"),\n"
         "followed by a line feed.  With -r, read such a listing back into text.\n"
         "\n"
         "With no FILE, or when FILE is -, read standard input.\n"
         "\n"
         "  -r, --reverse  read a listing and write its text: the listing is cut at\n"
         "                   single spaces, each piece gives one byte from its first\n"
         "                   and last character, and the text ends at the first zero\n"
         "                   byte\n"
         "      --raw      the text is code page 936 bytes, listed or written as they\n"
         "                   are; without it the text is UTF-8, every line break\n"
         "                   becomes CR LF in the listing (and CR LF a line feed in\n"
         "                   the text), and a character that code page 936 cannot\n"
         "                   hold is listed as \"?\"\n"
         "  -n             write no line feed after the listing\n"
         "      --help     display this help and exit\n"
         "      --version  output version information and exit\n"
         "\n"
         "Exit status: 0 if done, 1 for bad input or a write error, 2 for a usage error\n"
         "or a file that cannot be read.\n"
         "\n"
         "Examples:\n"
         "  printf 中文 | quorbel-hex        writes \"D6 D0 CE C4 \" and a line feed\n"
         "  quorbel-hex notes.txt | quorbel-hex -r\n"
         "                                  gives notes.txt back (UTF-8, LF line ends)\n"
         "  quorbel-hex -r --raw list.txt > text.gbk\n";
}

}  // namespace quorbel::cli
