// Whether a listing has exactly the form that WriteHexListing gives it, for
// a reader that must know its input really was a listing.  The lenient
// reading (HexListingReader) refuses nothing; this check refuses everything
// else and says where.
//
// The form: pieces of two hexadecimal digits ("0"-"9", "A"-"F" or
// "a"-"f"), a single space between two pieces, then an optional final space
// and an optional final line feed.  The empty listing, with or without its
// line feed, has the form.
//   "D6 D0 \n", "d6 d0", "D6 D0 ", "\n" -> the form
//   "414243" -> not: '4' at offset 2, where a space belongs
//   "41  42" -> not: a space at offset 3, where a hexadecimal digit belongs
//   "4"      -> not: the end at offset 1, inside a piece
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "conversion/text.h"

namespace quorbel {

// Checks a listing in parts of any size, cut anywhere.
//
//   StrictListingCheck check;
//   fits = check.Check(part);      // for every part, in order, until one
//                                  // does not fit
//   ok = check.Finish();           // once, at the end
class StrictListingCheck {
 public:
  // Checks the next part.  Returns the number of its bytes that keep the
  // form: part.size() when all of them do, else the index of the first that
  // breaks it; from then on ok() is false and the check takes nothing more.
  std::size_t Check(TextView part);

  // Ends the listing: a listing that ends inside a piece breaks the form.
  // Returns ok().
  bool Finish();

  bool ok() const { return problem_ == Problem::kNone; }

  // Where the form broke, counted in bytes from the start of the listing.
  std::uint64_t ErrorOffset() const { return error_offset_; }

  // What was found where the form broke, and what the form wanted there,
  // for a message: "'G'" and "where a hexadecimal digit belongs"; "a
  // space" and "where the second digit of a piece belongs"; "the end" and
  // "inside a piece".
  std::string FoundText() const;
  std::string WantedText() const;

 private:
  // What the form allows next.
  enum class State : std::uint8_t {
    kStart,          // a digit, a line feed, or the end
    kSecondDigit,    // the second digit of a piece
    kAfterPiece,     // a space, a line feed, or the end
    kAfterSpace,     // a digit, a line feed, or the end
    kAfterLineFeed,  // the end
  };
  enum class Problem : std::uint8_t { kNone, kByte, kEnd };

  State state_ = State::kStart;
  Problem problem_ = Problem::kNone;
  std::uint8_t found_ = 0;  // the byte that broke the form
  std::uint64_t offset_ = 0;
  std::uint64_t error_offset_ = 0;
};

}  // namespace quorbel
