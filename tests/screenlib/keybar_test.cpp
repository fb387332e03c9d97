/*
 * Draws the key bar in its wide and narrow forms with DrawKeyBar, writes labels with SetKeyLabel
 * and reads the rows back from the screen. The bar takes rows 21 to 25: key names in row 22,
 * labels in rows 23 and 24. wideKeyBar must be set before the bar is drawn, and the labels go into
 * the boxes of that form. Key 11 is Esc in both forms.
 */
#include <gtest/gtest.h>

#include <string>

#include "screenlib/colours.h"
#include "screenlib/menu.h"
#include "store/settings.h"
#include "tests/support/screentest.h"

namespace {

class KeyBarTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    for (int i = 0; i < ColourCount; ++i) colours[i].attr = static_cast<Byte>(0x10 + i);
    MoveCursor(1, 1);
    // A marker in row 1: if drawing the bottom border scrolled the screen, this text would move
    // away.
    PutText("top row stays");
  }
  // Builds the expected text of a row: first, then piece repeated times over, then rest.
  static std::string Line(const std::string& first, const std::string& piece, int times, const std::string& rest) {
    std::string s = first;
    for (int i = 0; i < times; ++i) s += piece;
    return s + rest;
  }
};

TEST_F(KeyBarTest, WideBarFrameAndKeyNames) {
  wideKeyBar = true;
  DrawKeyBar();
  const std::string h6(6, '\xC4');
  // Ten joined boxes and a separate one for Esc, each 6 columns inside: 1 + 9 * 7 + 7 + 8
  // characters make 79, and a blank fills column 80.
  EXPECT_EQ(RowText(21), Line("\xDA", h6 + "\xC2", 9, h6 + "\xBF\xDA" + h6 + "\xBF "));
  for (int y = 22; y <= 24; ++y) {
    std::string row = RowText(y);
    if (y == 22) {
      // Key names stand in the boxes of row 22.
      EXPECT_EQ(row.substr(1, 6), "  F 1 ");
      // Positions in the string count from 0, so 8 is column 9, where the F2 box begins inside.
      EXPECT_EQ(row.substr(8, 6), "  F 2 ");
      EXPECT_EQ(row.substr(64, 6), "  F10 ");
      EXPECT_EQ(row.substr(72, 6), " ESC  ");
      EXPECT_EQ(AttrAt(2, 22), colours[11].attr);
      continue;
    }
    EXPECT_EQ(row, Line("\xB3", "      \xB3", 10, "\xB3      \xB3 ")) << y;
  }
  EXPECT_EQ(RowText(25, 1, 79), Line("\xC0", h6 + "\xC1", 9, h6 + "\xD9\xC0" + h6 + "\xD9"));
  EXPECT_EQ(RowText(1, 1, 13), "top row stays");  // no scroll
  EXPECT_EQ(AttrAt(1, 21), colours[10].attr);
  EXPECT_EQ(AttrAt(2, 23), colours[12].attr);
  EXPECT_EQ(currentColour, 1);
}

// Box k of the function keys begins inside at column 7 * k - 5, so F2 is at 9 and F10 at 65; Esc
// is at 73. When the spare blanks are odd in number, the extra one goes to the right: "abc"
// becomes " abc  ". Leading blanks count as text when a label is cut, so " Keybrd" loses its d.
TEST_F(KeyBarTest, WideLabelsAreCutToSixAndCentred) {
  wideKeyBar = true;
  DrawKeyBar();
  struct Case {
    int k;
    const char* upper;
    const char* lower;
    int column;
    const char* row23;
    const char* row24;
  } cases[] = {
      {11, " Quit ", "", 73, " Quit ", "      "},
      {2, " Help", "Keybrd", 9, " Help ", "Keybrd"},
      {1, "Help", "", 2, " Help ", "      "},
      {10, "ab", "abc", 65, "  ab  ", " abc  "},
      {3, "Changes", " Keybrd", 16, "Change", " Keybr"},
  };
  for (const Case& c : cases) {
    SetKeyLabel(c.k, c.upper, c.lower);
    EXPECT_EQ(RowText(23, c.column, c.column + 5), c.row23) << c.k;
    EXPECT_EQ(RowText(24, c.column, c.column + 5), c.row24) << c.k;
    EXPECT_EQ(AttrAt(c.column, 23), colours[12].attr) << c.k;
    EXPECT_EQ(CharAt(c.column - 1, 23), 0xB3) << c.k;  // the box walls stay
    EXPECT_EQ(CharAt(c.column + 6, 23), 0xB3) << c.k;
  }
  // Empty texts wipe the label that was there.
  SetKeyLabel(11, "", "");
  EXPECT_EQ(RowText(23, 73, 78), "      ");
  // Keys outside the bar change nothing.
  ScreenCopy before;
  SaveScreen(before);
  SetKeyLabel(0, "xx", "yy");
  SetKeyLabel(12, "xx", "yy");
  ScreenCopy after;
  SaveScreen(after);
  EXPECT_EQ(after, before);
}

// Four boxes of 10 columns begin inside at columns 19, 30, 41 and 52. The six-character texts of
// the wide bar are centred as they are, so "  F 1 " gets two blanks on either side.
TEST_F(KeyBarTest, NarrowBarHasFourBoxesWithEscInTheLast) {
  DrawKeyBar();
  const std::string h10(10, '\xC4'), blank10(10, ' ');
  EXPECT_EQ(RowText(21, 18, 62), Line("\xDA", h10 + "\xC2", 3, h10 + "\xBF"));
  EXPECT_EQ(RowText(23, 18, 62), Line("\xB3", blank10 + "\xB3", 4, ""));
  EXPECT_EQ(RowText(25, 18, 62), Line("\xC0", h10 + "\xC1", 3, h10 + "\xD9"));
  EXPECT_EQ(RowText(22, 19, 28), "    F 1   ");
  EXPECT_EQ(RowText(22, 41, 50), "    F 3   ");
  EXPECT_EQ(RowText(22, 52, 61), "   ESC    ");
  EXPECT_EQ(RowText(21, 1, 17), std::string(17, ' '));

  SetKeyLabel(11, " Quit ", "Back");
  EXPECT_EQ(RowText(23, 52, 61), "   Quit   ");
  EXPECT_EQ(RowText(24, 52, 61), "   Back   ");
  SetKeyLabel(2, "Help", "");
  EXPECT_EQ(RowText(23, 30, 39), "   Help   ");
  ScreenCopy before;
  SaveScreen(before);
  // The fourth box belongs to Esc, so F4 to F10 have no box here, and 0 and 12 are no keys of the
  // bar.
  for (int k : {4, 5, 10, 0, 12}) SetKeyLabel(k, "xx", "yy");
  ScreenCopy after;
  SaveScreen(after);
  EXPECT_EQ(after, before);
}

}  // namespace
