#include "cli/hex_stream.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "conversion/hex_listing.h"
#include "conversion/utf8_cp936.h"

namespace quorbel::cli {
namespace {

// A buffer of `size` bytes, left uninitialised: the blocks are large and
// every byte is written before it is read.
std::unique_ptr<char[]> Buffer(std::size_t size) { return std::unique_ptr<char[]>(new char[size]); }

Outcome Failed(Outcome::Kind kind, int error) {
  Outcome outcome;
  outcome.kind = kind;
  outcome.error = error;
  return outcome;
}

Outcome BadInput(std::string detail) {
  Outcome outcome;
  outcome.kind = Outcome::Kind::kBadInput;
  outcome.detail = std::move(detail);
  return outcome;
}

// Where in the listing the piece began that made byte `index` of those
// that `reader` writes for `part`.  `reader` is a copy of the reader as it
// was before `part`; fed a byte at a time it shows which byte ends which
// piece.  Only for a message, so its cost does not matter.
std::uint64_t PieceOffset(HexListingReader reader, std::string_view part, std::size_t index) {
  std::size_t written = 0;
  std::uint8_t byte;
  for (const char c : part) {
    written += reader.Read(std::string_view(&c, 1), &byte);
    if (written > index) return reader.LastPieceOffset();
  }
  reader.Finish(&byte);
  return reader.LastPieceOffset();
}

}  // namespace

Outcome ConvertStream(ByteInput& input, ByteOutput& output, const StreamOptions& options) {
  const std::size_t block = options.block_size;
  const auto in = Buffer(block);
  // UTF-8 gives at most two bytes of code page 936 a byte (an LF: CR LF).
  const auto bytes = options.raw ? nullptr : Buffer(2 * block);
  const auto listing = Buffer(3 * (options.raw ? block : 2 * block));
  cp936::Utf8ToCp936 text;
  for (;;) {
    int error = 0;
    const std::size_t got = input.Read(in.get(), block, &error);
    if (error != 0) return Failed(Outcome::Kind::kReadFailed, error);
    if (got == 0) break;
    std::string_view part(in.get(), got);
    if (!options.raw) part = std::string_view(bytes.get(), text.Convert(part, bytes.get()));
    const char* const end = WriteHexListing(part, listing.get());
    if (const int failure = output.Write(listing.get(), static_cast<std::size_t>(end - listing.get())); failure != 0) {
      return Failed(Outcome::Kind::kWriteFailed, failure);
    }
    if (!text.ok()) break;
  }
  if (!options.raw && !text.Finish()) {
    char detail[64];
    std::snprintf(detail, sizeof detail, "invalid UTF-8 at byte offset %" PRIu64, text.ErrorOffset());
    return BadInput(detail);
  }
  if (options.line_feed) {
    if (const int failure = output.Write("\n", 1); failure != 0) return Failed(Outcome::Kind::kWriteFailed, failure);
  }
  return {};
}

Outcome ReverseStream(ByteInput& input, ByteOutput& output, const StreamOptions& options) {
  const std::size_t block = options.block_size;
  const auto in = Buffer(block);
  const auto bytes = Buffer(block);  // a piece has at least one byte, so a part gives no more
  // A byte of code page 936 gives at most three of UTF-8, and a held CR one.
  const auto text = options.raw ? nullptr : Buffer(3 * block + 1);
  HexListingReader reader;
  cp936::Cp936ToUtf8 decoder;
  std::uint64_t decoded = 0;  // bytes of the text given to the decoder before this part
  bool ended = false;
  while (!ended) {
    int error = 0;
    const std::size_t got = input.Read(in.get(), block, &error);
    if (error != 0) return Failed(Outcome::Kind::kReadFailed, error);
    const std::string_view part(in.get(), got);
    const HexListingReader before = reader;
    auto* const out = reinterpret_cast<std::uint8_t*>(bytes.get());
    std::size_t n = 0;
    if (got == 0) {
      n = reader.Finish(out);
      ended = true;
    } else {
      n = reader.Read(part, out);
    }
    // The text ends at the first zero byte.
    if (const void* zero = std::memchr(out, 0, n); zero != nullptr) {
      n = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - out);
      ended = true;
    }
    const char* write_from = bytes.get();
    std::size_t write_size = n;
    if (!options.raw) {
      write_size = decoder.Convert(std::string_view(bytes.get(), n), text.get());
      if (ended) write_size += decoder.Finish(text.get() + write_size);
      write_from = text.get();
    }
    if (const int failure = output.Write(write_from, write_size); failure != 0) {
      return Failed(Outcome::Kind::kWriteFailed, failure);
    }
    if (!decoder.ok()) {
      // The byte came from this part, or it is the last one before it (a
      // lead byte whose trail this part brought).
      const std::uint64_t at = decoder.ErrorOffset();
      const std::uint64_t piece =
          at < decoded ? before.LastPieceOffset() : PieceOffset(before, part, static_cast<std::size_t>(at - decoded));
      char detail[160];
      std::snprintf(detail, sizeof detail,
                    "byte 0x%02X at listing offset %" PRIu64
                    " is not text in code page 936 (use --raw to write the bytes as they are)",
                    decoder.ErrorByte(), piece);
      return BadInput(detail);
    }
    decoded += n;
  }
  return {};
}

}  // namespace quorbel::cli
