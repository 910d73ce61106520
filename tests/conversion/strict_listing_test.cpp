/*
 * Tests a checker that accepts a hexadecimal listing only in a strict form: two-digit pieces,
 * single spaces between them, and at most one line feed, which must come last. A helper feeds the
 * listing to the checker in parts, finishes it and gathers its verdict, so a test can compare
 * whole and cut input alike. Accepted listings must be taken to their last byte; rejected ones
 * must report the same offset and offending byte wherever the cut falls.
 */
#include "conversion/strict_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/hex_listing.h"

namespace quorbel {
namespace {

struct Checked {
  bool ok = true;
  // Counted from the start of the listing, not of the part; a listing that ends too early gives
  // its length, as "41 4" gives 4.
  std::uint64_t offset = 0;
  std::string found, wanted;
  std::size_t fits = 0;  // bytes taken before the form broke
};

// The listing in parts cut at `cuts` (offsets, in order).
Checked Check(std::string_view listing, std::vector<std::size_t> cuts = {}) {
  StrictListingCheck check;
  Checked result;
  std::size_t from = 0;
  // The end of the listing serves as the last cut, so without cuts the loop runs once over the
  // whole.
  cuts.push_back(listing.size());
  for (const std::size_t to : cuts) {
    const std::size_t fits = check.Check(listing.substr(from, to - from));
    result.fits += fits;
    // A count short of the part's length means the form broke inside it, so nothing more is fed;
    // an empty part gives 0 of 0 and goes on.
    if (fits < to - from) break;
    from = to;
  }
  result.ok = check.Finish();
  result.offset = check.ErrorOffset();
  result.found = check.FoundText();
  result.wanted = check.WantedText();
  return result;
}

TEST(StrictListingCheckTest, WhatListingWritesHasTheForm) {
  const char* const listings[] = {
      "",           "\n",     "D6 D0 \n", "D6 D0 ", "D6 D0", "d6 d0\n",
      "d6 D0 \n",   "00 ",    "0a 0B\n",  "FF",
  };
  for (const char* listing : listings) {
    SCOPED_TRACE(listing);
    const Checked checked = Check(listing);
    EXPECT_TRUE(checked.ok) << checked.found << " at " << checked.offset << ", " << checked.wanted;
    EXPECT_EQ(checked.fits, std::string_view(listing).size());
  }
  // Every byte, as the listing code writes it.
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  std::string listing(3 * bytes.size(), '\0');
  // WriteHexListing returns the end of what it wrote, which sets the length here: 256 bytes make
  // 768 characters.
  listing.resize(static_cast<std::size_t>(WriteHexListing(bytes, listing.data()) - listing.data()));
  EXPECT_TRUE(Check(listing + "\n").ok);
}

TEST(StrictListingCheckTest, AnythingElseBreaksTheFormWhereItStands) {
  struct Case {
    const char* name;
    // A std::string because one case holds a zero byte: cut off there, "41 " would have the form
    // and pass.
    std::string listing;
    std::uint64_t offset;
    std::string found;
    std::string wanted;
  } cases[] = {
      {"one piece of many digits, as xxd -p writes", "414243", 2, "'4'", "where a space belongs"},
      {"two spaces", "41  42", 3, "a space", "where a hexadecimal digit belongs"},
      {"a leading space", " 41", 0, "a space", "where a hexadecimal digit belongs"},
      {"a piece of one digit", "4 42", 1, "a space", "where the second digit of a piece belongs"},
      {"a listing that ends inside a piece", "41 4", 4, "the end", "inside a piece"},
      {"a digit that is not hexadecimal", "4G", 1, "'G'", "where the second digit of a piece belongs"},
      {"two listings joined", "41 \n42 \n", 4, "'4'", "after the final line feed"},
      {"CR LF at the end", "41 \r\n", 3, "a carriage return", "where a hexadecimal digit belongs"},
      {"a tab between pieces", "41\t42", 2, "a tab", "where a space belongs"},
      {"a byte of a double-byte character", "41 \xD6\xD0", 3, "byte 0xD6", "where a hexadecimal digit belongs"},
      {"a zero byte", std::string("41 \0", 4), 3, "byte 0x00", "where a hexadecimal digit belongs"},
      {"a line feed alone before the end is fine, a second is not", "\n\n", 1, "a line feed",
       "after the final line feed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Checked whole = Check(c.listing);
    EXPECT_FALSE(whole.ok);
    EXPECT_EQ(whole.offset, c.offset);
    EXPECT_EQ(whole.found, c.found);
    EXPECT_EQ(whole.wanted, c.wanted);
    // Cut anywhere, the check finds the same place.
    for (std::size_t cut = 0; cut <= c.listing.size(); ++cut) {
      const Checked parts = Check(c.listing, {cut});
      EXPECT_FALSE(parts.ok) << "cut at " << cut;
      EXPECT_EQ(parts.offset, c.offset) << "cut at " << cut;
      EXPECT_EQ(parts.found, c.found) << "cut at " << cut;
    }
  }
}

}  // namespace
}  // namespace quorbel
