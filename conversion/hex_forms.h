// The forms of hexadecimal that people paste into code and addresses, as
// quorbel-hex -f writes them, in blocks of any size:
//
//   kSpaced   D6 D0 CE C4          the window's listing, a space after each byte
//   kPlain    D6D0CEC4
//   k0x       0xD6, 0xD0, 0xCE, 0xC4
//   kC        unsigned char NAME[] = {\n  0xD6, 0xD0, 0xCE, 0xC4\n};\n
//             unsigned int NAME_len = 4;
//   kCString  "\xD6\xD0\xCE\xC4"    a C string literal of exactly the bytes
//   kPercent  %D6%D0%CE%C4          as an address in code page 936 encodes them
//
// Every digit is upper case.  Each form reads back byte for byte with the
// reader of any hex (conversion/any_hex.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorbel::hex {

enum class Form : std::uint8_t { kSpaced, kPlain, k0x, kC, kCString, kPercent };

// The form a name on the command line gives: "spaced", "plain", "0x", "c",
// "cstring", "percent"; none for any other name.  "0x" -> k0x.
std::optional<Form> FormNamed(std::string_view name);

// Whether `name` is a C identifier: a letter or "_", then letters, digits
// and "_".  "data_1" -> true; "1st", "", "a-b" -> false.
bool IsCIdentifier(std::string_view name);

// The C identifier that the C form takes from a file's name, as array
// dumps name their arrays: the name without its folders, every byte that
// cannot be in an identifier "_", and "_" in front of a leading digit.
// "data/font.bin" -> "font_bin"; "2.bin" -> "_2_bin"; "" -> "data".
std::string CIdentifierFromFileName(std::string_view file_name);

// Writes one text's bytes in a form, part by part:
//
//   FormWriter writer(Form::kCString, 0, "");
//   o = writer.Start(out);            // once, first
//   o = writer.Write(part, o);        // for every part, in order
//   o = writer.Finish(o, true);       // once, at the end
//
// `columns` is the number of bytes on a line, 0 for all of them on one
// (the C form: 12).  Lines end in a line feed; the last one only when
// Finish is told to write it (quorbel-hex -n leaves it off).  Lines of
// the forms:
//   kSpaced   "D6 D0 " (each byte with its space, as the window lists)
//   kPlain    "D6D0"
//   k0x       "0xD6, 0xD0," (a comma after every byte but the last)
//   kC        "  0xD6, 0xD0," between the declaration and "};"
//   kCString  "\"\xD6\xD0\"" (each line a literal of its own, which C joins)
//   kPercent  "%D6%D0abc"
// The C string: a byte outside printable ASCII is \xHH; "\"" and "\\" are
// escaped; the literal is closed and opened again ("\xD6" "A" as
// "\xD6""A") where a hexadecimal digit follows an escape, which would
// otherwise take it; and a "?" after a "?" is \?, so that no trigraph can
// begin.  The percent form keeps the unreserved characters (A-Z, a-z,
// 0-9, "-", ".", "_", "~") and writes every other byte as %HH.
class FormWriter {
 public:
  // `name` is the C form's identifier; the other forms take none.
  FormWriter(Form form, std::size_t columns, std::string name);

  // The most that Start or Finish writes, and that Write writes for `size`
  // bytes.
  std::size_t MostForStartOrFinish() const { return 2 * name_.size() + 96; }
  static std::size_t MostFor(std::size_t size) { return 8 * size + 8; }

  char* Start(char* out);
  char* Write(std::string_view bytes, char* out);
  char* Finish(char* out, bool line_feed);

 private:
  char* WriteSpacedOrPlain(const std::uint8_t* p, std::size_t n, char* out);
  char* WriteItems(const std::uint8_t* p, std::size_t n, char* out);
  char* WriteCString(const std::uint8_t* p, std::size_t n, char* out);
  char* WritePercent(const std::uint8_t* p, std::size_t n, char* out);

  Form form_;
  std::size_t columns_;
  std::string name_;
  std::uint64_t written_ = 0;    // bytes of the text so far
  std::size_t on_line_ = 0;      // bytes on the current line
  bool after_escape_ = false;    // kCString: the last thing written was \xHH
  bool after_question_ = false;  // kCString: the last thing written was a plain "?"
};

}  // namespace quorbel::hex
