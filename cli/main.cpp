// quorbel-hex: the window's two commands on the command line.
//
//   quorbel-hex [--raw] [-n] [-s] [-f FORM] [-c N] [FILE]...  text -> listing (转换)
//   quorbel-hex -t [--raw] [FILE]...                           each character's codes
//   quorbel-hex -r [-s] [-a] [--raw] [FILE]...                 listing -> text (反转)
//
// Each FILE is an input of its own, as if it were the only one.  Exit codes:
// 0 done; 1 bad input or a write error; 2 a usage error or a file that
// cannot be opened or read; of several files, the highest.
#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "cli/file_io.h"
#include "cli/hex_stream.h"
#include "cli/options.h"
#include "cli/quote.h"
#include "conversion/hex_forms.h"
#include "conversion/hex_kernels.h"
#include "quorbel_version.h"

namespace quorbel::cli {
namespace {

constexpr int kExitDone = 0;
constexpr int kExitBadInput = 1;  // and a write error
constexpr int kExitUsage = 2;     // and a file that cannot be read
constexpr std::size_t kPipeBlockSize = 16 * 1024;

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

// How one input ended: its exit code, and whether the output failed, which
// ends the whole run.
struct InputResult {
  int exit_code = kExitDone;
  bool output_failed = false;
};

// Runs the command on one input, "-" for standard input, and says what went
// wrong with it.
InputResult RunOnInput(const std::string& file, bool reverse, StreamOptions stream, bool named) {
  const bool standard_input = file == "-";
  const std::string name = standard_input ? "<stdin>" : QuoteName(file);
  int error = 0;
  const std::unique_ptr<FileInput> input = standard_input ? StandardInput() : OpenInput(file, &error);
  if (input == nullptr) {
    Say(name + ": " + ErrorText(error));
    return {kExitUsage, false};
  }
  if (input->IsSameFileAs(StandardOutput())) {
    Say(name + ": input file is output file");
    return {kExitBadInput, false};
  }
  if (!named) stream.name = standard_input ? "data" : hex::CIdentifierFromFileName(file);
  const Outcome outcome =
      reverse ? ReverseStream(*input, StandardOutput(), stream) : ConvertStream(*input, StandardOutput(), stream);
  for (const std::string& warning : outcome.warnings) Say(name + ": " + warning);
  switch (outcome.kind) {
    case Outcome::Kind::kDone:
      return {kExitDone, false};
    case Outcome::Kind::kBadInput:
      Say(name + ": " + outcome.detail);
      return {kExitBadInput, false};
    case Outcome::Kind::kReadFailed:
      Say(name + ": " + ErrorText(outcome.error));
      return {kExitUsage, false};
    case Outcome::Kind::kWriteFailed:
      return {WriteError(outcome.error), true};
  }
  return {kExitBadInput, false};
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
  stream.strict = options.strict;
  stream.any = options.any;
  stream.table = options.table;
  stream.form = options.form;
  stream.columns = options.columns;
  stream.name = options.name;
  // Into a pipe, blocks whose output fits the pipe's buffer (64 KiB on
  // Linux) and the processor's cache: the reader takes each while the next
  // is made, where a block of 768 KiB waits for the pipe a dozen times.
  if (StandardOutput().IsPipe()) stream.block_size = kPipeBlockSize;
  // QUORBEL_HEX_KERNEL=plain runs the plain path where the machine has
  // vector instructions, so that tests can compare the two.
  if (const char* kernel = std::getenv("QUORBEL_HEX_KERNEL"); kernel != nullptr) {
    const std::string_view wanted = kernel;
    bool known = false;
    for (const hex::Kernel k : {hex::Kernel::kPlain, hex::Kernel::kSsse3, hex::Kernel::kAvx2}) {
      if (wanted == hex::KernelName(k)) known = hex::UseKernel(k);
    }
    if (!known) return UsageError("QUORBEL_HEX_KERNEL '" + std::string(wanted) + "': not a kernel this machine runs");
  }
  if (const char* block = std::getenv("QUORBEL_HEX_BLOCK"); block != nullptr) {
    const std::optional<std::size_t> size = ParseBlockSize(block);
    if (!size) {
      const std::string quoted = QuoteName(block);
      return UsageError("invalid QUORBEL_HEX_BLOCK " + (quoted == block ? "'" + quoted + "'" : quoted) +
                        ": a number of bytes from 1 to " + std::to_string(kLargestBlockSize));
    }
    stream.block_size = *size;
  }

  int exit_code = kExitDone;
  for (const std::string& file : options.files) {
    const InputResult result = RunOnInput(file, options.reverse, stream, !options.name.empty());
    exit_code = std::max(exit_code, result.exit_code);
    if (result.output_failed) break;
  }
  return exit_code;
}

// Every allocation failure, wherever it happens, ends the program with a
// message and exit code 1, never an abort.
int RunReportingMemory(const std::vector<std::string_view>& args) {
  try {
    return Run(args);
  } catch (const std::bad_alloc&) {
    Say("memory exhausted");
    return kExitBadInput;
  }
}

}  // namespace
}  // namespace quorbel::cli

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  try {
    std::vector<std::string> utf8_args;
    for (int i = 1; i < argc; ++i) utf8_args.push_back(quorbel::cli::Utf8FromWide(argv[i]));
    return quorbel::cli::RunReportingMemory(std::vector<std::string_view>(utf8_args.begin(), utf8_args.end()));
  } catch (const std::bad_alloc&) {
    return 1;
  }
}
#else
int main(int argc, char** argv) {
  return quorbel::cli::RunReportingMemory(std::vector<std::string_view>(argv + 1, argv + argc));
}
#endif
