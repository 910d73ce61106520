// The window's two commands on streams of any size: 转换 (ConvertStream)
// and 反转 (ReverseStream), reading and writing in blocks, so that memory
// does not grow with the input.  The listing rules are conversion/'s
// (WriteHexListing, HexListingReader); the code page is conversion/cp936's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "conversion/hex_forms.h"

namespace quorbel::cli {

inline constexpr std::size_t kDefaultBlockSize = 256 * 1024;

// Where a command reads its input.
class ByteInput {
 public:
  virtual ~ByteInput() = default;
  // Reads up to `size` bytes (size > 0) into `buffer` and returns how many:
  // fewer than asked is fine, 0 means the end.  On a failure returns 0 and
  // sets `*error` to the errno value.
  virtual std::size_t Read(char* buffer, std::size_t size, int* error) = 0;
};

// Where a command writes its output.
class ByteOutput {
 public:
  virtual ~ByteOutput() = default;
  // Writes all `size` bytes; returns 0, or the errno value of a failure.
  virtual int Write(const char* data, std::size_t size) = 0;
};

struct StreamOptions {
  bool raw = false;        // code page 936 bytes, not UTF-8
  bool line_feed = true;   // a line feed after the listing
  bool strict = false;     // ReverseStream: the listing must have the written form (with `any`:
                           // be hex alone); ConvertStream: every character in the code page
  bool any = false;        // ReverseStream: any common form of hex (conversion/any_hex.h)
  bool table = false;      // ConvertStream: each character's codes instead of a listing
  hex::Form form = hex::Form::kSpaced;  // ConvertStream's form (conversion/hex_forms.h)
  std::size_t columns = 0;              // bytes a line, 0 for the form's default
  std::string name = "data";            // the C form's identifier
  std::size_t block_size = kDefaultBlockSize;  // bytes read at a time, at least 1
};

// How a command ended.
struct Outcome {
  enum class Kind { kDone, kBadInput, kReadFailed, kWriteFailed };
  Kind kind = Kind::kDone;
  std::string detail;  // kBadInput: what is wrong and where
  int error = 0;       // kReadFailed, kWriteFailed: the errno value
  std::vector<std::string> warnings;  // said whatever the kind, before the detail
};

// 转换: writes the listing of the text, then a line feed unless
// options.line_feed is false.  UTF-8 text becomes code page 936 as the
// text of a file (conversion/utf8_cp936.h): line breaks CR LF, a NUL 00,
// "?" for what the code page cannot hold, a leading byte-order mark
// dropped; invalid UTF-8 is bad input ("invalid UTF-8 at byte offset 3"),
// after the listing of what came before it.  Raw text is listed byte for
// byte.  "中\n" -> "D6 D0 0D 0A \n"; raw "ab" -> "61 62 \n".
// Characters that the code page cannot hold are "?" (3F), and one warning
// counts them and names the first ("2 characters that code page 936 cannot
// hold, written as '?' (3F); the first: U+1F600 at offset 1"); strictly
// (options.strict) the first is bad input, after the listing of what came
// before it.  options.form and options.columns choose the form of the
// bytes (conversion/hex_forms.h); options.table writes each character's
// codes instead, one line each under a header (conversion/char_codes.h).
Outcome ConvertStream(ByteInput& input, ByteOutput& output, const StreamOptions& options);

// 反转: writes the text of a listing (conversion/hex_listing.h), up to its
// first zero byte, after which nothing more is read (raw: every byte).  A
// warning names the first piece that the window's rules misread
// (conversion/listing_misreads.h).  The text is written
// as UTF-8, CR LF as LF; a byte that is no text in code page 936 is bad
// input, named with the offset in the listing of the piece that made it
// ("byte 0xFF at listing offset 6 is not text in code page 936 ..."), after
// the text that came before it.  Raw, the bytes are written as they are.
// "D6 D0 0D 0A \n" -> "中\n"; "41 00 42" -> "A".
//
// Strict (options.strict), the listing must have the form that listing
// gives it (conversion/strict_listing.h), read to its end even after a
// zero byte: anything else is bad input that names the offset and what was
// found there, after the text of the whole pieces before it and nothing
// of what follows.  The final line feed ends the listing, and a piece in
// lower case reads as the same piece in upper case.
// Strict: "d6 d0\n" -> "中"; "414243" -> bad input at listing offset 2.
//
// With options.any, the listing is any common form of hex
// (conversion/any_hex.h): the words that are not hex are skipped and named
// in a warning, or strictly, the first is bad input after the text before
// it.  "0xd6, 0xd0" -> "中".
Outcome ReverseStream(ByteInput& input, ByteOutput& output, const StreamOptions& options);

}  // namespace quorbel::cli
