#include "conversion/hex_listing.h"

#include "conversion/hex_kernels.h"

#include <array>
#include <cstring>

namespace quorbel {
namespace {

// The piece of one byte, made with the text operations: the byte's value in
// hexadecimal without leading zeros, a "0" in front when that is one digit,
// and a space.
Text MakeHexPiece(std::uint8_t byte) {
  Text piece = HexText(TruncateToInt(NumericValue(byte)));
  if (TextLength(piece) == 1) piece = ConcatText("0", piece);
  return ConcatText(piece, " ");
}

// The byte of a piece from its digit values: 16 * hi + lo, which for values
// 0-15 is exactly ToByte(TruncateToInt(hi * 16.0 + lo)).
std::uint8_t PieceByte(std::uint8_t hi, std::uint8_t lo) {
  return static_cast<std::uint8_t>(hi * 16 + lo);
}

// The digit values of all 257 texts of zero or one byte, worked out once
// with HexDigitValue, and from them the byte of every piece of two bytes: a
// listing has two digits per byte, and this keeps the reader far faster
// than anything that shows its result.
struct DigitTable {
  DigitTable() {
    empty = static_cast<std::uint8_t>(HexDigitValue(""));
    for (int b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      of[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(HexDigitValue(TextView(&byte, 1)));
    }
    const auto plain = [](int b) { return b != ' ' && !TakesNextByte(static_cast<std::uint8_t>(b)); };
    for (int first = 0; first < 256; ++first) {
      for (int last = 0; last < 256; ++last) {
        const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(last)};
        std::uint16_t key;
        std::memcpy(&key, bytes, 2);
        piece[key] = plain(first) && plain(last)
                         ? PieceByte(of[static_cast<std::size_t>(first)], of[static_cast<std::size_t>(last)])
                         : kNotPlain;
      }
    }
  }
  std::uint8_t empty;
  std::array<std::uint8_t, 256> of;
  // For the reader's common case, a piece of two plain bytes (neither a
  // space nor one that begins a two-byte character): its byte, found with
  // one lookup of the two bytes as they lie in memory, or kNotPlain when
  // the case does not take them.
  static constexpr std::uint16_t kNotPlain = 0x100;
  std::array<std::uint16_t, 0x10000> piece;
};

const DigitTable& Digits() {
  static const DigitTable table;
  return table;
}

}  // namespace

const Text& HexPiece(std::uint8_t byte) {
  // A text has at most 256 different bytes, so each piece is made once.
  static const std::array<Text, 256> kPieces = [] {
    std::array<Text, 256> pieces;
    for (int b = 0; b < 256; ++b) {
      pieces[static_cast<std::size_t>(b)] = MakeHexPiece(static_cast<std::uint8_t>(b));
    }
    return pieces;
  }();
  return kPieces[byte];
}

char* WriteHexListing(TextView bytes, char* out) {
  // The pieces are HexPiece's, two digits of 0-9 and A-F and a space, made
  // by the vector kernels where the machine has them (conversion/hex_kernels.h).
  hex::EncodeSpaced(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), out);
  return out + 3 * bytes.size();
}

std::int32_t HexDigitValue(TextView digit) {
  static constexpr TextView kLetters[] = {"A", "B", "C", "D", "E", "F"};
  for (std::int32_t k = 0; k < 6; ++k) {
    if (TextEqual(digit, kLetters[k])) return 10 + k;
  }
  return TruncateToInt(NumericValue(digit));
}

std::size_t HexListingReader::Read(TextView part, std::uint8_t* out) {
  const DigitTable& digits = Digits();
  const auto* const begin = reinterpret_cast<const std::uint8_t*>(part.data());
  const auto* p = begin;
  const auto* const end = p + part.size();
  // The state in locals: `out` may alias the reader itself, so a member
  // would be read again after every byte written.
  bool open = open_;
  bool lead = lead_;
  std::uint8_t first = first_;
  std::uint8_t last = last_;
  std::uint64_t open_piece_offset = open_piece_offset_;
  std::uint64_t last_piece_offset = last_piece_offset_;
  // Where the last piece of the common case below began: stored once at the
  // end, so tracking it costs that loop nothing.
  const std::uint8_t* last_short_piece = nullptr;
  std::uint8_t* o = out;
  if (lead && p < end) {  // the second byte of a character cut by the last part
    last = *p++;
    lead = false;
  }
  while (p < end) {
    // The common case, pieces of two plain bytes and their space.
    if (!open && end - p >= 3) {
      const std::uint8_t* const first_short_piece = p;
      // Long runs of upper-case pieces, 16 or 32 at a step: no byte there is
      // a space inside a piece or begins a two-byte character, and 0-9 and
      // A-F are the digits the rule reads, so each gives what the loop
      // below gives it.
      const std::size_t run = hex::SpacedRun(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p), o,
                                             /*lower=*/false, /*decode=*/true);
      p += run;
      o += run / 3;
      const std::uint8_t* const limit = end - 2;  // p < limit: three bytes left
      while (p < limit) {
        std::uint16_t key;
        std::memcpy(&key, p, 2);
        const std::uint16_t piece = digits.piece[key];
        if (piece == DigitTable::kNotPlain || p[2] != ' ') break;
        *o++ = static_cast<std::uint8_t>(piece);
        p += 3;
      }
      if (p != first_short_piece) last_short_piece = p - 3;
    }
    if (p == end) break;
    const std::uint8_t byte = *p++;
    if (byte == ' ') {
      *o++ = open ? PieceByte(digits.of[first], digits.of[last]) : PieceByte(digits.empty, digits.empty);
      last_piece_offset = open ? open_piece_offset : offset_ + static_cast<std::uint64_t>(p - 1 - begin);
      last_short_piece = nullptr;
      open = false;
      continue;
    }
    if (!open) {
      first = byte;
      open = true;
      open_piece_offset = offset_ + static_cast<std::uint64_t>(p - 1 - begin);
    }
    last = byte;
    if (TakesNextByte(byte)) {  // its second byte is never a separator
      if (p == end) {
        lead = true;
        break;
      }
      last = *p++;
    }
  }
  if (last_short_piece != nullptr) last_piece_offset = offset_ + static_cast<std::uint64_t>(last_short_piece - begin);
  open_ = open;
  lead_ = lead;
  first_ = first;
  last_ = last;
  open_piece_offset_ = open_piece_offset;
  last_piece_offset_ = last_piece_offset;
  offset_ += part.size();
  return static_cast<std::size_t>(o - out);
}

std::size_t HexListingReader::Finish(std::uint8_t* out) {
  std::size_t written = 0;
  if (open_) {
    const DigitTable& digits = Digits();
    *out = PieceByte(digits.of[first_], digits.of[last_]);
    last_piece_offset_ = open_piece_offset_;
    written = 1;
  }
  open_ = lead_ = false;
  offset_ = 0;
  return written;
}

Bytes ParseHexListing(TextView listing) {
  Bytes result(listing.size() + 1);
  HexListingReader reader;
  std::size_t n = reader.Read(listing, result.data());
  n += reader.Finish(result.data() + n);
  result.resize(n);
  return result;
}

}  // namespace quorbel
