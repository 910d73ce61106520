// UTF-8 text to code page 936 bytes and back, in parts of any size: the
// text of pipes and files, which arrives in blocks cut anywhere (inside a
// UTF-8 sequence, a two-byte character or a CR LF), with memory that does
// not grow with the text.
//
// UTF-8 in becomes the bytes of a text file in code page 936: every line
// break (LF, CR LF, a lone CR, U+2028, U+2029) becomes CR LF, as a box
// holds line breaks, and every other character its cp936::FileCode: a NUL
// the byte 0x00, "?" for a character that the code page cannot hold.  A
// file does not come from a box, so the box's stand-ins are characters like
// any other ("?").  A byte-order mark that begins the text is the file's
// signature, not text, and is dropped; a U+FEFF anywhere else is "?".
//
// Code page 936 in becomes UTF-8 as the text of a file (DecodeFileSingle,
// DecodePair: 0x80 is the euro sign and 0xFF U+F8F5, as Windows reads
// them), CR LF as LF; a lone CR or LF stays as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quorbel::cp936 {

// UTF-8 text to code page 936 bytes, part by part.  Invalid UTF-8 (a stray
// continuation byte, a sequence cut short, an overlong form, a surrogate, a
// value past U+10FFFF, a byte 0xF5-0xFF) stops the conversion: nothing of
// the invalid sequence or after it is written.
//
//   Utf8ToCp936 text;
//   n = text.Convert(part, out);   // for every part, in order
//   ok = text.Finish();            // once, at the end
//
// "中\n" -> D6 D0 0D 0A; "a\r\nb" -> 61 0D 0A 62; "😀" -> 3F;
// "\uFEFFa\0" -> 61 00; "\u240A" -> 3F; "\uF8F5" -> FF.
class Utf8ToCp936 {
 public:
  // Converts the next part and writes its bytes to `out`, which has room
  // for 2 * part.size() bytes.  Returns the number of bytes written.  After
  // invalid UTF-8 it writes nothing more.
  std::size_t Convert(std::string_view part, char* out);

  // Ends the text; a sequence that the end cuts short is invalid.  Returns
  // ok().
  bool Finish();

  // False once invalid UTF-8 was met; ErrorOffset() then tells where its
  // sequence begins, counted in bytes from the start of the text.
  bool ok() const { return ok_; }
  std::uint64_t ErrorOffset() const { return error_offset_; }

  // The characters that the code page cannot hold, each written as "?"
  // (a "?" of the text is no such character): how many so far, the first
  // of them, and where its sequence begins, counted in bytes from the start
  // of the text.  "a😀b😀" -> 2, U+1F600, 1.
  std::uint64_t UnmappedCount() const { return unmapped_count_; }
  char32_t FirstUnmapped() const { return first_unmapped_; }
  std::uint64_t FirstUnmappedOffset() const { return first_unmapped_offset_; }
  // How many bytes of code page 936 were written before the first "?" of
  // such a character.
  std::uint64_t FirstUnmappedOutputOffset() const { return first_unmapped_output_; }

 private:
  std::size_t TakeByteOrderMark(std::string_view part);
  std::size_t ConvertHeld(std::string_view part, std::size_t* used, char* out);
  char* PutFileCharacter(char32_t ch, std::uint64_t offset, char* out);

  const std::uint16_t* file_codes_ = nullptr;  // the file code of every BMP character, shared
  std::uint64_t unmapped_count_ = 0;
  char32_t first_unmapped_ = 0;
  std::uint64_t first_unmapped_offset_ = 0;
  std::uint64_t first_unmapped_output_ = 0;
  std::uint64_t output_ = 0;         // bytes written before this call
  const char* call_out_ = nullptr;  // where this call writes

  std::uint64_t offset_ = 0;  // bytes of the text taken so far
  std::uint8_t held_[4] = {};  // a sequence the last part cut short
  std::uint8_t held_size_ = 0;
  bool after_cr_ = false;  // the last character was a CR, so an LF joins it
  bool at_start_ = true;   // no character yet: a byte-order mark may come
  bool ok_ = true;
  std::uint64_t error_offset_ = 0;
};

// Code page 936 bytes to UTF-8, part by part.  A byte that begins no
// character (a zero byte; 0x81-0xFE without a second byte that makes a
// character with it) stops the conversion: nothing of it or after it is
// written.
//
//   Cp936ToUtf8 text;
//   n = text.Convert(part, out);   // for every part, in order
//   n = text.Finish(out);          // once, at the end
//
// D6 D0 0D 0A -> "中\n"; 80 -> "€"; FF -> "\uF8F5"; 41 0D -> "A\r";
// D6 7F -> stops at D6.
class Cp936ToUtf8 {
 public:
  // Converts the next part and writes its UTF-8 to `out`, which has room
  // for 3 * part.size() + 1 bytes.  Returns the number of bytes written.
  // A CR or lead byte that ends the part is held until the next part.
  std::size_t Convert(std::string_view part, char* out);

  // Ends the text: writes a held CR to `out` (room for one byte); a held
  // lead byte begins no character.  Returns the bytes written.
  std::size_t Finish(char* out);

  // False once a byte that begins no character was met; then ErrorOffset()
  // tells where it is, counted in bytes from the start of the text, and
  // ErrorByte() what it is.
  bool ok() const { return ok_; }
  std::uint64_t ErrorOffset() const { return error_offset_; }
  std::uint8_t ErrorByte() const { return error_byte_; }

 private:
  void Fail(std::uint64_t offset, std::uint8_t byte);

  std::uint64_t offset_ = 0;  // bytes of the text taken so far
  bool held_cr_ = false;
  bool held_lead_ = false;
  std::uint8_t lead_ = 0;
  bool ok_ = true;
  std::uint64_t error_offset_ = 0;
  std::uint8_t error_byte_ = 0;
};

}  // namespace quorbel::cp936
