#include "cli/hex_stream.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "cli/quote.h"
#include "conversion/any_hex.h"
#include "conversion/char_codes.h"
#include "conversion/hex_forms.h"
#include "conversion/hex_listing.h"
#include "conversion/listing_misreads.h"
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


// A piece or word of the input for a message: quoted as coreutils quotes
// names, and in single quotes even when nothing in it needs them.
std::string Quoted(std::string_view text) {
  const std::string quoted = QuoteName(text);
  return quoted == text ? "'" + quoted + "'" : quoted;
}

std::string Number(std::uint64_t n) { return std::to_string(n); }

std::string CodePoint(char32_t ch) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(ch));
  return text;
}

std::string MisreadWarning(const ListingMisreadCheck& check) {
  std::string why;
  switch (check.kind()) {
    case ListingMisreadCheck::Kind::kLowerCase: why = "has a lower-case digit, which they read as 0"; break;
    case ListingMisreadCheck::Kind::kPrefix: why = "has a prefix, which they read as a digit"; break;
    case ListingMisreadCheck::Kind::kPairsWithoutSpaces: why = "holds pairs without spaces, which they read as one byte"; break;
    default: why = "is not two digits alone; they read its first and last character"; break;
  }
  return "warning: the window's rules misread this listing: " + Quoted(check.Piece()) + " at listing offset " +
         Number(check.Offset()) + " " + why + " (use -a to read any form of hex)";
}

std::string SkippedWarning(const hex::AnyHexReader& reader) {
  std::string text = "skipped what is not hex: ";
  const auto& named = reader.NamedSkips();
  for (std::size_t i = 0; i < named.size(); ++i) {
    if (i > 0) text += ", ";
    text += Quoted(named[i].text) + " at offset " + Number(named[i].offset);
  }
  if (reader.SkippedCount() > named.size()) {
    text += " and " + Number(reader.SkippedCount() - named.size()) + " more";
  }
  return text;
}

std::string UnmappedWarning(const cp936::Utf8ToCp936& text) {
  const std::uint64_t n = text.UnmappedCount();
  return "warning: " + Number(n) + (n == 1 ? " character" : " characters") +
         " that code page 936 cannot hold, written as '?' (3F); the first: " + CodePoint(text.FirstUnmapped()) +
         " at offset " + Number(text.FirstUnmappedOffset());
}

int WriteAll(ByteOutput& output, const char* data, std::size_t size) {
  return size == 0 ? 0 : output.Write(data, size);
}

// The table: a line for every character under a header.
Outcome TableStream(ByteInput& input, ByteOutput& output, const StreamOptions& options) {
  const std::size_t block = options.block_size;
  const auto in = Buffer(block);
  const auto utf8 = options.raw ? Buffer(3 * block + 1) : nullptr;
  const auto chars = std::unique_ptr<char32_t[]>(new char32_t[3 * block + 2]);
  const auto offsets = std::unique_ptr<std::uint64_t[]>(new std::uint64_t[3 * block + 2]);
  std::string lines = "character\tcode point\tcode page 936\tGB2312 row-cell\tclass\tUTF-8\n";
  cp936::Cp936ToUtf8 decoder;
  cp936::Utf8Characters text;
  bool input_ended = false;
  while (!input_ended) {
    int error = 0;
    const std::size_t got = input.Read(in.get(), block, &error);
    if (error != 0) return Failed(Outcome::Kind::kReadFailed, error);
    input_ended = got == 0;
    std::string_view part(in.get(), got);
    if (options.raw) {
      std::size_t n = decoder.Convert(part, utf8.get());
      if (input_ended) n += decoder.Finish(utf8.get() + n);
      part = std::string_view(utf8.get(), n);
    }
    const std::size_t n = text.Decode(part, chars.get(), offsets.get());
    for (std::size_t i = 0; i < n; ++i) {
      const char32_t ch = chars[i];
      char u[4];
      const std::size_t u_size = ch < 0x80 ? 1 : ch < 0x800 ? 2 : ch < 0x10000 ? 3 : 4;
      if (u_size == 1) {
        u[0] = static_cast<char>(ch);
      } else {
        static constexpr unsigned char kLead[] = {0, 0, 0xC0, 0xE0, 0xF0};
        for (std::size_t k = u_size; k-- > 1;) u[k] = static_cast<char>(0x80 | ((ch >> (6 * (u_size - 1 - k))) & 0x3F));
        u[0] = static_cast<char>(kLead[u_size] | (ch >> (6 * (u_size - 1))));
      }
      const bool control = ch < 0x20 || (ch >= 0x7F && ch < 0xA0) || ch == 0x2028 || ch == 0x2029;
      if (!control) lines.append(u, u_size);
      const cp936::CharCodes codes = cp936::CodesOf(ch);
      char field[32];
      lines += '\t';
      lines += CodePoint(ch);
      lines += '\t';
      if (codes.code >= 0x100) {
        std::snprintf(field, sizeof field, "%02X %02X", codes.code >> 8, codes.code & 0xFF);
      } else {
        std::snprintf(field, sizeof field, "%02X", codes.code);
      }
      lines += field;
      lines += '\t';
      if (codes.row_cell >= 0) {
        std::snprintf(field, sizeof field, "%04d", codes.row_cell);
        lines += field;
      }
      lines += '\t';
      lines += cp936::CharClassName(codes.char_class);
      lines += '\t';
      for (std::size_t k = 0; k < u_size; ++k) {
        std::snprintf(field, sizeof field, k == 0 ? "%02X" : " %02X", static_cast<unsigned char>(u[k]));
        lines += field;
      }
      lines += '\n';
    }
    if (input_ended && !options.raw) text.Finish();
    if (const int failure = WriteAll(output, lines.data(), lines.size()); failure != 0) {
      return Failed(Outcome::Kind::kWriteFailed, failure);
    }
    lines.clear();
    if (options.raw && !decoder.ok()) {
      char detail[96];
      std::snprintf(detail, sizeof detail, "byte 0x%02X at byte offset %" PRIu64 " is not text in code page 936",
                    decoder.ErrorByte(), decoder.ErrorOffset());
      return BadInput(detail);
    }
    if (!text.ok()) return BadInput("invalid UTF-8 at byte offset " + Number(text.ErrorOffset()));
  }
  return {};
}

