/*
 * Checks the six-byte real number format in both directions and its use as a file offset. Byte 0
 * holds the exponent plus 129, the top bit of byte 5 is the sign, and the remaining bits are the
 * fraction after an implied leading 1. For example, 5 is 1.25 times 2^2, which gives 0x83 in byte
 * 0 and 0x20 in byte 5. Whole values go through Float48FromWhole, and the tests then read them
 * back as a double and as an offset.
 */
#include "store/float48.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
Float48 Raw(std::array<Byte, 6> b) { return Float48{b}; }

struct Stored {
  std::uint64_t value;
  std::array<Byte, 6> bytes;
};

TEST(Float48, StoredFormOfWholeNumbers) {
  const std::vector<Stored> table = {
      {0, {0x00, 0, 0, 0, 0, 0x00}},
      {1, {0x81, 0, 0, 0, 0, 0x00}},
      {5, {0x83, 0, 0, 0, 0, 0x20}},
      {48, {0x86, 0, 0, 0, 0, 0x40}},
      {128, {0x88, 0, 0, 0, 0, 0x00}},
      {1520, {0x8B, 0, 0, 0, 0, 0x3E}},
      {(std::uint64_t{1} << 40) - 1, {0xA8, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
  };
  for (const Stored& s : table) {
    SCOPED_TRACE(s.value);
    EXPECT_EQ(Float48FromWhole(s.value).raw, s.bytes);
    EXPECT_EQ(Float48ToDouble(Raw(s.bytes)), static_cast<double>(s.value));
    // The starting value 99 is in no table row, so a conversion that leaves the output unwritten
    // is noticed even for zero.
    std::uint64_t offset = 99;
    if (s.value < (std::uint64_t{1} << 31)) {
      ASSERT_TRUE(Float48ToOffset(Raw(s.bytes), offset));
      EXPECT_EQ(offset, s.value);
    }
  }
}

TEST(Float48, WholeNumbersBelow2To40RoundTripExactly) {
  for (int k = 0; k < 40; ++k) {
    const std::uint64_t p = std::uint64_t{1} << k;
    // These are a power of two, its successor, the last number before the next power (every
    // fraction bit in use) and a mixed pattern.
    for (std::uint64_t v : {p, p + 1, 2 * p - 1, p + (p >> 1) + 3}) {
      if (v >= (std::uint64_t{1} << 40)) continue;
      SCOPED_TRACE(v);
      const Float48 f = Float48FromWhole(v);
      EXPECT_EQ(Float48ToDouble(f), static_cast<double>(v));
      EXPECT_EQ(f.raw[5] & 0x80, 0);
      EXPECT_TRUE(Float48Present(f));
      std::uint64_t offset = 0;
      EXPECT_EQ(Float48ToOffset(f, offset), v < (std::uint64_t{1} << 31));
      if (v < (std::uint64_t{1} << 31)) {
        EXPECT_EQ(offset, v);
      }
    }
  }
}

TEST(Float48, ZeroExponentIsZeroWhateverTheOtherBytes) {
  const Float48 f = Raw({0x00, 0x12, 0x34, 0x56, 0x78, 0xFF});
  EXPECT_EQ(Float48ToDouble(f), 0.0);
  EXPECT_FALSE(Float48Present(f));
  std::uint64_t offset = 7;
  EXPECT_TRUE(Float48ToOffset(f, offset));
  EXPECT_EQ(offset, 0u);
}

// An offset must be whole, not negative and below 2^31. Float48Present is a looser test: 1.5 and
// 2^40 count as present, while 0.5 and the negative values do not.
TEST(Float48, OffsetRejectsNegativeFractionalAndHuge) {
  struct Case {
    const char* what;
    std::array<Byte, 6> bytes;
    bool present;
    double value;
  };
  const std::vector<Case> cases = {
      {"-5", {0x83, 0, 0, 0, 0, 0xA0}, false, -5.0},
      {"-1", {0x81, 0, 0, 0, 0, 0x80}, false, -1.0},
      {"0.5", {0x80, 0, 0, 0, 0, 0x00}, false, 0.5},
      {"1.5", {0x81, 0, 0, 0, 0, 0x40}, true, 1.5},
      {"300.25", {0x89, 0, 0, 0, 0x20, 0x16}, true, 300.25},
      {"2^31", {0xA0, 0, 0, 0, 0, 0x00}, true, 2147483648.0},
      {"2^40", {0xA9, 0, 0, 0, 0, 0x00}, true, 1099511627776.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::uint64_t offset = 0;
    EXPECT_FALSE(Float48ToOffset(Raw(c.bytes), offset));
    EXPECT_EQ(Float48Present(Raw(c.bytes)), c.present);
    EXPECT_EQ(Float48ToDouble(Raw(c.bytes)), c.value);
  }
  // The largest accepted offset, one below the refused 2^31 in the table.
  std::uint64_t offset = 0;
  ASSERT_TRUE(Float48ToOffset(Float48FromWhole((std::uint64_t{1} << 31) - 1), offset));
  EXPECT_EQ(offset, (std::uint64_t{1} << 31) - 1);
}
}  // namespace
