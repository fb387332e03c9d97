/*
 * Drives the panel editor with queued keys, then checks the screens it showed and the packed lines
 * it left. Edit queues the keys and runs EditPanel until F10 ends it. The script keeps one screen
 * per key, taken before that key acts, so shots[n] shows the result of the first n keys and
 * shots.back() that of the last key before F10. Text cells are columns 43 to 74 of rows 4 to 15,
 * which puts line index i on row 4 + i.
 */
#include "drillset/paneleditor.h"

#include <gtest/gtest.h>

#include <string>

#include "screenlib/areas.h"
#include "screenlib/colours.h"
#include "screenlib/keys.h"
#include "store/packedline.h"
#include "store/settings.h"
#include "tests/drillset/pictureeditortest.h"
#include "tests/support/testkit.h"

namespace {

// The high digit of an attribute is the background and the low one the foreground, so these two
// differ in background only, 1 and 5.
constexpr Byte background = 0x1E, newBackground = 0x5E;

class PanelEditorTest : public PictureEditorTest {
 protected:
  // EditPanel counts panels from 1, so index 2 goes with the 3 passed in Edit.
  PanelDef& panel = panels[2];

  void SetUp() override {
    PictureEditorTest::SetUp();
    panel.name.Set("Picture");
    panel.background = background;
  }

