// The inner loops of hexadecimal, both ways, with the vector instructions
// the machine has: SSSE3 or AVX2 where the processor reports them (chosen
// at run time, once), and a plain path everywhere else that gives the same
// bytes.  The listing (conversion/hex_listing.h), the forms of quorbel-hex
// (conversion/hex_forms.h) and the reader of any hex
// (conversion/any_hex.h) run on these.
//
// Header-only, so that every build of conversion/ has them, the browser's
// included (it takes the plain path).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && !defined(__EMSCRIPTEN__) && \
    (defined(__GNUC__) || defined(__clang__))
#define QUORBEL_HEX_KERNELS_X86 1
#include <immintrin.h>
#else
#define QUORBEL_HEX_KERNELS_X86 0
#endif

namespace quorbel::hex {

enum class Kernel : std::uint8_t { kPlain, kSsse3, kAvx2 };

// The best kernel this processor runs.
inline Kernel BestKernel() {
#if QUORBEL_HEX_KERNELS_X86
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return Kernel::kAvx2;
  if (__builtin_cpu_supports("ssse3")) return Kernel::kSsse3;
#endif
  return Kernel::kPlain;
}

namespace internal {
inline Kernel& ActiveKernelSlot() {
  static Kernel kernel = BestKernel();
  return kernel;
}
}  // namespace internal

// The kernel every function below uses: BestKernel() unless UseKernel
// chose another.
inline Kernel ActiveKernel() { return internal::ActiveKernelSlot(); }

// Makes `kernel` the one used from now on, for tests and benchmarks that
// compare the paths; returns false, changing nothing, when the processor
// lacks it.  UseKernel(Kernel::kPlain) always succeeds.
inline bool UseKernel(Kernel kernel) {
  if (static_cast<int>(kernel) > static_cast<int>(BestKernel())) return false;
  internal::ActiveKernelSlot() = kernel;
  return true;
}

// "plain", "ssse3", "avx2".
inline const char* KernelName(Kernel kernel) {
  switch (kernel) {
    case Kernel::kSsse3: return "ssse3";
    case Kernel::kAvx2: return "avx2";
    case Kernel::kPlain: break;
  }
  return "plain";
}

inline constexpr char kUpperDigits[] = "0123456789ABCDEF";

// The value of a hexadecimal digit of either case, or -1.  'a' -> 10.
inline int DigitValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

namespace internal {

inline void PlainSpaced(const std::uint8_t* in, std::size_t n, char* out) {
  for (std::size_t i = 0; i < n; ++i) {
    out[3 * i] = kUpperDigits[in[i] >> 4];
    out[3 * i + 1] = kUpperDigits[in[i] & 0xF];
    out[3 * i + 2] = ' ';
  }
}

inline void PlainPairs(const std::uint8_t* in, std::size_t n, char* out) {
  for (std::size_t i = 0; i < n; ++i) {
    out[2 * i] = kUpperDigits[in[i] >> 4];
    out[2 * i + 1] = kUpperDigits[in[i] & 0xF];
  }
}

// Whether c is "0"-"9" or "A"-"F", or with `lower` also "a"-"f".
inline bool IsDigit(unsigned char c, bool lower) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (lower && c >= 'a' && c <= 'f');
}

#if QUORBEL_HEX_KERNELS_X86

// The byte masks that spread 16 bytes' digits over 48 characters: output
// character j of vector k is the high digit of byte j / 3 when j % 3 is 0,
// its low digit when 1, a space when 2 (0x80: zero, filled by the OR).
struct SpacedMasks {
  alignas(16) std::uint8_t high[3][16];
  alignas(16) std::uint8_t low[3][16];
  alignas(16) std::uint8_t space[3][16];  // 0xFF where the space goes
};

inline const SpacedMasks& Masks() {
  static const SpacedMasks masks = [] {
    SpacedMasks m{};
    for (int k = 0; k < 3; ++k) {
      for (int i = 0; i < 16; ++i) {
        const int j = 16 * k + i;
        m.high[k][i] = j % 3 == 0 ? static_cast<std::uint8_t>(j / 3) : 0x80;
        m.low[k][i] = j % 3 == 1 ? static_cast<std::uint8_t>(j / 3) : 0x80;
        m.space[k][i] = j % 3 == 2 ? 0xFF : 0x00;
      }
    }
    return m;
  }();
  return masks;
}

// The gather masks of the way back: byte i of 16 takes its high digit from
// character 3i and its low digit from 3i + 1, in vector k of three.
struct GatherMasks {
  alignas(16) std::uint8_t high[3][16];
  alignas(16) std::uint8_t low[3][16];
};

inline const GatherMasks& Gather() {
  static const GatherMasks masks = [] {
    GatherMasks m{};
    for (int k = 0; k < 3; ++k) {
      for (int i = 0; i < 16; ++i) {
        const int hi = 3 * i, lo = 3 * i + 1;
        m.high[k][i] = hi / 16 == k ? static_cast<std::uint8_t>(hi % 16) : 0x80;
        m.low[k][i] = lo / 16 == k ? static_cast<std::uint8_t>(lo % 16) : 0x80;
      }
    }
    return m;
  }();
  return masks;
}

#define QUORBEL_LOAD(p) _mm_load_si128(reinterpret_cast<const __m128i*>(p))

[[gnu::target("ssse3")]] inline __m128i Digits128(__m128i nibbles) {
  return _mm_shuffle_epi8(_mm_setr_epi8('0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'),
                          nibbles);
}

[[gnu::target("ssse3")]] inline void Ssse3Spaced16(const std::uint8_t* in, char* out) {
  const SpacedMasks& m = Masks();
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const __m128i low_nibble = _mm_set1_epi8(0x0F);
  const __m128i hi = Digits128(_mm_and_si128(_mm_srli_epi16(bytes, 4), low_nibble));
  const __m128i lo = Digits128(_mm_and_si128(bytes, low_nibble));
  const __m128i spaces = _mm_set1_epi8(' ');
  for (int k = 0; k < 3; ++k) {
    const __m128i v = _mm_or_si128(
        _mm_or_si128(_mm_shuffle_epi8(hi, QUORBEL_LOAD(m.high[k])), _mm_shuffle_epi8(lo, QUORBEL_LOAD(m.low[k]))),
        _mm_and_si128(spaces, QUORBEL_LOAD(m.space[k])));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * k), v);
  }
}

