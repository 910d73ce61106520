// The reverse path on any input: ParseHexListing and the text that
// BytesToText makes of its bytes must be what the listing rules say
// (listing_rules.h, a plain restatement that shares no code with the
// parser).  The reader is lenient, so every byte string is a listing.
//
// Each input also checks the other direction: the listing that "转换"
// writes for the input's bytes (zero bytes left out, as a text has none)
// reads back to exactly those bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/hex_listing.h"
#include "conversion/text.h"
#include "fuzz/fuzz_check.h"
#include "listing_rules.h"

namespace {

using quorbel::fuzz::CheckBytes;

std::string_view AsView(const quorbel::Bytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view listing(reinterpret_cast<const char*>(data), size);

  const quorbel::Bytes parsed = quorbel::ParseHexListing(listing);
  const std::vector<std::uint8_t> expected = quorbel::testing::ExpectedBytes(listing);
  CheckBytes("ParseHexListing gives one byte per piece, from its first and last byte",
             std::string_view(reinterpret_cast<const char*>(expected.data()), expected.size()),
             AsView(parsed), listing);
  CheckBytes("the decoded text ends at the first zero byte", quorbel::testing::ExpectedText(listing),
             quorbel::BytesToText(parsed), listing);

  std::string text;
  for (char c : listing) {
    if (c != '\0') text += c;
  }
  std::string written;
  for (unsigned char byte : text) written += quorbel::HexPiece(byte);
  CheckBytes("the convert listing is two uppercase digits and a space per byte",
             quorbel::testing::ExpectedListing(text), written, listing);
  CheckBytes("the convert listing reads back to its text", text,
             quorbel::BytesToText(quorbel::ParseHexListing(written)), listing);
  return 0;
}
