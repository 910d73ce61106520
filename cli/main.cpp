// quorbel-hex: the window's two commands on the command line.
//
//   quorbel-hex [--raw] [-n] [FILE]    text -> listing (转换)
//   quorbel-hex -r [--raw] [FILE]      listing -> text (反转)
//
// Exit codes: 0 done; 1 bad input or a write error; 2 a usage error or a
// file that cannot be opened or read.
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/file_io.h"
#include "cli/hex_stream.h"
#include "cli/options.h"
#include "quorbel_version.h"

namespace quorbel::cli {
namespace {

constexpr int kExitDone = 0;
constexpr int kExitBadInput = 1;  // and a write error
constexpr int kExitUsage = 2;     // and a file that cannot be read

void Say(const std::string& message) {
  const std::string line = "quorbel-hex: " + message + "\n";
  StandardError().Write(line.data(), line.size());
}

int UsageError(const std::string& message) {
  Say(message + "\nTry 'quorbel-hex --help' for more information.");
  return kExitUsage;
}

int WriteError(int error) {
  Say("write error: " + ErrorText(error));
  return kExitBadInput;
}

int Run(const std::vector<std::string_view>& args) {
  PrepareStandardStreams();
  const ParsedArguments parsed = ParseArguments(args);
  if (!parsed.error.empty()) return UsageError(parsed.error);
  const Options& options = parsed.options;
  if (options.help || options.version) {
    const std::string text = options.help ? HelpText() : "quorbel-hex (Quorbel) " QUORBEL_VERSION "\n";
    const int failure = StandardOutput().Write(text.data(), text.size());
    return failure == 0 ? kExitDone : WriteError(failure);
  }

  StreamOptions stream;
  stream.raw = options.raw;
  stream.line_feed = options.line_feed;
  if (const char* block = std::getenv("QUORBEL_HEX_BLOCK"); block != nullptr) {
    const std::optional<std::size_t> size = ParseBlockSize(block);
    if (!size) return UsageError("invalid QUORBEL_HEX_BLOCK '" + std::string(block) + "': a number of bytes, 1 or more");
    stream.block_size = *size;
  }

  const std::string name = options.file.value_or("<stdin>");
  int error = 0;
  const std::unique_ptr<FileInput> input = options.file ? OpenInput(*options.file, &error) : StandardInput();
  if (input == nullptr) {
    Say(name + ": " + ErrorText(error));
    return kExitUsage;
  }
  const Outcome outcome = options.reverse ? ReverseStream(*input, StandardOutput(), stream)
                                          : ConvertStream(*input, StandardOutput(), stream);
  switch (outcome.kind) {
    case Outcome::Kind::kDone:
      return kExitDone;
    case Outcome::Kind::kBadInput:
      Say(name + ": " + outcome.detail);
      return kExitBadInput;
    case Outcome::Kind::kReadFailed:
      Say(name + ": " + ErrorText(outcome.error));
      return kExitUsage;
    case Outcome::Kind::kWriteFailed:
      return WriteError(outcome.error);
  }
  return kExitBadInput;
}

}  // namespace
}  // namespace quorbel::cli

#ifdef _WIN32
// The arguments as UTF-16, so that any file name reaches _wopen intact;
// the options are read as UTF-8.
namespace {
std::string Utf8(const wchar_t* wide) {
  std::string utf8;
  for (; *wide != 0; ++wide) {
    char32_t ch = static_cast<char32_t>(*wide);
    if (ch >= 0xD800 && ch <= 0xDBFF && wide[1] >= 0xDC00 && wide[1] <= 0xDFFF) {
      ch = 0x10000 + ((ch - 0xD800) << 10) + (static_cast<char32_t>(*++wide) - 0xDC00);
    }
    if (ch < 0x80) {
      utf8 += static_cast<char>(ch);
    } else if (ch < 0x800) {
      utf8 += {static_cast<char>(0xC0 | ch >> 6), static_cast<char>(0x80 | (ch & 0x3F))};
    } else if (ch < 0x10000) {
      utf8 += {static_cast<char>(0xE0 | ch >> 12), static_cast<char>(0x80 | (ch >> 6 & 0x3F)),
               static_cast<char>(0x80 | (ch & 0x3F))};
    } else {
      utf8 += {static_cast<char>(0xF0 | ch >> 18), static_cast<char>(0x80 | (ch >> 12 & 0x3F)),
               static_cast<char>(0x80 | (ch >> 6 & 0x3F)), static_cast<char>(0x80 | (ch & 0x3F))};
    }
  }
  return utf8;
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> utf8_args;
  for (int i = 1; i < argc; ++i) utf8_args.push_back(Utf8(argv[i]));
  return quorbel::cli::Run(std::vector<std::string_view>(utf8_args.begin(), utf8_args.end()));
}
#else
int main(int argc, char** argv) { return quorbel::cli::Run(std::vector<std::string_view>(argv + 1, argv + argc)); }
#endif