  void Lines(std::initializer_list<std::string> texts) {
    // Clearing first lets a test call this again to start over. The count is stored beside the
    // list and must be set with it.
    panel.lines.clear();
    for (const std::string& t : texts) panel.lines.push_back(PackedText(t, background, 32));
    panel.lineCount = static_cast<std::int16_t>(panel.lines.size());
  }
  std::string Line(size_t i) { return LineText(panel.lines.at(i), 32); }
  // Runs the editor over the keys, then F10.
  void Edit(std::initializer_list<KeyCode> keys) {
    for (KeyCode k : keys) script.Key(k);
    script.Key(KeyF10);
    EditPanel(3);
  }
  std::string TextRow(const ScreenCopy& shot, int row) { return ShotRow(shot, row, 43, 74); }
};

TEST_F(PanelEditorTest, ScreenPictureAfterTypingGlyphs) {
  Lines({"Hello", "  world"});
  Edit({KeyDown, KeyDown, 0x01, 0xC4, 0x99});
  EXPECT_EQ(Picture(script.shots.back(), PageEditorScreen), R"(
┌──────────────────────────────────────────────────────────────────────────────┐
│                                                                              │
│                                      ┌────────────────────────────────────┐  │
│                                      │  Hello                             │  │
│                                      │    world                           │  │
│                                      │  ☺─ש                               │  │
│                                      │                                    │  │
│                                      │                                    │  │
│                                      │                                    │  │
│                                      │                                    │  │
│                                      │                                    │  │
│                                      │                                    │  │
│                                      │                                    │  │
│                                      │                                    │  │
│                                      │                                    │  │
│                                      └────────────────────────────────────┘  │
│                                                                              │
│                                                                              │
└──────────────────────────────────────────────────────────────────────────────┘
Current color   Background color               Change color : Off   Insert : On
)");
  const ScreenCopy& shot = script.shots.back();
  // Columns 42 and 75 are the margins, 43 and 74 the first and last text cell. All four have the
  // panel's background, while column 41 lies outside it.
  for (int x : {42, 43, 74, 75}) EXPECT_EQ(ShotAttr(shot, x, 15), background) << x;
  EXPECT_EQ(ShotAttr(shot, 41, 15), 0x0F);
  EXPECT_EQ(ShotAttr(shot, 17, 20), background);
  // The editor gives the screen back as it found it.
  EXPECT_TRUE(ScreenIs(before));
  ASSERT_EQ(panel.lines.size(), 3u);
  // A packed line is pairs of colour and cell count, a 0 0 pair, then the characters without
  // trailing blanks. Here 0x1E covers 0x20 = 32 cells and three glyphs follow. The length 7 is
  // needed because a plain literal would end at its first zero byte.
  EXPECT_EQ(panel.lines[2], std::string("\x1E\x20\x00\x00\x01\xC4\x99", 7));
}

TEST_F(PanelEditorTest, TypingIsSavedAsPackedLinesWithBlankRowsDropped) {
  Lines({});
  Edit({KeyDown, KeyDown, 'A', ' ', 'B'});
  // The two untouched rows above the text are stored because they hold its place on the third row;
  // the blank rows below it are dropped.
  ASSERT_EQ(panel.lineCount, 3);
  ASSERT_EQ(panel.lines.size(), 3u);
  const std::string blank = std::string("\x1E\x20\x00\x00", 4);
  EXPECT_EQ(panel.lines[0], blank);
  EXPECT_EQ(panel.lines[1], blank);
  // The literal is split because A is a hex digit and would be read into the \x00 escape.
  EXPECT_EQ(panel.lines[2], std::string("\x1E\x20\x00\x00"
                                        "A B",
                                        7));
}

TEST_F(PanelEditorTest, AnAllBlankPanelKeepsItsFirstRow) {
  Lines({"", "", "x"});
  Edit({KeyDown, KeyDown, KeyDel});
  ASSERT_EQ(panel.lines.size(), 1u);
  EXPECT_EQ(panel.lineCount, 1);
  EXPECT_EQ(panel.lines[0], std::string("\x1E\x20\x00\x00", 4));
}

TEST_F(PanelEditorTest, BlanksPaintedInAnotherColourCountAsText) {
  Lines({"top"});
  colours[0].attr = 0x4F;  // the paint colour starts as colour 1
  Edit({KeyDown, KeyDown, KeyDown, KeyF6, KeyRight, KeyF6});
  ASSERT_EQ(panel.lines.size(), 4u);
  // Painting covers the cell where F6 turned it on and the one Right moved to: 2 cells of 0x4F,
  // then 30 of 0x1E, the second 0x1E being that count. No characters follow, so colour alone keeps
  // this row.
  EXPECT_EQ(panel.lines[3], std::string("\x4F\x02\x1E\x1E\x00\x00", 6));
}

TEST_F(PanelEditorTest, DeleteAndInsertLineOnTheLastRowOnlyBlankIt) {
  Lines({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"});
  Edit({KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyF7, KeyUp,
        KeyF8});
  // Eleven Downs lead from row 4 to row 15 and F7 is the twelfth key, so shot 12 is the first to
  // show its effect.
  const ScreenCopy& afterF7 = script.shots[12];
  EXPECT_EQ(TextRow(afterF7, 15), std::string(32, ' '));
  EXPECT_EQ(TextRow(afterF7, 14), "11" + std::string(30, ' '));
  // F8 on row 14 pushes the blank row 15 out and blanks row 14.
  ASSERT_EQ(panel.lines.size(), 12u);
  EXPECT_EQ(Line(10), "");
  EXPECT_EQ(Line(11), "11");
}

TEST_F(PanelEditorTest, DeleteLinePullsRowsUpAndInsertPushesTheLastRowOut) {
  Lines({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"});
  Edit({KeyDown, KeyF7});
  ASSERT_EQ(panel.lines.size(), 11u);
  EXPECT_EQ(Line(0), "1");
  EXPECT_EQ(Line(1), "3");
  EXPECT_EQ(Line(10), "12");
  Lines({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"});
  Edit({KeyF8});
  ASSERT_EQ(panel.lines.size(), 12u);
  EXPECT_EQ(Line(0), "");
  EXPECT_EQ(Line(1), "1");
  EXPECT_EQ(Line(11), "11");  // 12 is lost
}

TEST_F(PanelEditorTest, NewBackgroundRecoloursOnlyTheFreeRowsAndTheMargins) {
  std::string red = PackedText("red", 0x4F, 32);
  Lines({"one", "", "three"});
  panel.lines.Replace(0, red);
  // Background 1 -> 5 with the picker on the background row.
  Edit({KeyF4, KeyRight, KeyRight, KeyRight, KeyRight, KeyEnter, 'X'});
  EXPECT_EQ(panel.background, newBackground);
  const ScreenCopy& shown = script.shots.back();
  EXPECT_EQ(ShotAttr(shown, 43, 4), 0x4F);
  EXPECT_EQ(ShotAttr(shown, 43, 5), background);  // a stored blank line keeps its colour
  // The stored lines fill rows 4 to 6, so row 7 is free and takes the new background. Blank in
  // that colour it is still not stored, which leaves three lines.
  EXPECT_EQ(ShotAttr(shown, 43, 7), newBackground);
  EXPECT_EQ(ShotAttr(shown, 42, 4), newBackground);
  EXPECT_EQ(ShotAttr(shown, 75, 4), newBackground);
  EXPECT_EQ(ShotRow(shown, 20, 17, 32), "Background color");
  EXPECT_EQ(ShotAttr(shown, 17, 20), newBackground);
  // The cursor stayed on the first cell, where X went, with insert still on.
  ASSERT_EQ(panel.lines.size(), 3u);
  EXPECT_EQ(Line(0), "Xred");
}

TEST_F(PanelEditorTest, CursorAndModesStayAcrossLineAndBackgroundKeys) {
  Lines({"abc"});
  Edit({KeyRight, KeyIns, KeyF6, KeyF7, KeyF8, KeyF4, KeyEnter, 'z'});
  // Insert off, paint on, still at (44, 4); the cell painted before F8 went
  // down to row 5 with its row.
  const ScreenCopy& last = script.shots.back();
  EXPECT_EQ(ShotRow(last, 20, 63, 65), "On ");
  EXPECT_EQ(ShotRow(last, 20, 78, 80), "Off");
  ASSERT_EQ(panel.lines.size(), 2u);
  EXPECT_EQ(Line(0), " z");
  // Three runs fill the 32 cells: one cell of 0x1E, one painted in colour 1, 0x0F, and 30 more of
  // 0x1E.
  EXPECT_EQ(panel.lines[1], std::string("\x1E\x01\x0F\x01\x1E\x1E\x00\x00", 8));
}

// Lines past the 12 rows are neither shown nor lost: an edit of the rows
// keeps them after the rows, with the rows' blank bottom rows, so they keep
// their places.
TEST_F(PanelEditorTest, TwelveLinesShowAndFurtherLinesStayOutOfTheFrameAndInTheList) {
  panel.lines.clear();
  for (int i = 1; i <= 14; ++i) panel.lines.push_back(PackedText("row " + std::to_string(i), background, 32));
  const LineList stored = panel.lines;
  Edit({'X', KeyDown, KeyF7});
  EXPECT_EQ(TextRow(script.shots[0], 15).substr(0, 6), "row 12");
  EXPECT_EQ(ShotChar(script.shots[0], 43, 16), 0xC4);
  ASSERT_EQ(panel.lines.size(), 14u);
  EXPECT_EQ(panel.lineCount, 14);
  EXPECT_EQ(Line(0), "Xrow 1");
  EXPECT_EQ(Line(1), "row 3");
  EXPECT_EQ(Line(10), "row 12");
  EXPECT_EQ(Line(11), "");  // the row F7 blanked at the bottom stays a line
  EXPECT_EQ(panel.lines[12], stored[12]);
  EXPECT_EQ(panel.lines[13], stored[13]);
  Edit({});
  // The first Edit used shots 0 to 3, for X, Down, F7 and F10, so shot 4 is the opening screen of
  // the second.
  EXPECT_EQ(TextRow(script.shots[4], 15), std::string(32, ' '));  // line 12, not line 13
}

TEST_F(PanelEditorTest, MalformedLinesStayInsideTheirRowAndAreRepackedOnlyWhenEdited) {
  panel.lines.clear();
  panel.lines.push_back(std::string("\x4F\xFF\x00\x00", 4) + std::string(200, 'W'));  // runs and text past 32
  panel.lines.push_back(std::string("\x4F", 1));                                      // no terminator
  panel.lines.push_back("");
  panel.lineCount = 3;
  const LineList stored = panel.lines;
  Edit({});
  const ScreenCopy& shot = script.shots[0];
  EXPECT_EQ(TextRow(shot, 4), std::string(32, 'W'));
  EXPECT_EQ(ShotChar(shot, 75, 4), ' ');
  EXPECT_EQ(ShotAttr(shot, 75, 4), background);
  EXPECT_EQ(TextRow(shot, 5), std::string(32, ' '));
  // Without an edit the stored bytes stay as they were, even where packing the shown cells again
  // would give different ones.
  EXPECT_EQ(panel.lines, stored);
  EXPECT_EQ(panel.lineCount, 3);
  Edit({KeyDel});
  ASSERT_EQ(panel.lines.size(), 1u);
  EXPECT_EQ(panel.lineCount, 1);
  // Del pulls the row left and leaves a blank at its end: 32 shown characters become 31, and none
  // past the 32nd moves in.
  EXPECT_EQ(Line(0), std::string(31, 'W'));
}

TEST_F(PanelEditorTest, NumbersOutsideThePanelsDoNothing) {
  EditPanel(0);
  EditPanel(31);
  // A shot comes with each key wait, so an empty list means the editor never opened.
  EXPECT_TRUE(script.shots.empty());
}

}  // namespace