// 反转 of any form of hex.
Outcome AnyReverseStream(ByteInput& input, ByteOutput& output, const StreamOptions& options) {
  const std::size_t block = options.block_size;
  const auto in = Buffer(block);
  const std::size_t room = block + hex::AnyHexReader::kHeldWord + 8;
  const auto bytes = Buffer(room);
  const auto text = options.raw ? nullptr : Buffer(3 * room + 1);
  hex::AnyHexReader reader;
  cp936::Cp936ToUtf8 decoder;
  std::uint64_t read_bytes = 0;  // bytes the reader gave before this part
  bool input_ended = false;
  while (!input_ended) {
    int error = 0;
    const std::size_t got = input.Read(in.get(), block, &error);
    if (error != 0) return Failed(Outcome::Kind::kReadFailed, error);
    input_ended = got == 0;
    auto* const out = reinterpret_cast<std::uint8_t*>(bytes.get());
    std::size_t n = input_ended ? reader.Finish(out) : reader.Read(std::string_view(in.get(), got), out);
    const bool refused = options.strict && reader.SkippedCount() > 0;
    if (refused) n = static_cast<std::size_t>(reader.BytesBeforeFirstSkip() - read_bytes);
    bool text_ended = false;
    if (!options.raw) {
      if (const void* zero = std::memchr(out, 0, n); zero != nullptr) {
        n = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - out);
        text_ended = true;
      }
    }
    const char* write_from = bytes.get();
    std::size_t write_size = n;
    if (!options.raw) {
      write_size = decoder.Convert(std::string_view(bytes.get(), n), text.get());
      if (text_ended || input_ended || refused) write_size += decoder.Finish(text.get() + write_size);
      write_from = text.get();
    }
    if (const int failure = WriteAll(output, write_from, write_size); failure != 0) {
      return Failed(Outcome::Kind::kWriteFailed, failure);
    }
    if (!decoder.ok()) {
      char detail[160];
      std::snprintf(detail, sizeof detail,
                    "byte 0x%02X at text offset %" PRIu64
                    " is not text in code page 936 (use --raw to write the bytes as they are)",
                    decoder.ErrorByte(), decoder.ErrorOffset());
      Outcome outcome = BadInput(detail);
      if (reader.SkippedCount() > 0) outcome.warnings.push_back(SkippedWarning(reader));
      return outcome;
    }
    if (refused) {
      const hex::SkippedWord& first = reader.NamedSkips().front();
      return BadInput("not hex: " + Quoted(first.text) + " at offset " + Number(first.offset));
    }
    read_bytes += n;
    if (text_ended) break;
  }
  Outcome done;
  if (reader.SkippedCount() > 0) done.warnings.push_back(SkippedWarning(reader));
  return done;
}

}  // namespace

