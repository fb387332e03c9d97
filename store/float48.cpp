/*
 * Turns whole numbers into a six-byte float and reads that back as a double or a file offset.
 * raw[0] is the exponent plus 129, raw[1] to raw[5] hold a 39-bit fraction with the lowest byte
 * first, and the top bit of raw[5] is the sign. The mantissa's leading 1 is not stored, and an
 * exponent byte of 0 means zero whatever the rest holds.
 */
#include "store/float48.h"

#include <bit>
#include <cmath>

namespace {
constexpr int Bias = 129;
constexpr int FractionBits = 39;
constexpr std::uint64_t FractionMask = (std::uint64_t{1} << FractionBits) - 1;

std::uint64_t Fraction(const Float48& f) {
  std::uint64_t v = f.raw[5] & 0x7F;
  for (int i = 4; i >= 1; --i) v = (v << 8) | f.raw[i];
  return v;
}

bool Negative(const Float48& f) { return (f.raw[5] & 0x80) != 0; }
}  // namespace

Float48 Float48FromWhole(std::uint64_t v) {
  Float48 f;
  if (v == 0) return f;
  // For 5, k is 2 and rest is 1, so raw[0] becomes 131 and raw[5] 0x20.
  const int k = std::bit_width(v) - 1;
  const std::uint64_t rest = v - (std::uint64_t{1} << k);
  // Exact below 2^40; larger values lose their lowest bits.
  const std::uint64_t fraction = k <= FractionBits ? rest << (FractionBits - k) : rest >> (k - FractionBits);
  f.raw[0] = static_cast<Byte>(Bias + k);
  for (int i = 1; i <= 5; ++i) f.raw[i] = static_cast<Byte>((fraction >> (8 * (i - 1))) & 0xFF);
  f.raw[5] &= 0x7F;
  return f;
}

double Float48ToDouble(const Float48& f) {
  if (f.raw[0] == 0) return 0.0;
  const double mantissa = 1.0 + std::ldexp(static_cast<double>(Fraction(f)), -FractionBits);
  const double magnitude = std::ldexp(mantissa, f.raw[0] - Bias);
  return Negative(f) ? -magnitude : magnitude;
}

bool Float48Present(const Float48& f) { return f.raw[0] >= Bias && !Negative(f); }

bool Float48ToOffset(const Float48& f, std::uint64_t& offset) {
  if (f.raw[0] == 0) {
    offset = 0;
    return true;
  }
  if (Negative(f) || f.raw[0] < Bias) return false;  // below zero, or strictly between 0 and 1
  const int k = f.raw[0] - Bias;
  // Offsets stay below 2^31, which also keeps dropped at 9 or more for the shifts below.
  if (k >= 31) return false;
  const std::uint64_t fraction = Fraction(f);
  const int dropped = FractionBits - k;
  // The dropped bits are the part after the point: for 5 the lowest 37 are zero, for 5.5 bit 36 is
  // set and the value is refused.
  if ((fraction & ((std::uint64_t{1} << dropped) - 1) & FractionMask) != 0) return false;
  offset = (std::uint64_t{1} << k) | (fraction >> dropped);
  return true;
}
