#include "platform/qt/cp936.h"

#include <iconv.h>

#include <array>
#include <cstring>
#include <memory>

namespace quorbel::qt {
namespace {

// Decoding and encoding tables, built from iconv once.  A character is kept
// only when it encodes back to the same bytes, so that decoding never loses a
// byte string.
class Cp936Tables {
 public:
  static const Cp936Tables& Get() {
    static const Cp936Tables tables;
    return tables;
  }

  // The character of a two-byte code, or 0.
  char16_t Pair(std::uint8_t lead, std::uint8_t trail) const {
    return pairs_[static_cast<std::size_t>(lead) << 8 | trail];
  }
  // The character of a single byte, or 0 (0x80 is the euro sign).
  char16_t Single(std::uint8_t byte) const { return singles_[byte]; }
  // The code of a character: 0 when the code page has none, a value below
  // 0x100 for one byte, else lead << 8 | trail.
  std::uint16_t Encode(char16_t ch) const { return encode_[ch]; }

 private:
  Cp936Tables() : pairs_(), singles_(), encode_() {
    for (int b = 0x01; b < 0x80; ++b) {
      singles_[b] = static_cast<char16_t>(b);
      encode_[b] = static_cast<std::uint16_t>(b);
    }
    iconv_t cd = iconv_open("UTF-16LE", "CP936");
    if (cd == reinterpret_cast<iconv_t>(-1)) return;  // every high byte becomes a stand-in
    for (int b = 0x80; b <= 0xFF; ++b) singles_[b] = DecodeOne(cd, {static_cast<char>(b)});
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
      for (int trail = 0x40; trail <= 0xFE; ++trail) {
        pairs_[static_cast<std::size_t>(lead) << 8 | trail] =
            DecodeOne(cd, {static_cast<char>(lead), static_cast<char>(trail)});
      }
    }
    iconv_close(cd);

    // Invert; where two codes decode to one character, neither is trusted to
    // round-trip, so both stay undecoded and show as stand-ins.
    std::array<bool, 0x10000> ambiguous{};
    for (int b = 0x80; b <= 0xFF; ++b) Claim(singles_[b], static_cast<std::uint16_t>(b), ambiguous);
    for (std::size_t code = 0x8140; code < pairs_.size(); ++code) {
      Claim(pairs_[code], static_cast<std::uint16_t>(code), ambiguous);
    }
    for (int b = 0x80; b <= 0xFF; ++b) {
      if (ambiguous[singles_[b]]) singles_[b] = 0;
    }
    for (auto& ch : pairs_) {
      if (ambiguous[ch]) ch = 0;
    }
    for (std::size_t ch = 0x80; ch < encode_.size(); ++ch) {
      if (ambiguous[ch]) encode_[ch] = 0;
    }
  }

  void Claim(char16_t ch, std::uint16_t code, std::array<bool, 0x10000>& ambiguous) {
    if (ch == 0) return;
    if (encode_[ch] != 0) ambiguous[ch] = true;
    encode_[ch] = code;
  }

  // The one BMP character that `bytes` decode to, or 0.
  static char16_t DecodeOne(iconv_t cd, std::initializer_list<char> bytes) {
    char in[2];
    std::memcpy(in, bytes.begin(), bytes.size());
    char out[8];
    char* in_ptr = in;
    char* out_ptr = out;
    std::size_t in_left = bytes.size();
    std::size_t out_left = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1) ||
        in_left != 0 || out_ptr - out != 2) {
      return 0;
    }
    const auto ch = static_cast<char16_t>(static_cast<std::uint8_t>(out[0]) |
                                          static_cast<std::uint8_t>(out[1]) << 8);
    // Surrogates and the stand-ins' ranges are never characters of the view.
    if ((ch >= 0xD800 && ch <= 0xDFFF) || ch == kLoneCrStandIn || ch == kLoneLfStandIn ||
        (ch >= kByteStandInBase + 0x80 && ch <= kByteStandInBase + 0xFF)) {
      return 0;
    }
    return ch;
  }

  std::array<char16_t, 0x10000> pairs_;
  std::array<char16_t, 0x100> singles_;
  std::array<std::uint16_t, 0x10000> encode_;
};

bool IsLineBreak(char16_t ch) {
  return ch == u'\n' || ch == u'\r' || ch == u'\u2028' || ch == u'\u2029';
}

}  // namespace

ViewChar DecodeAt(std::string_view bytes, std::size_t i) {
  const auto b = static_cast<std::uint8_t>(bytes[i]);
  if (b == '\r') {
    if (i + 1 < bytes.size() && bytes[i + 1] == '\n') return {2, u'\n'};
    return {1, kLoneCrStandIn};
  }
  if (b == '\n') return {1, kLoneLfStandIn};
  if (b < 0x80) return {1, static_cast<char16_t>(b)};
  const Cp936Tables& tables = Cp936Tables::Get();
  if (i + 1 < bytes.size()) {
    if (const char16_t ch = tables.Pair(b, static_cast<std::uint8_t>(bytes[i + 1])); ch != 0) {
      return {2, ch};
    }
  }
  if (const char16_t ch = tables.Single(b); ch != 0) return {1, ch};
  return {1, static_cast<char16_t>(kByteStandInBase + b)};
}

QString BytesToView(std::string_view bytes) {
  QString view(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  char16_t* out = reinterpret_cast<char16_t*>(view.data());
  char16_t* const first = out;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    if (b >= 0x20 && b < 0x80) {  // the common case: printable ASCII
      *out++ = b;
      ++i;
      continue;
    }
    const ViewChar vc = DecodeAt(bytes, i);
    *out++ = vc.ch;
    i += vc.bytes;
  }
  view.truncate(out - first);
  return view;
}

Text ViewToBytes(QStringView view) {
  const Cp936Tables& tables = Cp936Tables::Get();
  Text bytes;
  bytes.reserve(static_cast<std::size_t>(view.size()));
  const qsizetype n = view.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t ch = view[i].unicode();
    if (IsLineBreak(ch)) {
      if (ch == u'\r' && i + 1 < n && view[i + 1] == u'\n') ++i;
      bytes.append("\r\n");
    } else if (ch == kLoneCrStandIn) {
      bytes.push_back('\r');
    } else if (ch == kLoneLfStandIn) {
      bytes.push_back('\n');
    } else if (ch >= kByteStandInBase + 0x80 && ch <= kByteStandInBase + 0xFF) {
      bytes.push_back(static_cast<char>(ch - kByteStandInBase));
    } else if (QChar::isHighSurrogate(ch) && i + 1 < n && view[i + 1].isLowSurrogate()) {
      bytes.push_back('?');  // one character beyond the BMP, never in the code page
      ++i;
    } else if (const std::uint16_t code = ch != 0 ? tables.Encode(ch) : 0; code == 0) {
      bytes.push_back('?');
    } else if (code < 0x100) {
      bytes.push_back(static_cast<char>(code));
    } else {
      bytes.push_back(static_cast<char>(code >> 8));
      bytes.push_back(static_cast<char>(code & 0xFF));
    }
  }
  return bytes;
}

}  // namespace quorbel::qt