Outcome ConvertStream(ByteInput& input, ByteOutput& output, const StreamOptions& options) {
  if (options.table) return TableStream(input, output, options);
  const std::size_t block = options.block_size;
  const auto in = Buffer(block);
  // UTF-8 gives at most two bytes of code page 936 a byte (an LF: CR LF).
  const std::size_t most_bytes = options.raw ? block : 2 * block;
  const auto bytes = options.raw ? nullptr : Buffer(most_bytes);
  hex::FormWriter writer(options.form, options.columns, options.name);
  const auto listing = Buffer(hex::FormWriter::MostFor(most_bytes) + writer.MostForStartOrFinish());
  cp936::Utf8ToCp936 text;
  std::uint64_t converted = 0;  // bytes of code page 936 before this part
  char* o = writer.Start(listing.get());
  for (;;) {
    int error = 0;
    const std::size_t got = input.Read(in.get(), block, &error);
    if (error != 0) return Failed(Outcome::Kind::kReadFailed, error);
    if (got == 0) break;
    std::string_view part(in.get(), got);
    if (!options.raw) part = std::string_view(bytes.get(), text.Convert(part, bytes.get()));
    const bool refused = options.strict && text.UnmappedCount() > 0;
    if (refused) part = part.substr(0, static_cast<std::size_t>(text.FirstUnmappedOutputOffset() - converted));
    converted += part.size();
    o = writer.Write(part, o);
    if (const int failure = WriteAll(output, listing.get(), static_cast<std::size_t>(o - listing.get()));
        failure != 0) {
      return Failed(Outcome::Kind::kWriteFailed, failure);
    }
    o = listing.get();
    if (refused) {
      return BadInput(CodePoint(text.FirstUnmapped()) + " at offset " + Number(text.FirstUnmappedOffset()) +
                      " is not in code page 936");
    }
    if (!text.ok()) break;
  }
  Outcome outcome;
  if (!options.raw && text.UnmappedCount() > 0) outcome.warnings.push_back(UnmappedWarning(text));
  if (!options.raw && !text.Finish()) {
    char detail[64];
    std::snprintf(detail, sizeof detail, "invalid UTF-8 at byte offset %" PRIu64, text.ErrorOffset());
    Outcome bad = BadInput(detail);
    bad.warnings = std::move(outcome.warnings);
    return bad;
  }
  o = writer.Finish(o, options.line_feed);
  if (const int failure = WriteAll(output, listing.get(), static_cast<std::size_t>(o - listing.get()));
      failure != 0) {
    return Failed(Outcome::Kind::kWriteFailed, failure);
  }
  return outcome;
}

Outcome ReverseStream(ByteInput& input, ByteOutput& output, const StreamOptions& options) {
  if (options.any) return AnyReverseStream(input, output, options);
  const std::size_t block = options.block_size;
  const auto in = Buffer(block);
  // A piece has at least one byte, so a part gives no more, and a line
  // feed held back from the part before it one more.
  const auto bytes = Buffer(block + 1);
  // A byte of code page 936 gives at most three of UTF-8, and a held CR one.
  const auto text = options.raw ? nullptr : Buffer(3 * block + 1);
  HexListingReader reader;
  StrictListingCheck form;
  ListingMisreadCheck misread;
  cp936::Cp936ToUtf8 decoder;
  std::uint64_t decoded = 0;  // bytes of the text given to the decoder before this part
  bool held_line_feed = false;  // raw: a line feed that may end the listing
  bool after_space = false;     // the last byte given to the reader was a space
  bool input_ended = false;
  bool text_ended = false;  // a zero byte was read: nothing more is written
  while (!input_ended) {
    int error = 0;
    const std::size_t got = input.Read(in.get(), block, &error);
    if (error != 0) return Failed(Outcome::Kind::kReadFailed, error);
    input_ended = got == 0;
    std::string_view part(in.get(), got);
    if (!options.strict) {
      if (input_ended) {
        misread.Finish();
      } else {
        misread.Check(part);
      }
    }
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
    // Raw, every byte is kept, so the line feed after a listing, a piece of
    // its own that reads as a zero byte, must not add one: a line feed that
    // ends a part after a space is held back until more of the listing
    // comes, and dropped when none does.
    const bool holds_line_feed = options.raw && !options.strict;
    std::size_t n = 0;
    auto* const out = reinterpret_cast<std::uint8_t*>(bytes.get());
    if (holds_line_feed && held_line_feed && !input_ended) {
      n = reader.Read("\n", out);
      held_line_feed = false;
    }
    if (holds_line_feed && !input_ended && part.back() == '\n' &&
        (part.size() > 1 ? part[part.size() - 2] == ' ' : after_space || decoded + n == 0)) {
      part.remove_suffix(1);
      held_line_feed = true;
    }
    if (!part.empty()) after_space = part.back() == ' ';
    const HexListingReader before = reader;
    // A listing that ends inside a piece gives no byte for that piece.
    n += input_ended && !broken ? reader.Finish(out + n) : reader.Read(part, out + n);
    // The text ends at the first zero byte; raw bytes are all kept.
    if (const void* zero = options.raw ? nullptr : std::memchr(out, 0, n); zero != nullptr) {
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
      Outcome outcome = BadInput(detail);
      if (misread.found()) outcome.warnings.push_back(MisreadWarning(misread));
      return outcome;
    }
    if (broken) return NotAListing(form);
    decoded += n;
    // Leniently, nothing after the zero byte is read; strictly, the rest of
    // the listing must still have the form.
    if (text_ended && !options.strict) break;
  }
  Outcome done;
  if (misread.found()) done.warnings.push_back(MisreadWarning(misread));
  return done;
}

}  // namespace quorbel::cli