[[gnu::target("ssse3")]] inline void Ssse3Spaced(const std::uint8_t* in, std::size_t n, char* out) {
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) Ssse3Spaced16(in + i, out + 3 * i);
  PlainSpaced(in + i, n - i, out + 3 * i);
}

[[gnu::target("ssse3")]] inline void Ssse3Pairs(const std::uint8_t* in, std::size_t n, char* out) {
  const __m128i low_nibble = _mm_set1_epi8(0x0F);
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    const __m128i hi = Digits128(_mm_and_si128(_mm_srli_epi16(bytes, 4), low_nibble));
    const __m128i lo = Digits128(_mm_and_si128(bytes, low_nibble));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_unpacklo_epi8(hi, lo));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i + 16), _mm_unpackhi_epi8(hi, lo));
  }
  PlainPairs(in + i, n - i, out + 2 * i);
}

[[gnu::target("avx2")]] inline __m256i Digits256(__m256i nibbles) {
  const __m128i table =
      _mm_setr_epi8('0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F');
  return _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(table), nibbles);
}

#define QUORBEL_LOAD2(p) _mm256_broadcastsi128_si256(QUORBEL_LOAD(p))

// 32 bytes: the two lanes are two groups of 16, whose 48 characters each
// are put back in order by the stores.
[[gnu::target("avx2")]] inline void Avx2Spaced(const std::uint8_t* in, std::size_t n, char* out) {
  const SpacedMasks& m = Masks();
  const __m256i low_nibble = _mm256_set1_epi8(0x0F);
  const __m256i spaces = _mm256_set1_epi8(' ');
  const __m256i high0 = QUORBEL_LOAD2(m.high[0]), high1 = QUORBEL_LOAD2(m.high[1]), high2 = QUORBEL_LOAD2(m.high[2]);
  const __m256i low0 = QUORBEL_LOAD2(m.low[0]), low1 = QUORBEL_LOAD2(m.low[1]), low2 = QUORBEL_LOAD2(m.low[2]);
  const __m256i space0 = _mm256_and_si256(spaces, QUORBEL_LOAD2(m.space[0]));
  const __m256i space1 = _mm256_and_si256(spaces, QUORBEL_LOAD2(m.space[1]));
  const __m256i space2 = _mm256_and_si256(spaces, QUORBEL_LOAD2(m.space[2]));
  std::size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
    const __m256i hi = Digits256(_mm256_and_si256(_mm256_srli_epi16(bytes, 4), low_nibble));
    const __m256i lo = Digits256(_mm256_and_si256(bytes, low_nibble));
    const __m256i v0 = _mm256_or_si256(
        _mm256_or_si256(_mm256_shuffle_epi8(hi, high0), _mm256_shuffle_epi8(lo, low0)), space0);
    const __m256i v1 = _mm256_or_si256(
        _mm256_or_si256(_mm256_shuffle_epi8(hi, high1), _mm256_shuffle_epi8(lo, low1)), space1);
    const __m256i v2 = _mm256_or_si256(
        _mm256_or_si256(_mm256_shuffle_epi8(hi, high2), _mm256_shuffle_epi8(lo, low2)), space2);
    char* o = out + 3 * i;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), _mm256_permute2x128_si256(v0, v1, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 32), _mm256_permute2x128_si256(v2, v0, 0x30));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 64), _mm256_permute2x128_si256(v1, v2, 0x31));
  }
  Ssse3Spaced(in + i, n - i, out + 3 * i);
}

