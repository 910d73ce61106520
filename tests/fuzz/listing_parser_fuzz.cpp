// The reverse path on any input: ParseHexListing and the text that
// BytesToText makes of its bytes must be what the listing rules say
// (listing_rules.h, a plain restatement that shares no code with the
// parser).  The reader is lenient, so every byte string is a listing.
//
// The streaming reader, fed the listing in parts cut at places drawn from
// the input itself, must give ParseHexListing's bytes; fed a byte at a
// time, it must name for every byte the piece that the rules say made it.
//
// The strict check of the written form must break where the restated form
// does, whole and in parts; where it holds, each piece's two digits read by
// their value (lower case too) give the listing's bytes.
//
// Each input also checks the other direction: the listing that "转换"
// writes for the input's bytes (zero bytes left out, as a text has none)
// reads back to exactly those bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/hex_listing.h"
#include "conversion/strict_listing.h"
#include "conversion/text.h"
#include "fuzz/fuzz_check.h"
#include "listing_rules.h"

namespace {

using quorbel::fuzz::CheckBytes;

std::string_view AsView(const quorbel::Bytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The listing through the streaming reader in parts of 1 to 64 bytes, their
// sizes from a generator seeded with a hash of the listing.
std::string ReadInParts(std::string_view listing) {
  std::uint64_t state = 0xCBF29CE484222325;
  for (const char c : listing) state = (state ^ static_cast<unsigned char>(c)) * 0x100000001B3;
  std::string bytes(listing.size() + 1, '\0');
  auto* out = reinterpret_cast<std::uint8_t*>(bytes.data());
  quorbel::HexListingReader reader;
  std::size_t n = 0;
  for (std::size_t at = 0; at < listing.size();) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    const std::size_t part = std::min<std::size_t>(1 + state % 64, listing.size() - at);
    n += reader.Read(listing.substr(at, part), out + n);
    at += part;
  }
  n += reader.Finish(out + n);
  bytes.resize(n);
  return bytes;
}

// Where the piece of every byte began, as the reader says it fed a byte at
// a time, and as the restated rules cut the listing.
void CheckPieceOffsets(std::string_view listing) {
  std::vector<std::uint64_t> offsets;
  quorbel::HexListingReader reader;
  std::uint8_t byte;
  for (const char c : listing) {
    if (reader.Read(std::string_view(&c, 1), &byte) == 1) offsets.push_back(reader.LastPieceOffset());
  }
  if (reader.Finish(&byte) == 1) offsets.push_back(reader.LastPieceOffset());
  const std::vector<std::string_view> pieces = quorbel::testing::ExpectedPieces(listing);
  bool same = offsets.size() == pieces.size();
  for (std::size_t i = 0; same && i < pieces.size(); ++i) {
    same = offsets[i] == static_cast<std::uint64_t>(pieces[i].data() - listing.data());
  }
  if (!same) quorbel::fuzz::Fail("the reader names the piece of every byte", quorbel::fuzz::HexDump(listing));
}

// The strict check, given the listing whole and then in two parts cut at
// a place drawn from the listing, against the restated form.
void CheckStrictForm(std::string_view listing) {
  const std::size_t expected = quorbel::testing::StrictFormBreak(listing);
  const std::size_t cut = listing.empty() ? 0 : static_cast<unsigned char>(listing[0]) % (listing.size() + 1);
  for (const std::size_t first : {listing.size(), cut}) {
    quorbel::StrictListingCheck check;
    std::size_t fits = check.Check(listing.substr(0, first));
    if (fits == first) fits += check.Check(listing.substr(first));
    const bool ok = check.Finish();
    const bool same = expected == std::string_view::npos
                          ? ok && fits == listing.size()
                          : !ok && check.ErrorOffset() == expected && fits == std::min(expected, listing.size());
    if (!same) quorbel::fuzz::Fail("the strict check breaks where the written form does", quorbel::fuzz::HexDump(listing));
  }
  if (expected != std::string_view::npos) return;
  std::string pairs;
  const auto value = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  for (std::size_t at = 0; at + 1 < listing.size() && listing[at] != '\n'; at += 3) {
    pairs += static_cast<char>(value(listing[at]) * 16 + value(listing[at + 1]));
  }
  std::string upper(listing.substr(0, listing.find('\n')));
  for (char& c : upper) c = c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
  CheckBytes("a listing of the written form reads as its pairs of digits", pairs,
             AsView(quorbel::ParseHexListing(upper)), listing);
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
  CheckBytes("the reader fed in parts gives the bytes of the whole", AsView(parsed), ReadInParts(listing), listing);
  CheckPieceOffsets(listing);
  CheckStrictForm(listing);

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
