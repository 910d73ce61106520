// The input of the benchmarks: mixed Chinese and ASCII text in code page 936
// with CR LF line breaks, the same bytes on every run.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace quorbel::bench {

inline constexpr std::size_t kKiB = 1024;
inline constexpr std::size_t kMiB = 1024 * kKiB;

// Repeats a few lines until `size` bytes, then cuts back to the last place
// that splits neither a two-byte character nor a CR LF, so the result may be
// a byte short of `size`.
inline std::string SampleText(std::size_t size) {
  // Hex escapes end at a literal boundary, so a letter after one cannot be
  // read as another hex digit.
  static constexpr std::string_view kLines[] = {
      // "中文 text 转换 hex listing 0123"
      "\xD6\xD0\xCE\xC4"
      " text "
      "\xD7\xAA\xBB\xBB"
      " hex listing 0123\r\n",
      // "编码 GBK 测试 quorbel 数据 ok, 十六进制 and 文本."
      "\xB1\xE0\xC2\xEB"
      " GBK "
      "\xB2\xE2\xCA\xD4"
      " quorbel "
      "\xCA\xFD\xBE\xDD"
      " ok, "
      "\xCA\xAE\xC1\xF9\xBD\xF8\xD6\xC6"
      " and "
      "\xCE\xC4\xB1\xBE"
      ".\r\n",
      // "你好世界 Hello world 中文中文 1 2 3"
      "\xC4\xE3\xBA\xC3\xCA\xC0\xBD\xE7"
      " Hello world "
      "\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4"
      " 1 2 3\r\n",
  };
  std::string text;
  text.reserve(size + 64);
  for (std::size_t i = 0; text.size() < size; ++i) text += kLines[i % std::size(kLines)];

  std::size_t cut = 0;
  while (cut < text.size()) {
    const auto byte = static_cast<unsigned char>(text[cut]);
    const bool pair = byte >= 0x80 || (byte == '\r' && cut + 1 < text.size() && text[cut + 1] == '\n');
    const std::size_t step = pair ? 2 : 1;
    if (cut + step > size) break;
    cut += step;
  }
  text.resize(cut);
  return text;
}

// "100 KiB", "1 MiB", "10 MiB".
inline std::string SizeName(std::size_t size) {
  return size >= kMiB ? std::to_string(size / kMiB) + " MiB" : std::to_string(size / kKiB) + " KiB";
}

inline double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace quorbel::bench
