#include "cli/hex_stream.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "conversion/hex_listing.h"
#include "conversion/strict_listing.h"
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

// The part of `data` that the reader takes when the listing has the strict
// form up to `fits`: all of it, or when the form broke there, the whole
// pieces before the break and nothing of the piece it is in.  The final
// line feed is not given to the reader (it ends the listing), and the
// digits a-f become A-F, which the reader's rule reads by their value.
std::string_view StrictPart(char* data, std::size_t fits, bool broken) {
  std::string_view part(data, fits);
  if (broken) {
    const std::size_t space = part.rfind(' ');
    part = part.substr(0, space == std::string_view::npos ? 0 : space + 1);
  }
  if (const std::size_t line_feed = part.find('\n'); line_feed != std::string_view::npos) {
    part = part.substr(0, line_feed);
  }
  for (std::size_t i = 0; i < part.size(); ++i) {
    if (data[i] >= 'a' && data[i] <= 'f') data[i] = static_cast<char>(data[i] - 'a' + 'A');
  }
  return part;
}

Outcome NotAListing(const StrictListingCheck& form) {
  char offset[32];
  std::snprintf(offset, sizeof offset, "%" PRIu64, form.ErrorOffset());
  return BadInput("not a listing: " + form.FoundText() + " at listing offset " + offset + ", " + form.WantedText());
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
  StrictListingCheck form;
  cp936::Cp936ToUtf8 decoder;
  std::uint64_t decoded = 0;  // bytes of the text given to the decoder before this part
  bool input_ended = false;
  bool text_ended = false;  // a zero byte was read: nothing more is written
  while (!input_ended) {
    int error = 0;
    const std::size_t got = input.Read(in.get(), block, &error);
    if (error != 0) return Failed(Outcome::Kind::kReadFailed, error);
    input_ended = got == 0;
    std::string_view part(in.get(), got);
    bool broken = false;  // the strict form broke in this part, or at the end
    if (options.strict) {
      const std::size_t fits = input_ended ? 0 : form.Check(part);
      broken = input_ended ? !form.Finish() : fits < got;
      part = StrictPart(in.get(), broken ? fits : got, broken);
    }
    if (text_ended) {
      if (broken) return NotAListing(form);
      continue;
    }
    const HexListingReader before = reader;
    auto* const out = reinterpret_cast<std::uint8_t*>(bytes.get());
    // A listing that ends inside a piece gives no byte for that piece.
    std::size_t n = input_ended && !broken ? reader.Finish(out) : reader.Read(part, out);
    // The text ends at the first zero byte.
    if (const void* zero = std::memchr(out, 0, n); zero != nullptr) {
      n = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - out);
      text_ended = true;
    }
    const char* write_from = bytes.get();
    std::size_t write_size = n;
    if (!options.raw) {
      write_size = decoder.Convert(std::string_view(bytes.get(), n), text.get());
      if (text_ended || input_ended || broken) write_size += decoder.Finish(text.get() + write_size);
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
    if (broken) return NotAListing(form);
    decoded += n;
    // Leniently, nothing after the zero byte is read; strictly, the rest of
    // the listing must still have the form.
    if (text_ended && !options.strict) break;
  }
  return {};
}

}  // namespace quorbel::cli