[[gnu::target("avx2")]] inline void Avx2Pairs(const std::uint8_t* in, std::size_t n, char* out) {
  const __m256i low_nibble = _mm256_set1_epi8(0x0F);
  std::size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
    const __m256i hi = Digits256(_mm256_and_si256(_mm256_srli_epi16(bytes, 4), low_nibble));
    const __m256i lo = Digits256(_mm256_and_si256(bytes, low_nibble));
    const __m256i a = _mm256_unpacklo_epi8(hi, lo);  // lanes: bytes 0-7, 16-23
    const __m256i b = _mm256_unpackhi_epi8(hi, lo);  // lanes: bytes 8-15, 24-31
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * i), _mm256_permute2x128_si256(a, b, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * i + 32), _mm256_permute2x128_si256(a, b, 0x31));
  }
  Ssse3Pairs(in + i, n - i, out + 2 * i);
}

// The 16 characters at `p` checked against the listing's form for vector k
// of three: a space where the space goes, a digit ("0"-"9", "A"-"F", with
// `lower` also "a"-"f") elsewhere.  Returns all ones when they hold.
[[gnu::target("ssse3")]] inline __m128i FormOk128(__m128i v, __m128i space_lanes, bool lower) {
  const __m128i is_space = _mm_cmpeq_epi8(v, _mm_set1_epi8(' '));
  const __m128i d = _mm_sub_epi8(v, _mm_set1_epi8('0'));
  __m128i is_digit = _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d);
  // A-F, and a-f as A-F when lower case counts.
  const __m128i folded = lower ? _mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xDF))) : v;
  const __m128i l = _mm_sub_epi8(folded, _mm_set1_epi8('A'));
  is_digit = _mm_or_si128(is_digit, _mm_cmpeq_epi8(_mm_min_epu8(l, _mm_set1_epi8(5)), l));
  return _mm_or_si128(_mm_and_si128(space_lanes, is_space), _mm_andnot_si128(space_lanes, is_digit));
}

// The value of each digit of either case: its low four bits, plus 9 for a
// letter (bit 0x40).
[[gnu::target("ssse3")]] inline __m128i Nibbles128(__m128i v) {
  const __m128i letter = _mm_and_si128(_mm_srli_epi16(v, 6), _mm_set1_epi8(1));
  return _mm_add_epi8(_mm_and_si128(v, _mm_set1_epi8(0x0F)), _mm_mullo_epi16(letter, _mm_set1_epi16(9)));
}

