/*
 * Checks the packing of a screen row, given as character and attribute byte pairs, into a compact
 * string and back. The string starts with pairs of attribute and run length, ended by two zeros,
 * followed by the characters, where a zero and a count stand for a run of blanks. Trailing blanks
 * are dropped, and UnpackCells fills them in again from the row width it is given.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "store/packedline.h"

namespace {

std::vector<Byte> Cells(std::string_view chars, std::vector<Byte> attrs) {
  std::vector<Byte> cells;
  for (size_t i = 0; i < chars.size(); ++i) {
    cells.push_back(static_cast<Byte>(chars[i]));
    // A single attribute applies to the whole row; otherwise there must be one for each character.
    cells.push_back(attrs.size() == 1 ? attrs[0] : attrs[i]);
  }
  return cells;
}

// Builds the string byte by byte so that zeros are kept, where a plain literal would end at the
// first one.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s += static_cast<char>(v);
  return s;
}

TEST(PackCells, Encodings) {
  struct Case {
    const char* what;
    std::vector<Byte> cells;
    std::string packed;
  } cases[] = {
      {"attribute runs, a single blank kept", Cells("A B", {0x1F, 0x1F, 0x4E}),
       Bytes({0x1F, 2, 0x4E, 1, 0, 0, 'A', ' ', 'B'})},
      {"blank run and trailing blanks", Cells("A     B   ", {0x07}), Bytes({0x07, 10, 0, 0, 'A', 0, 5, 'B'})},
      {"all blanks", Cells("    ", {0x30}), Bytes({0x30, 4, 0, 0})},
      {"two blanks become a run", Cells("a  b", {0}), Bytes({0, 4, 0, 0, 'a', 0, 2, 'b'})},
      {"every cell its own attribute", Cells("xyz", {1, 2, 3}), Bytes({1, 1, 2, 1, 3, 1, 0, 0, 'x', 'y', 'z'})},
      {"a zero character is stored as a blank", Cells(std::string_view("a\0b", 3), {7}),
       Bytes({7, 3, 0, 0, 'a', ' ', 'b'})},
      {"no cells", {}, Bytes({0, 0})},
  };
  for (auto& c : cases) {
    PackedLine p;
    PackCells(c.cells.data(), static_cast<int>(c.cells.size() / 2), p);
    EXPECT_EQ(p, c.packed) << c.what;
  }
}

TEST(PackCells, AnyRowRoundTrips) {
  std::mt19937 rng(7);
  // At 84 cells the worst case is 168 bytes of attribute runs, 2 of terminator and 84 characters,
  // 254 in all; 85 cells could exceed the limit of 255 checked below.
  for (int n = 1; n <= 84; ++n) {
    std::vector<Byte> cells(2 * n);
    for (int i = 0; i < n; ++i) {
      int r = rng() % 4;
      // Characters start at 1 because a zero is packed as a blank and would not come back
      // unchanged.
      cells[2 * i] = r == 0 ? ' ' : static_cast<Byte>(1 + rng() % 255);
      cells[2 * i + 1] = static_cast<Byte>(r == 1 ? rng() % 256 : 0x1F);
    }
    PackedLine p;
    PackCells(cells.data(), n, p);
    ASSERT_LE(p.size(), 255u);
    std::vector<Byte> back(2 * n, 0xEE);
    UnpackCells(p, back.data(), n);
    EXPECT_EQ(back, cells) << "n = " << n;
  }
}

TEST(UnpackCells, RunsShorterOrLongerThanTheRow) {
  std::vector<Byte> cells = Cells("abcd", {0x11, 0x22, 0x33, 0x44});
  // The run covers two cells, so the last two keep their old attributes, while their characters
  // still become blanks.
  UnpackCells(Bytes({0x70, 2, 0, 0, 'x'}), cells.data(), 4);
  EXPECT_EQ(cells, Cells("x   ", {0x70, 0x70, 0x33, 0x44}));
  // The run of 200 is cut at four cells, and the q after nine blanks falls outside the row.
  UnpackCells(Bytes({0x05, 200, 0, 0, 'p', 0, 9, 'q'}), cells.data(), 4);
  EXPECT_EQ(cells, Cells("p   ", {0x05}));
  UnpackCells(Bytes({0, 0}), cells.data(), 4);
  EXPECT_EQ(cells, Cells("    ", {0x05}));
}

TEST(UnpackCells, MalformedLinesStayInsideTheRow) {
  // No (0, 0) terminator, a trailing 0, odd lengths: nothing outside n cells.
  const std::string lines[] = {Bytes({0x1F, 3}), Bytes({0x1F, 1, 0, 0, 'a', 0}), Bytes({0x1F}), Bytes({0x1F, 1, 0}),
                               Bytes({1, 255, 1, 255, 0, 0, 0, 255, 'z'})};
  for (const auto& line : lines) {
    std::vector<Byte> row(2 * 5 + 2, 0xAB);
    UnpackCells(line, row.data(), 5);
    EXPECT_EQ(row[10], 0xAB);
    EXPECT_EQ(row[11], 0xAB);
  }
}

}  // namespace
