// The conversion core's throughput without a window, beside xxd doing the
// same job on the same bytes in the same run: bytes to an uppercase hex
// listing (xxd -p -u) and a listing back to bytes (xxd -r -p).
//
// Prints figures only; the budget (the core at least as fast as xxd) is
// printed beside them, never enforced.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "bench/sample_text.h"
#include "conversion/hex_listing.h"
#include "conversion/text.h"

namespace quorbel::bench {
namespace {

// What ConvertCommand computes, with the appends to the Hex box made to a
// Text instead: the piece of every byte, in order.
Text ListingOf(TextView source) {
  const Bytes bytes = TextToBytes(source);
  const std::int32_t n = BytesLength(bytes);
  Text listing;
  listing.reserve(3 * bytes.size());  // as xxd, which writes into a fixed buffer
  for (std::int32_t i = 1; i <= n; ++i) listing.append(HexPiece(ByteAt(bytes, i)));
  return listing;
}

// Keeps the compiler from dropping work whose result is otherwise unused.
volatile std::size_t g_sink = 0;

// The median wall-clock time of `runs` calls, in ms.
double MedianMs(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(MillisecondsSince(start));
  }
  return Median(times);
}

void RunShell(const std::string& command) {
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "core_bench: failed: %s\n", command.c_str());
    std::exit(1);
  }
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Fail(const char* what) {
  std::fprintf(stderr, "core_bench: %s\n", what);
  std::exit(1);
}

double MegabytesPerSecond(std::size_t bytes, double ms) { return bytes / 1e6 / (ms / 1e3); }

int Run() {
  char dir_template[] = "/tmp/quorbel_core_bench.XXXXXX";
  if (mkdtemp(dir_template) == nullptr) Fail("cannot make a temporary folder");
  const std::string dir = dir_template;
  const std::string in_path = dir + "/in.bin";
  const std::string hex_path = dir + "/in.hex";
  const std::string back_path = dir + "/back.bin";

  struct Size {
    std::size_t bytes;
    int runs;
  };
  const Size kSizes[] = {{1 * kMiB, 9}, {10 * kMiB, 5}};

  std::printf("core_bench: MB/s of text bytes (1 MB = 10^6 bytes), median wall clock;\n");
  std::printf("xxd is run through the shell with its output to /dev/null\n");
  std::printf("  %-20s %-8s %10s %10s %10s %8s\n", "direction", "size", "core MB/s", "xxd MB/s",
              "core/xxd", "budget");
  for (const Size& size : kSizes) {
    const std::string text = SampleText(size.bytes);
    WriteFile(in_path, text);
    RunShell("xxd -p -u " + in_path + " > " + hex_path);

    // The figures mean something only if both sides do the same job.
    const Text listing = ListingOf(text);
    std::string listing_digits, xxd_digits;
    for (char c : listing) if (c != ' ') listing_digits += c;
    for (char c : ReadFile(hex_path)) if (c != '\n') xxd_digits += c;
    if (listing_digits != xxd_digits) Fail("the listing differs from xxd's");
    const Bytes parsed = ParseHexListing(listing);
    if (std::string(parsed.begin(), parsed.end()) != text) Fail("ParseHexListing does not give the text back");
    RunShell("xxd -r -p " + hex_path + " > " + back_path);
    if (ReadFile(back_path) != text) Fail("xxd -r -p does not give the text back");

    const double core_convert = MedianMs(size.runs, [&] { g_sink = g_sink + ListingOf(text).size(); });
    const double xxd_convert = MedianMs(size.runs, [&] { RunShell("xxd -p -u " + in_path + " > /dev/null"); });
    const double core_parse = MedianMs(size.runs, [&] { g_sink = g_sink + ParseHexListing(listing).size(); });
    const double xxd_parse = MedianMs(size.runs, [&] { RunShell("xxd -r -p " + hex_path + " > /dev/null"); });

    const auto print_row = [&](const char* direction, double core_ms, double xxd_ms) {
      const double core = MegabytesPerSecond(text.size(), core_ms);
      const double xxd = MegabytesPerSecond(text.size(), xxd_ms);
      std::printf("  %-20s %-8s %10.1f %10.1f %10.2f %8s\n", direction, SizeName(size.bytes).c_str(), core,
                  xxd, core / xxd, core >= xxd ? "ok" : "UNDER");
    };
    print_row("bytes -> listing", core_convert, xxd_convert);
    print_row("listing -> bytes", core_parse, xxd_parse);
    std::fflush(stdout);
  }
  std::printf("  budget: core/xxd >= 1.00\n");
  RunShell("rm -rf " + dir);
  return 0;
}

}  // namespace
}  // namespace quorbel::bench

int main() { return quorbel::bench::Run(); }
