/*
 * Scans a hex listing, handed over in parts, for the first piece that breaks the form of two
 * upper-case digits and a space. Check cuts pieces at spaces and keeps the open piece's counts in
 * members, so a piece may span parts. EndPiece sorts each finished piece and records the first
 * misfit; after that, Check only advances the offset. Finish belongs after the last part, to judge
 * a piece no space ended.
 */
#include "conversion/listing_misreads.h"

#include "conversion/hex_kernels.h"

namespace quorbel {
namespace {

bool IsPrefixed(std::string_view piece) {
  if (!piece.empty() && piece[0] == '%') return true;
  if (piece.size() < 2) return false;
  const char a = piece[0], b = piece[1];
  return ((a == '0' || a == '\\') && (b == 'x' || b == 'X')) || (a == '&' && (b == 'H' || b == 'h'));
}

bool IsSpace(unsigned char c) { return c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

// A piece without digits is passed over. "6A" is accepted, "6a" gives kLowerCase, "616263"
// kPairsWithoutSpaces and "5" kNotAPair. The prefix test comes first, as "0x41" would otherwise
// end as kNotAPair.
void ListingMisreadCheck::EndPiece() {
  open_ = false;
  if (digits_ == 0 || kind_ != Kind::kNone) return;
  Kind kind = Kind::kNone;
  if (IsPrefixed(shown_)) {
    kind = Kind::kPrefix;
  } else if (!other_than_digits_ && digits_ == 2) {
    for (const char c : shown_) {
      if (c >= 'a' && c <= 'f') kind = Kind::kLowerCase;
    }
  } else if (!junk_ && digits_ > 2) {  // pairs, or lines of them
    kind = Kind::kPairsWithoutSpaces;
  } else {
    kind = Kind::kNotAPair;
  }
  if (kind == Kind::kNone) return;
  kind_ = kind;
  found_offset_ = piece_offset_;
  found_piece_ = shown_;
}

void ListingMisreadCheck::Check(std::string_view part) {
  if (kind_ != Kind::kNone) {
    offset_ += part.size();
    return;
  }
  const char* const begin = part.data();
  const char* p = begin;
  const char* const end = p + part.size();
  if (lead_ && p < end) {  // the second byte of a character cut by the last part
    lead_ = false;
    ++piece_size_;
    other_than_digits_ = junk_ = true;
    if (shown_.size() < kShownBytes) shown_ += *p;
    ++p;
  }
  while (p < end && kind_ == Kind::kNone) {
    // Skipping is valid only between pieces, because the kernel takes p as a piece's start.
    if (!open_) {
      // Pieces as the window writes them, skipped 16 or 32 at a step.
      p += hex::SpacedRun(p, static_cast<std::size_t>(end - p), nullptr, /*lower=*/false, /*decode=*/false);
      if (p == end) break;
    }
    const auto c = static_cast<unsigned char>(*p++);
    if (c == ' ') {
      if (open_) EndPiece();
      continue;
    }
    if (!open_) {
      open_ = true;
      // p has already passed c, hence the 1 taken off: in "41 6a" the second piece begins at 3.
      piece_offset_ = offset_ + static_cast<std::uint64_t>(p - 1 - begin);
      piece_size_ = 0;
      shown_.clear();
      digits_ = 0;
      other_than_digits_ = junk_ = false;
    }
    ++piece_size_;
    if (shown_.size() < kShownBytes) shown_ += static_cast<char>(c);
    if (hex::DigitValue(c) >= 0) {
      ++digits_;
    } else {
      other_than_digits_ = true;
      if (!IsSpace(c)) junk_ = true;
    }
    if (c >= 0x80) {  // it takes the byte after it, even a space
      junk_ = true;
      if (p == end) {
        lead_ = true;
        break;
      }
      ++piece_size_;
      if (shown_.size() < kShownBytes) shown_ += *p;
      ++p;
    }
  }
  // Counts the whole part, even when a find stopped the loop early.
  offset_ += part.size();
}

void ListingMisreadCheck::Finish() {
  if (open_) EndPiece();
  lead_ = false;
}

}  // namespace quorbel
