/*
 * Runs a small state machine over the listing's bytes, carrying state and offset from one part to
 * the next. The first misfit freezes the state that refused it, and the message functions later
 * put that state and the recorded byte into words. Finish adds the fault only the end can show, a
 * piece with one digit.
 */
#include "conversion/strict_listing.h"

#include <cstdio>

namespace quorbel {
namespace {

bool IsHexDigit(std::uint8_t b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'F') || (b >= 'a' && b <= 'f');
}

std::string ByteText(std::uint8_t b) {
  switch (b) {
    case ' ': return "a space";
    case '\n': return "a line feed";
    case '\r': return "a carriage return";
    case '\t': return "a tab";
    default: break;
  }
  if (b > 0x20 && b < 0x7F) return std::string("'") + static_cast<char>(b) + "'";
  char text[16];
  std::snprintf(text, sizeof text, "byte 0x%02X", b);
  return text;
}

}  // namespace

std::size_t StrictListingCheck::Check(TextView part) {
  if (!ok()) return 0;
  State state = state_;
  std::size_t i = 0;
  for (; i < part.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(part[i]);
    State next = state;
    switch (state) {
      case State::kStart:
      case State::kAfterSpace:
        next = IsHexDigit(b) ? State::kSecondDigit : b == '\n' ? State::kAfterLineFeed : state;
        break;
      case State::kSecondDigit:
        if (IsHexDigit(b)) next = State::kAfterPiece;
        break;
      case State::kAfterPiece:
        next = b == ' ' ? State::kAfterSpace : b == '\n' ? State::kAfterLineFeed : state;
        break;
      case State::kAfterLineFeed:
        break;
    }
    // In "41  42" the second space meets kAfterSpace, which leaves next unchanged, so the fault is
    // recorded at offset 3.
    if (next == state) {  // no state allows a byte that keeps it where it is
      problem_ = Problem::kByte;
      found_ = b;
      error_offset_ = offset_ + i;
      break;
    }
    state = next;
  }
  // After a misfit this is still the state that refused the byte, which WantedText reads.
  state_ = state;
  offset_ += i;
  return i;
}

bool StrictListingCheck::Finish() {
  // Testing ok() first keeps an earlier byte fault, which may also have stopped in kSecondDigit,
  // from being overwritten.
  if (ok() && state_ == State::kSecondDigit) {
    problem_ = Problem::kEnd;
    error_offset_ = offset_;
  }
  return ok();
}

std::string StrictListingCheck::FoundText() const {
  switch (problem_) {
    case Problem::kNone: return "";
    case Problem::kEnd: return "the end";
    case Problem::kByte: return ByteText(found_);
  }
  return "";
}

std::string StrictListingCheck::WantedText() const {
  // Tested before the state, which is still kSecondDigit here and would give the wording for a
  // wrong byte.
  if (problem_ == Problem::kEnd) return "inside a piece";
  switch (state_) {
    case State::kStart:
    case State::kAfterSpace: return "where a hexadecimal digit belongs";
    case State::kSecondDigit: return "where the second digit of a piece belongs";
    case State::kAfterPiece: return "where a space belongs";
    case State::kAfterLineFeed: return "after the final line feed";
  }
  return "";
}

}  // namespace quorbel
