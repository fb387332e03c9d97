// The 6-byte floating-point number that HEBREW.FIL uses for byte offsets:
// biased exponent, 39 fraction bits, sign. Held as its stored bytes.
#pragma once

#include <array>
#include <cstdint>

#include "store/console.h"

struct Float48 {
  std::array<Byte, 6> raw{};
};

Float48 Float48FromWhole(std::uint64_t v);  // v below 2^40
double Float48ToDouble(const Float48& f);
// A stored offset is present when its whole part is above 0.
bool Float48Present(const Float48& f);
// The value as a byte offset: false when it is negative, fractional or at or
// beyond 2^31 (no file of this system reaches that).
bool Float48ToOffset(const Float48& f, std::uint64_t& offset);
