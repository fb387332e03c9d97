/*
 * Packed lines are drawn into an area of the screen and read back from it. The tests fill the
 * screen with a marker first where they must show which cells stay untouched, then compare the
 * count returned by the draw, the cells themselves and the rows packed again.
 */
#include "screenlib/packedarea.h"

#include <gtest/gtest.h>

#include <vector>

#include "screenlib/areas.h"
#include "tests/support/screentest.h"

namespace {

class PackedAreaTest : public ScreenTest {};

// Every cell of the screen marked, so a cell written outside the area shows.
void MarkScreen() {
  for (int i = 0; i < ScreenBytes; i += 2) {
    ScreenCells[i] = '#';
    ScreenCells[i + 1] = 0x77;
  }
}

TEST_F(PackedAreaTest, LinesDrawnIntoAnAreaReadBackTheSame) {
  // The area covers columns 43 to 74 and rows 4 to 6, so columns 42 and 75 and row 7 are its
  // nearest neighbours.
  const Area area{43, 4, 32, 3};
  const std::vector<PackedLine> lines = {PackedText("first row", 0x1E, 32), PackedText("", 0x20, 32),
                                         PackedText("   third", 0x4F, 32)};
  MarkScreen();
  EXPECT_EQ(DrawPackedLines(lines, area), 3);
  EXPECT_EQ(RowText(4, 43, 74), "first row" + std::string(23, ' '));
  // An empty line still paints its full width in its own attribute.
  EXPECT_EQ(AttrAt(43, 5), 0x20);
  EXPECT_EQ(RowText(6, 43, 50), "   third");
  // Nothing beside or below the area is touched.
  EXPECT_EQ(CharAt(42, 4), '#');
  EXPECT_EQ(CharAt(75, 6), '#');
  EXPECT_EQ(CharAt(43, 7), '#');
  EXPECT_EQ(PackAreaRows(area, 3), lines);
}

TEST_F(PackedAreaTest, LinesPastTheAreaAreLeftOut) {
  const Area area{3, 3, 76, 2};
  const std::vector<PackedLine> lines(5, PackedText("x", 0x07, 76));
  MarkScreen();
  EXPECT_EQ(DrawPackedLines(lines, area), 2);
  EXPECT_EQ(CharAt(3, 4), 'x');
  EXPECT_EQ(CharAt(3, 5), '#');
  EXPECT_EQ(PackAreaRows(area, 5).size(), 2u);
  EXPECT_TRUE(PackAreaRows(area, -1).empty());
}

TEST_F(PackedAreaTest, AnAreaReachingPastTheScreenIsCutToIt) {
  const Area area{70, 24, 20, 5};
  const std::vector<PackedLine> lines(5, PackedText(std::string(20, 'z'), 0x07, 20));
  // Only rows 24 and 25 exist, and columns 70 to 80 leave 11 of the 20 cells.
  EXPECT_EQ(DrawPackedLines(lines, area), 2);
  EXPECT_EQ(RowText(25, 70, 80), std::string(11, 'z'));
  EXPECT_EQ(PackAreaRows(area, 5).size(), 2u);
}

}  // namespace
