#include "screenlib/titlescreen.h"

#include <gtest/gtest.h>

#include <string>

#include "screenlib/colours.h"
#include "screenlib/keys.h"
#include "screenlib/menu.h"
#include "screenlib/settings.h"
#include "tests/support/screentest.h"

namespace {

class TitleScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    colours[0].attr = 0x1E;  // yellow on blue
    colours[1].attr = 0x4F;  // frame: white on red, another background
  }
  std::string Row(int y, int x1, int x2) { return ShotRow(script.shots[0], y, x1, x2); }
  Byte Attr(int x, int y) { return ShotAttr(script.shots[0], x, y); }
};

TEST_F(TitleScreenTest, OurTextsHaveTheirLengths) {
  EXPECT_EQ(titleNoticeLine.size(), 49u);
  EXPECT_LE(titleSponsorLine.size(), 17u);
  EXPECT_FALSE(titleSponsorLine.empty());
}

TEST_F(TitleScreenTest, FrameTextsAndBoxStandOnColourOnesBackground) {
  script.Char('q');
  ShowTitleScreen();
  ASSERT_EQ(script.shots.size(), 1u);
  EXPECT_EQ(Row(1, 1, 2), "\xC9\xCD");
  EXPECT_EQ(Row(23, 1, 2), "\xC8\xCD");
  EXPECT_EQ(Row(23, 80, 80), "\xBC");
  EXPECT_EQ(Attr(1, 1), 0x4F);
  EXPECT_EQ(Row(24, 1, 80), std::string(80, ' '));
  EXPECT_EQ(Row(25, 1, 80), std::string(80, ' '));

  struct Line {
    int x, y;
    std::string text;
    Byte attr;
  } lines[] = {
      {20, 5, "           University of Corvantha            ", 0x14},
      {20, 6, "            Kodel Vocabulary Drill            ", 0x14},
      {20, 7, std::string(titleNoticeLine), 0x14},
      {20, 10, "   Project Director   : Prof. Ilan Brevoth        ", 0x1F},
      {20, 11, "   Author & Developer : Dr. Dovrat Halbersten     ", 0x1F},
      {20, 12, "   Programmer         : Gideon Prauss             ", 0x1F},
      {31, 16, "\xDA" + std::string(18, '\xC4') + "\xBF", 0x11},
      {31, 17, "\xB3 Project Tellmar ", 0x11},
      {31, 19, "\xC0" + std::string(18, '\xC4') + "\xD9", 0x11},
      {32, 18, std::string(titleSponsorLine), 0x11},
      {27, 21, " Press any key to continue", 0x1F},
  };
  for (const Line& l : lines) {
    int end = l.x + static_cast<int>(l.text.size()) - 1;
    EXPECT_EQ(Row(l.y, l.x, end), l.text) << l.y;
    EXPECT_EQ(Attr(l.x, l.y), l.attr) << l.y;
    EXPECT_EQ(Attr(end, l.y), l.attr) << l.y;
  }
  EXPECT_EQ(Row(17, 50, 50), "\xB3");
  EXPECT_EQ(Row(18, 31, 31), "\xB3");
  EXPECT_EQ(Row(18, 50, 50), "\xB3");
}

TEST_F(TitleScreenTest, AnyKeyEndsItWithoutHelpAndLeavesABlankScreen) {
  helpPages[0].lineCount = 1;
  helpPages[0].lines = {std::string("\x07\x4C\0\0help", 8)};
  currentHelpPage = 1;
  script.Scan(0x1E).Key(KeyF1);  // Alt+A bells and is waited past; F1 ends it
  MoveCursor(30, 9);
  ShowTitleScreen();
  EXPECT_EQ(script.shots.size(), 2u);  // no help page was shown
  EXPECT_EQ(script.bells, 1);
  for (int y = 1; y <= 25; ++y) {
    EXPECT_EQ(RowText(y), std::string(80, ' ')) << y;
    for (int x = 1; x <= 80; ++x) ASSERT_EQ(AttrAt(x, y), 0x1E) << x << "," << y;
  }
  EXPECT_EQ(currentColour, 1);
  EXPECT_EQ(CursorX(), 1);
  EXPECT_EQ(CursorY(), 1);
}

}  // namespace