[[gnu::target("ssse3")]] inline std::size_t Ssse3SpacedRun(const char* in, std::size_t n, std::uint8_t* out,
                                                         bool lower, bool decode) {
  const SpacedMasks& m = Masks();
  const GatherMasks& g = Gather();
  std::size_t used = 0;
  while (used + 48 <= n) {
    const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + used));
    const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + used + 16));
    const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + used + 32));
    const __m128i ok = _mm_and_si128(_mm_and_si128(FormOk128(v0, QUORBEL_LOAD(m.space[0]), lower),
                                                   FormOk128(v1, QUORBEL_LOAD(m.space[1]), lower)),
                                     FormOk128(v2, QUORBEL_LOAD(m.space[2]), lower));
    if (_mm_movemask_epi8(ok) != 0xFFFF) break;
    if (decode) {
      const __m128i n0 = Nibbles128(v0), n1 = Nibbles128(v1), n2 = Nibbles128(v2);
      const __m128i hi = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(n0, QUORBEL_LOAD(g.high[0])),
                                                   _mm_shuffle_epi8(n1, QUORBEL_LOAD(g.high[1]))),
                                      _mm_shuffle_epi8(n2, QUORBEL_LOAD(g.high[2])));
      const __m128i lo = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(n0, QUORBEL_LOAD(g.low[0])),
                                                   _mm_shuffle_epi8(n1, QUORBEL_LOAD(g.low[1]))),
                                      _mm_shuffle_epi8(n2, QUORBEL_LOAD(g.low[2])));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + used / 3), _mm_or_si128(_mm_slli_epi16(hi, 4), lo));
    }
    used += 48;
  }
  return used;
}

[[gnu::target("avx2")]] inline __m256i FormOk256(__m256i v, __m256i space_lanes, bool lower) {
  const __m256i is_space = _mm256_cmpeq_epi8(v, _mm256_set1_epi8(' '));
  const __m256i d = _mm256_sub_epi8(v, _mm256_set1_epi8('0'));
  __m256i is_digit = _mm256_cmpeq_epi8(_mm256_min_epu8(d, _mm256_set1_epi8(9)), d);
  const __m256i folded = lower ? _mm256_and_si256(v, _mm256_set1_epi8(static_cast<char>(0xDF))) : v;
  const __m256i l = _mm256_sub_epi8(folded, _mm256_set1_epi8('A'));
  is_digit = _mm256_or_si256(is_digit, _mm256_cmpeq_epi8(_mm256_min_epu8(l, _mm256_set1_epi8(5)), l));
  return _mm256_or_si256(_mm256_and_si256(space_lanes, is_space), _mm256_andnot_si256(space_lanes, is_digit));
}

[[gnu::target("avx2")]] inline __m256i Nibbles256(__m256i v) {
  const __m256i letter = _mm256_and_si256(_mm256_srli_epi16(v, 6), _mm256_set1_epi8(1));
  return _mm256_add_epi8(_mm256_and_si256(v, _mm256_set1_epi8(0x0F)),
                         _mm256_mullo_epi16(letter, _mm256_set1_epi16(9)));
}

// 16 characters at p in the low lane, those 48 further in the high one.
[[gnu::target("avx2")]] inline __m256i TwoGroups(const char* p) {
  return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(p + 48), reinterpret_cast<const __m128i*>(p));
}

// Two groups of 48 characters a step, one in each lane.
[[gnu::target("avx2")]] inline std::size_t Avx2SpacedRun(const char* in, std::size_t n, std::uint8_t* out, bool lower,
                                                       bool decode) {
  const SpacedMasks& m = Masks();
  const GatherMasks& g = Gather();
  const __m256i space0 = QUORBEL_LOAD2(m.space[0]), space1 = QUORBEL_LOAD2(m.space[1]),
                space2 = QUORBEL_LOAD2(m.space[2]);
  const __m256i high0 = QUORBEL_LOAD2(g.high[0]), high1 = QUORBEL_LOAD2(g.high[1]), high2 = QUORBEL_LOAD2(g.high[2]);
  const __m256i low0 = QUORBEL_LOAD2(g.low[0]), low1 = QUORBEL_LOAD2(g.low[1]), low2 = QUORBEL_LOAD2(g.low[2]);
  std::size_t used = 0;
  while (used + 96 <= n) {
    const __m256i v0 = TwoGroups(in + used), v1 = TwoGroups(in + used + 16), v2 = TwoGroups(in + used + 32);
    const __m256i ok = _mm256_and_si256(_mm256_and_si256(FormOk256(v0, space0, lower), FormOk256(v1, space1, lower)),
                                        FormOk256(v2, space2, lower));
    if (_mm256_movemask_epi8(ok) != -1) break;
    if (decode) {
      const __m256i n0 = Nibbles256(v0), n1 = Nibbles256(v1), n2 = Nibbles256(v2);
      const __m256i hi = _mm256_or_si256(
          _mm256_or_si256(_mm256_shuffle_epi8(n0, high0), _mm256_shuffle_epi8(n1, high1)),
          _mm256_shuffle_epi8(n2, high2));
      const __m256i lo = _mm256_or_si256(
          _mm256_or_si256(_mm256_shuffle_epi8(n0, low0), _mm256_shuffle_epi8(n1, low1)),
          _mm256_shuffle_epi8(n2, low2));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + used / 3), _mm256_or_si256(_mm256_slli_epi16(hi, 4), lo));
    }
    used += 96;
  }
  return used + Ssse3SpacedRun(in + used, n - used, out + used / 3, lower, decode);
}

