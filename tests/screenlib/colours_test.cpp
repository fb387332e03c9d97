/*
 * Checks the text helpers and the drawing routines that work through the numbered colour table.
 * The helper tests compare plain strings and need no screen. The fixture tests fill the colour
 * entries they use, draw, and read characters and attributes back from the cells. Many of them
 * first lay down a filler, so that a cell written outside the intended area shows up. TextAttr,
 * currentColour and the cursor are shared state, and what a routine leaves in them is checked too.
 */
#include <gtest/gtest.h>

#include "screenlib/colours.h"
#include "store/settings.h"
#include "tests/support/screentest.h"

namespace {

class ColoursTest : public ScreenTest {};

TEST(TextHelpers, RepeatCharIsBoundedTo0To200) {
  EXPECT_EQ(RepeatChar('x', -3), "");
  EXPECT_EQ(RepeatChar('x', 250).size(), 200u);
  EXPECT_EQ(RepeatChar(0xCD, 2), "\xCD\xCD");
}

TEST(TextHelpers, UpperCaseOnlyLatinLettersAndAtMost80) {
  // The byte 0x80 and the digit pass through unchanged.
  EXPECT_EQ(UpperCase("ab\x80z1"), "AB\x80Z1");
  EXPECT_EQ(UpperCase(std::string(90, 'q')).size(), 80u);
}

TEST(TextHelpers, TrimBlanksOnlyOuterBlanks) {
  // The tab in the last case stays: blanks alone are trimmed.
  struct Case {
    std::string in, out;
  } cases[] = {{"  a b  ", "a b"}, {"    ", ""}, {"", ""}, {"\ta ", "\ta"}};
  for (auto& c : cases) {
    std::string s = c.in;
    TrimBlanks(s);
    EXPECT_EQ(s, c.out) << '"' << c.in << '"';
  }
}

TEST(TextHelpers, NumberText) {
  // The second argument is a least width, filled with blanks on the left, and the third the number
  // of decimals.
  EXPECT_EQ(NumberText(5, 2, 0), " 5");
  EXPECT_EQ(NumberText(12, 2, 0), "12");
  EXPECT_EQ(NumberText(123, 2, 0), "123");  // never cut
  EXPECT_EQ(NumberText(-7, 0, 0), "-7");
  EXPECT_EQ(NumberText(2.25, 6, 1), "   2.3");  // halves away from zero
  // Exact ties are the point here: rounding halves to even would give 2 and -2.
  EXPECT_EQ(NumberText(2.5, 0, 0), "3");
  EXPECT_EQ(NumberText(-2.5, 0, 0), "-3");
  // A value that rounds to zero loses its minus sign.
  EXPECT_EQ(NumberText(-0.4, 0, 0), "0");
  EXPECT_EQ(NumberText(2.75, 0, 1), "2.8");
}

TEST_F(ColoursTest, SetColourTakesTheTableAttributeAndSetAttrLeavesTheNumber) {
  // The comma makes SetColour run before TextAttr is read.
  EXPECT_EQ((SetColour(3), TextAttr), 0);  // an empty table gives black on black
  // Colour numbers start at 1, so colour 3 is element 2.
  colours[2].attr = 0x1F;
  SetColour(3);
  EXPECT_EQ(TextAttr, 0x1F);
  SetAttr(0x70);
  // SetAttr changed the attribute alone; the number of the last SetColour remains.
  EXPECT_EQ(currentColour, 3);
  SetColour(31);  // outside the table
  EXPECT_EQ(TextAttr, 0);
}

TEST_F(ColoursTest, ClearAreaBlanksExactlyItsCellsAndResetsTheWindow) {
  TextAttr = 0x07;
  for (int y = 1; y <= 25; ++y) {
    // The last row gets one character less, so the text does not run past the bottom right corner.
    MoveCursor(1, y);
    PutText(std::string(y == 25 ? 79 : 80, '#'));
  }
  MoveCursor(7, 7);
  // A width of 0 does nothing at all: the cursor stays in column 7, whereas a real clearing sends
  // it to 1, 1.
  ClearArea(10, 5, 0, 4);
  EXPECT_EQ(CursorX(), 7);
  TextAttr = 0x30;
  // Three columns and two rows from 10, 5 are cells 10 to 12 of rows 5 and 6.
  ClearArea(10, 5, 3, 2);
  EXPECT_EQ(RowText(5, 9, 13), "#   #");
  EXPECT_EQ(RowText(6, 9, 13), "#   #");
  EXPECT_EQ(RowText(7, 9, 13), "#####");
  EXPECT_EQ(AttrAt(12, 6), 0x30);
  EXPECT_EQ(CursorX(), 1);
  EXPECT_EQ(CursorY(), 1);
  MoveCursor(80, 25);  // the window is the whole screen again
  EXPECT_EQ(CursorX(), 80);
  ClearArea(79, 25, 5, 3);  // cut to the screen, never the whole screen
  EXPECT_EQ(RowText(25, 77, 80), "##  ");
  EXPECT_EQ(RowText(24, 79, 80), "##");
}

TEST_F(ColoursTest, PromptLineIsCentredOnRow19InColour4) {
  colours[3].attr = 0x4E;
  MoveCursor(1, 19);
  PutText(std::string(80, '#'));
  ShowPromptLine("0123456789");
  EXPECT_EQ(RowText(19, 1, 1), "#");
  EXPECT_EQ(RowText(19, 80, 80), "#");
  // Ten characters centred in 80 start at column 35; a blank on either side makes it 34 to 45. The
  // blanking covers columns 2 to 79, so the filler at both edges remains.
  EXPECT_EQ(RowText(19, 34, 45), " 0123456789 ");
  EXPECT_EQ(AttrAt(2, 19), 0x4E);
  EXPECT_EQ(TextAttr, 0x4E);
  EXPECT_EQ(currentColour, 4);
}

TEST_F(ColoursTest, FramesInColour2LeaveTheInsideAndEndInColour1) {
  colours[0].attr = 0x0F;
  colours[1].attr = 0x04;
  MoveCursor(6, 6);
  PutText("i");
  DoubleBox(5, 5, 1, 1);  // raised to 3 x 3
  EXPECT_EQ(RowText(5, 5, 7), "\xC9\xCD\xBB");
  EXPECT_EQ(RowText(6, 5, 7), "\xBAi\xBA");
  EXPECT_EQ(RowText(7, 5, 7), "\xC8\xCD\xBC");
  EXPECT_EQ(AttrAt(5, 5), 0x04);
  // The inside keeps its character and its old attribute, which is neither of the two colours set
  // above.
  EXPECT_EQ(AttrAt(6, 6), 14);
  EXPECT_EQ(currentColour, 1);
  EXPECT_EQ(TextAttr, 0x0F);
  SingleBox(1, 1, 80, 4);
  EXPECT_EQ(RowText(1, 1, 2), "\xDA\xC4");
  EXPECT_EQ(RowText(1, 79, 80), "\xC4\xBF");
  EXPECT_EQ(RowText(3, 80, 80), "\xB3");
  EXPECT_EQ(RowText(4, 79, 80), "\xC4\xD9");
}

TEST_F(ColoursTest, GlyphsGoStraightIntoTheCellsAndStopAtTheRightEdge) {
  TextAttr = 0x1E;
  MoveCursor(76, 4);
  // The literal is split because a and b are hex digits and would otherwise be read as part of the
  // last escape. Six glyphs from column 76 have room for five, so the b is dropped.
  PutGlyphs(
      std::string("\x07\x08\x0A\x0D"
                  "ab",
                  6));
  EXPECT_EQ(RowText(4, 76, 80), std::string("\x07\x08\x0A\x0D"
                                            "a",
                                            5));
  EXPECT_EQ(AttrAt(76, 4), 0x1E);
  EXPECT_EQ(CharAt(1, 5), ' ');  // nothing wrapped onto the next row
  EXPECT_EQ(script.bells, 0);
  PutGlyphAt(3, 2, 13);
  EXPECT_EQ(CharAt(3, 2), 13);
  // The cursor ends one cell right of the glyph, even for code 13, which is not acted on as a
  // carriage return.
  EXPECT_EQ(CursorX(), 4);
  EXPECT_EQ(CursorY(), 2);
}

}  // namespace
