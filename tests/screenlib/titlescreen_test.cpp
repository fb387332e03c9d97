/*
 * ShowTitleScreen draws the title, waits for a key and leaves a blank screen behind. Keys are
 * therefore queued in the script before the call, and the title is judged from the shots the
 * script takes while keys are being read, not from the screen afterwards. The live screen, cursor
 * and current colour are checked only for the state left at the end.
 */
#include "screenlib/titlescreen.h"
#include "screenlib/helppage.h"

#include <gtest/gtest.h>

#include <string>

#include "screenlib/areas.h"
#include "screenlib/colours.h"
#include "screenlib/keys.h"
#include "screenlib/menu.h"
#include "store/settings.h"
#include "tests/support/screentest.h"
#include "tests/support/testkit.h"

namespace {

class TitleScreenTest : public ScreenTest {
 protected:
  // The high four bits of an attribute are the background and the low four the foreground.
  // Backgrounds 1 and 4 differ so that a text standing on the wrong one shows: red on colour 1's
  // background is 0x14, on the frame's it would be 0x44.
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
  // The box in the picture below has 18 cells between its sides, and its texts colour the first 17
  // of them, columns 32 to 48.
  EXPECT_LE(titleSponsorLine.size(), 17u);
  EXPECT_FALSE(titleSponsorLine.empty());
}

TEST_F(TitleScreenTest, FrameTextsAndBoxStandOnColourOnesBackground) {
  // Without a queued key the title screen would have nothing to end its wait.
  script.Char('q');
  ShowTitleScreen();
  // This has to stop the test on failure, because the lines below index the first shot.
  ASSERT_EQ(script.shots.size(), 1u);
  // The raw string begins with a line break, as Picture's result does. The frame ends at row 23,
  // so rows 24 and 25 appear as two empty lines once their trailing blanks are dropped.
  EXPECT_EQ(Picture(script.shots[0], WholeScreen), R"(
╔══════════════════════════════════════════════════════════════════════════════╗
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                             University of Corvantha                          ║
║                              Kodel Vocabulary Drill                          ║
║                     Settings editor for the vocabulary drill                 ║
║                                                                              ║
║                                                                              ║
║                     Project Director   : Prof. Ilan Brevoth                  ║
║                     Author & Developer : Dr. Dovrat Halbersten               ║
║                     Programmer         : Gideon Prauss                       ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                             ┌──────────────────┐                             ║
║                             │ Project Tellmar  │                             ║
║                             │ Settings Editor  │                             ║
║                             └──────────────────┘                             ║
║                                                                              ║
║                          Press any key to continue                           ║
║                                                                              ║
╚══════════════════════════════════════════════════════════════════════════════╝


)");
  // The frame in colour 2; the texts keep colour 1's blue background, the
  // names and the key prompt white (w), the headings red (r), the box blue
  // (b); the rest as the first clearing left it (.).
  EXPECT_EQ(
      AttrPicture(script.shots[0], {1, 1, 80, 23}, {{0x4F, 'F'}, {0x14, 'r'}, {0x1F, 'w'}, {0x11, 'b'}, {0x0E, '.'}}),
      R"(
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
F..............................................................................F
F..............................................................................F
F..............................................................................F
F..................rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr..............F
F..................rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr..............F
F..................rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr...........F
F..............................................................................F
F..............................................................................F
F..................wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww..........F
F..................wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww..........F
F..................wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww..........F
F..............................................................................F
F..............................................................................F
F..............................................................................F
F.............................bbbbbbbbbbbbbbbbbbbb.............................F
F.............................bbbbbbbbbbbbbbbbbb.b.............................F
F.............................bbbbbbbbbbbbbbbbbb.b.............................F
F.............................bbbbbbbbbbbbbbbbbbbb.............................F
F..............................................................................F
F.........................wwwwwwwwwwwwwwwwwwwwwwwwww...........................F
F..............................................................................F
FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF
)");
}

TEST_F(TitleScreenTest, AnyKeyEndsItWithoutHelpAndLeavesABlankScreen) {
  helpPages[0].lineCount = 1;
  // A help page is in place, so F1 would have something to show if the title screen passed it on.
  // The length of 8 is given because the text holds zero bytes, which would otherwise cut it short
  // after two.
  helpPages[0].lines = {std::string("\x07\x4C\0\0help", 8)};
  currentHelpPage = 1;
  script.Scan(0x1E).Key(KeyF1);  // Alt+A bells and is waited past; F1 ends it
  // The cursor starts away from the corner, so that finding it at 1,1 at the end proves it was
  // moved there.
  MoveCursor(30, 9);
  ShowTitleScreen();
  EXPECT_EQ(script.shots.size(), 2u);  // no help page was shown
  EXPECT_EQ(script.bells, 1);
  for (int y = 1; y <= 25; ++y) {
    EXPECT_EQ(RowText(y), std::string(80, ' ')) << y;
    // The blank screen carries the whole of colour 1, blue background included, unlike the 0x0E
    // around the title's texts. Rows 24 and 25, which lie below the frame, are covered too. The
    // assertion ends the test at the first wrong cell, where an expectation could report up to
    // 2000 of them.
    for (int x = 1; x <= 80; ++x) ASSERT_EQ(AttrAt(x, y), 0x1E) << x << "," << y;
  }
  EXPECT_EQ(currentColour, 1);
  EXPECT_EQ(CursorX(), 1);
  EXPECT_EQ(CursorY(), 1);
}

}  // namespace
