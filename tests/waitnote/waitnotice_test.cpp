/*
 * Runs the wait screen on the test screen and compares the characters, attributes and cursor it
 * leaves, then draws the frame alone at a size too small for a border. RowText takes the row
 * first, CharAt and AttrAt the column first, and the ranges include both ends.
 */
#include <gtest/gtest.h>

#include "screenlib/colours.h"
#include "store/console.h"
#include "tests/support/screentest.h"
#include "waitnote/waitnotice.h"

namespace {

class WaitNoticeTest : public ScreenTest {};

TEST_F(WaitNoticeTest, LeavesTheRedFrameAndTheWhiteMessage) {
  RunWaitnote();
  // The corners stand in columns 28 and 52, which leaves 52 - 28 - 1 = 23 cells between them.
  const std::string h(23, '\xCD');
  EXPECT_EQ(RowText(8, 28, 52), "\xC9" + h + "\xBB");
  EXPECT_EQ(RowText(12, 28, 52), "\xC8" + h + "\xBC");
  for (int y = 9; y <= 11; ++y) {
    EXPECT_EQ(CharAt(28, y), 0xBA);
    EXPECT_EQ(CharAt(52, y), 0xBA);
  }
  EXPECT_EQ(RowText(9, 29, 51), std::string(23, ' '));
  EXPECT_EQ(RowText(10, 29, 51), "   One moment please   ");
  EXPECT_EQ(RowText(11, 29, 51), std::string(23, ' '));
  for (int x = 28; x <= 52; ++x) EXPECT_EQ(AttrAt(x, 8), 0x04);
  EXPECT_EQ(AttrAt(52, 10), 0x04);
  // Three blanks from column 29 put the 17 letters and spaces of the message in columns 32..48.
  for (int x = 32; x <= 48; ++x) EXPECT_EQ(AttrAt(x, 10), 0x0F);
  EXPECT_EQ(AttrAt(31, 10), 14);  // blank in the start-up attribute
  EXPECT_EQ(AttrAt(1, 1), 14);
  EXPECT_EQ(RowText(20), std::string(80, ' '));
  EXPECT_EQ(CursorX(), 32);
  EXPECT_EQ(CursorY(), 20);
}

TEST_F(WaitNoticeTest, FrameIsAtLeastThreeByThree) {
  DrawNoticeFrame(2, 2, 1, 2);
  EXPECT_EQ(RowText(2, 2, 4), "\xC9\xCD\xBB");
  EXPECT_EQ(RowText(3, 2, 4), "\xBA \xBA");
  EXPECT_EQ(RowText(4, 2, 4), "\xC8\xCD\xBC");
  EXPECT_EQ(currentColour, 1);
}

}  // namespace
