/*
 * Turns bytes into one of several textual hex forms, written straight into a buffer that the
 * caller has sized. A writer takes one text: Start puts the opening, Write hands each block to the
 * routine for the chosen form, and Finish closes it. The total count, the position on the line and
 * the two string-literal flags live in the writer, so cutting a text into different blocks gives
 * the same output. Line breaks are put before the byte that needs a new line, so none is left
 * dangling after the last byte.
 */
#include "conversion/hex_forms.h"

#include <array>
#include <cstring>

#include "conversion/hex_kernels.h"

namespace quorbel::hex {
namespace {

constexpr std::size_t kCColumns = 12;  // as C-array dumps lay their bytes out

// The ranges are spelled out because isalnum would depend on the locale.
bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// ", 0xD6" for every byte, in slots of eight: an item and the separator
// before it, copied as one word.
const std::array<std::array<char, 8>, 256>& SeparatedItems() {
  static const std::array<std::array<char, 8>, 256> items = [] {
    std::array<std::array<char, 8>, 256> all{};
    for (int b = 0; b < 256; ++b) {
      const char item[8] = {',', ' ', '0', 'x', kUpperDigits[b >> 4], kUpperDigits[b & 0xF], 0, 0};
      std::memcpy(all[static_cast<std::size_t>(b)].data(), item, 8);
    }
    return all;
  }();
  return items;
}

// Returns the new end of the output. Nothing checks the room left and no terminator is written, so
// callers size the buffer beforehand.
char* Put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

char* PutHexByte(char* out, std::uint8_t b) {
  out[0] = kUpperDigits[b >> 4];
  out[1] = kUpperDigits[b & 0xF];
  return out + 2;
}

}  // namespace

// The match is exact and case-sensitive: "0x" is found, "0X" gives nothing.
std::optional<Form> FormNamed(std::string_view name) {
  struct Named {
    std::string_view name;
    Form form;
  };
  static constexpr Named kForms[] = {{"spaced", Form::kSpaced}, {"plain", Form::kPlain},     {"0x", Form::k0x},
                                     {"c", Form::kC},           {"cstring", Form::kCString}, {"percent", Form::kPercent}};
  for (const Named& known : kForms) {
    if (known.name == name) return known.form;
  }
  return std::nullopt;
}

bool IsCIdentifier(std::string_view name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  for (const char c : name) {
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

std::string CIdentifierFromFileName(std::string_view file_name) {
  if (const std::size_t slash = file_name.find_last_of("/\\"); slash != std::string_view::npos) {
    file_name.remove_prefix(slash + 1);
  }
  // Tested after the folders are cut off, so "fonts/" also ends up as "data".
  if (file_name.empty()) return "data";
  std::string name;
  if (file_name[0] >= '0' && file_name[0] <= '9') name += '_';
  for (const char c : file_name) {
    const bool keeps = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    name += keeps ? c : '_';
  }
  return name;
}

FormWriter::FormWriter(Form form, std::size_t columns, std::string name)
    : form_(form), columns_(columns == 0 && form == Form::kC ? kCColumns : columns), name_(std::move(name)) {}

char* FormWriter::Start(char* out) {
  if (form_ == Form::kC) {
    out = Put(out, "unsigned char ");
    out = Put(out, name_);
    out = Put(out, "[] = {\n");
  } else if (form_ == Form::kCString) {
    *out++ = '"';
  }
  return out;
}

char* FormWriter::WriteSpacedOrPlain(const std::uint8_t* p, std::size_t n, char* out) {
  const std::size_t width = form_ == Form::kSpaced ? 3 : 2;
  while (n > 0) {
    if (columns_ != 0 && on_line_ == columns_) {
      *out++ = '\n';
      on_line_ = 0;
    }
    // Never 0 when there are columns, because a full line was just broken above; every pass
    // therefore takes at least one byte and the loop ends. With 16 columns and 10 bytes already on
    // the line, a block of 20 goes out as 6, then 14.
    const std::size_t room = columns_ == 0 ? n : columns_ - on_line_;
    const std::size_t take = n < room ? n : room;
    if (form_ == Form::kSpaced) {
      EncodeSpaced(p, take, out);
    } else {
      EncodePairs(p, take, out);
    }
    out += width * take;
    p += take;
    n -= take;
    on_line_ += take;
  }
  return out;
}

char* FormWriter::WriteItems(const std::uint8_t* p, std::size_t n, char* out) {
  const auto& items = SeparatedItems();
  for (std::size_t i = 0; i < n; ++i) {
    // True only for the first byte of the whole text, not of each block: written_ still holds the
    // count from before this call. That byte alone has no separator before it.
    if (written_ + i == 0) {
      if (form_ == Form::kC) out = Put(out, "  ");
      out = Put(out, "0x");
      out = PutHexByte(out, p[i]);
      on_line_ = 1;
      continue;
    }
    if (columns_ != 0 && on_line_ == columns_) {
      out = Put(out, form_ == Form::kC ? ",\n  0x" : ",\n0x");
      out = PutHexByte(out, p[i]);
      on_line_ = 1;
      continue;
    }
    // Copies eight bytes but advances by six. The two zero bytes are overwritten by what follows,
    // yet after the last item they still need room, which the slack in MostFor covers.
    std::memcpy(out, items[p[i]].data(), 8);
    out += 6;
    ++on_line_;
  }
  return out;
}

char* FormWriter::WriteCString(const std::uint8_t* p, std::size_t n, char* out) {
  for (std::size_t i = 0; i < n; ++i) {
    if (columns_ != 0 && on_line_ == columns_) {
      out = Put(out, "\"\n\"");
      on_line_ = 0;
      // The closed literal already ends the escape and separates the question marks, so neither
      // flag may carry over.
      after_escape_ = after_question_ = false;
    }
    ++on_line_;
    const std::uint8_t c = p[i];
    if (c < 0x20 || c > 0x7E) {
      out = Put(out, "\\x");
      out = PutHexByte(out, c);
      after_escape_ = true;
      after_question_ = false;
      continue;
    }
    if (c == '"' || c == '\\') {
      *out++ = '\\';
    } else if (c == '?') {
      // "??" followed by one of =/'()!<>- is a trigraph where they count:
      // every "?" after a "?", escaped or not, is escaped.
      if (after_question_) *out++ = '\\';
    } else if (after_escape_ && DigitValue(c) >= 0) {
      out = Put(out, "\"\"");
    }
    *out++ = static_cast<char>(c);
    // Only the character right after an escape can be swallowed by it: D6 41 42 becomes \xD6""AB,
    // with no second split.
    after_escape_ = false;
    after_question_ = c == '?';
  }
  return out;
}

char* FormWriter::WritePercent(const std::uint8_t* p, std::size_t n, char* out) {
  for (std::size_t i = 0; i < n; ++i) {
    if (columns_ != 0 && on_line_ == columns_) {
      *out++ = '\n';
      on_line_ = 0;
    }
    // Counts bytes, not characters written, so lines of equal byte count can differ in width.
    ++on_line_;
    if (IsUnreserved(p[i])) {
      *out++ = static_cast<char>(p[i]);
    } else {
      *out++ = '%';
      out = PutHexByte(out, p[i]);
    }
  }
  return out;
}

char* FormWriter::Write(std::string_view bytes, char* out) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::size_t n = bytes.size();
  switch (form_) {
    case Form::kSpaced:
    case Form::kPlain: out = WriteSpacedOrPlain(p, n, out); break;
    case Form::k0x:
    case Form::kC: out = WriteItems(p, n, out); break;
    case Form::kCString: out = WriteCString(p, n, out); break;
    case Form::kPercent: out = WritePercent(p, n, out); break;
  }
  // Must follow the switch, since WriteItems recognises the first byte by the old count.
  written_ += n;
  return out;
}

char* FormWriter::Finish(char* out, bool line_feed) {
  if (form_ == Form::kC) {
    // Start has already ended its line, so an empty text needs no further break before the closing
    // brace.
    if (written_ > 0) *out++ = '\n';
    out = Put(out, "};\nunsigned int ");
    out = Put(out, name_);
    out = Put(out, "_len = ");
    out = Put(out, std::to_string(written_));
    *out++ = ';';
  } else if (form_ == Form::kCString) {
    *out++ = '"';
  }
  if (line_feed) *out++ = '\n';
  return out;
}

}  // namespace quorbel::hex
