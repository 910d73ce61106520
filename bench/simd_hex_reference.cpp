// The benchmark's own hex encoder and decoder, for bench/cli_vs_xxd to
// hold quorbel-hex against: the listing's form ("D6 D0 ", upper case) by
// an AVX2 nibble lookup, read and written in 64 KiB blocks, nothing else.
// Usage: simd_hex_reference [-r] FILE > out   (-r: listing to bytes; only
// whole, upper-case pieces, as the encoder writes them)
#include <immintrin.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t kBlock = 64 * 1024;
// Either direction needs the larger size once: encoding turns one block into three, and decoding
// reads three to write one.
alignas(32) std::uint8_t in[3 * kBlock + 64];
alignas(32) char out[3 * kBlock + 64];

bool WriteAll(const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t put = write(1, p, n);
    if (put <= 0) return false;
    p += put;
    n -= static_cast<std::size_t>(put);
  }
  return true;
}

// Gathers short reads, as a pipe gives them, until the buffer is full. Decode relies on this: full
// reads of a multiple of three bytes keep a piece from being split between two blocks.
std::size_t ReadFull(std::uint8_t* p, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = read(0, p + got, n - got);
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  return got;
}

__attribute__((target("avx2"))) void Encode(std::size_t n) {
  // The byte shuffle looks up within each 128-bit half separately, so the sixteen digits stand
  // here twice.
  const __m256i digits = _mm256_setr_epi8('0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E',
                                          'F', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D',
                                          'E', 'F');
  const __m256i mask = _mm256_set1_epi8(0x0F);
  std::size_t i = 0;
  char* o = out;
  for (; i + 32 <= n; i += 32) {
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
    // The shift works on 16-bit units and brings in bits of the neighbouring byte; the mask drops
    // them.
    const __m256i hi = _mm256_shuffle_epi8(digits, _mm256_and_si256(_mm256_srli_epi16(b, 4), mask));
    const __m256i lo = _mm256_shuffle_epi8(digits, _mm256_and_si256(b, mask));
    alignas(32) char h[32], l[32];
    _mm256_store_si256(reinterpret_cast<__m256i*>(h), hi);
    _mm256_store_si256(reinterpret_cast<__m256i*>(l), lo);
    for (int k = 0; k < 32; ++k) {
      o[0] = h[k];
      o[1] = l[k];
      o[2] = ' ';
      o += 3;
    }
  }
  static const char kDigits[] = "0123456789ABCDEF";
  for (; i < n; ++i) {
    o[0] = kDigits[in[i] >> 4];
    o[1] = kDigits[in[i] & 15];
    o[2] = ' ';
    o += 3;
  }
}

__attribute__((target("avx2"))) std::size_t Decode(std::size_t n) {
  // The division drops an incomplete piece, and with it the newline the encoder ends its listing
  // with.
  std::size_t pieces = n / 3;
  auto* o = reinterpret_cast<std::uint8_t*>(out);
  for (std::size_t k = 0; k < pieces; ++k) {
    const std::uint8_t h = in[3 * k], l = in[3 * k + 1];
    // Bit 6 is set in letters and clear in digits, so it adds 9 for letters only: 'D' (0x44) gives
    // 4 + 9 = 13, '6' (0x36) gives 6, and "D6" becomes 0xD6.
    o[k] = static_cast<std::uint8_t>(((h & 15) + (h >> 6) * 9) << 4 | ((l & 15) + (l >> 6) * 9));
  }
  return pieces;
}

}  // namespace

int main(int argc, char** argv) {
  const bool reverse = argc > 1 && std::strcmp(argv[1], "-r") == 0;
  // Without a file name, standard input is read as it stands. A failed open hands dup2 a -1, which
  // fails too, so one test covers both.
  if (argc > (reverse ? 2 : 1) && dup2(open(argv[argc - 1], O_RDONLY), 0) != 0) return 2;
  for (;;) {
    const std::size_t got = ReadFull(in, reverse ? 3 * kBlock : kBlock);
    if (got == 0) break;
    if (reverse) {
      if (!WriteAll(out, Decode(got))) return 1;
    } else {
      Encode(got);
      if (!WriteAll(out, 3 * got)) return 1;
    }
  }
  if (!reverse && !WriteAll("\n", 1)) return 1;
  return 0;
}