#undef QUORBEL_LOAD2
#undef QUORBEL_LOAD
#endif  // QUORBEL_HEX_KERNELS_X86

inline std::size_t PlainSpacedRun(const char* in, std::size_t n, std::uint8_t* out, bool lower, bool decode) {
  std::size_t used = 0;
  while (used + 3 <= n) {
    const auto hi = static_cast<unsigned char>(in[used]);
    const auto lo = static_cast<unsigned char>(in[used + 1]);
    if (!IsDigit(hi, lower) || !IsDigit(lo, lower) || in[used + 2] != ' ') break;
    if (decode) out[used / 3] = static_cast<std::uint8_t>(DigitValue(hi) << 4 | DigitValue(lo));
    used += 3;
  }
  return used;
}

}  // namespace internal

// Writes the listing of n bytes: two upper-case digits and a space each,
// 3 * n characters.  {0xD6, 0xD0} -> "D6 D0 ".
inline void EncodeSpaced(const std::uint8_t* in, std::size_t n, char* out) {
#if QUORBEL_HEX_KERNELS_X86
  switch (ActiveKernel()) {
    case Kernel::kAvx2: return internal::Avx2Spaced(in, n, out);
    case Kernel::kSsse3: return internal::Ssse3Spaced(in, n, out);
    case Kernel::kPlain: break;
  }
#endif
  internal::PlainSpaced(in, n, out);
}

// Writes two upper-case digits a byte, 2 * n characters.
// {0xD6, 0xD0} -> "D6D0".
inline void EncodePairs(const std::uint8_t* in, std::size_t n, char* out) {
#if QUORBEL_HEX_KERNELS_X86
  switch (ActiveKernel()) {
    case Kernel::kAvx2: return internal::Avx2Pairs(in, n, out);
    case Kernel::kSsse3: return internal::Ssse3Pairs(in, n, out);
    case Kernel::kPlain: break;
  }
#endif
  internal::PlainPairs(in, n, out);
}

// The length of the run of whole pieces at `in` (of n characters) that
// have the listing's form: two digits and a space each, the digits
// "0"-"9" and "A"-"F" (with `lower` also "a"-"f").  With `decode`, the
// byte of each piece goes to `out` (room for n / 3 bytes).  The vector
// paths stop at the first block of 16 pieces that breaks the form, so the
// run they return may be shorter than the longest (a multiple of 3 still);
// the caller reads on from there by its own rules.
// "D6 D0 4" -> 6, D6 D0; "d6 " -> 0 (or 3 with `lower`).
inline std::size_t SpacedRun(const char* in, std::size_t n, std::uint8_t* out, bool lower, bool decode) {
#if QUORBEL_HEX_KERNELS_X86
  switch (ActiveKernel()) {
    case Kernel::kAvx2: return internal::Avx2SpacedRun(in, n, out, lower, decode);
    case Kernel::kSsse3: return internal::Ssse3SpacedRun(in, n, out, lower, decode);
    case Kernel::kPlain: break;
  }
#endif
  return internal::PlainSpacedRun(in, n, out, lower, decode);
}

}  // namespace quorbel::hex
