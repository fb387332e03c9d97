/*
 * Runs EditHelpPage over a queue of scripted keys and checks what it shows and what it stores. A
 * test fills the page with Lines, calls Edit, which queues the keys and then the leaving key, and
 * afterwards reads script.shots, script.bells and help.lines. A screen copy is taken as each key
 * is read, so shots[n] is the screen after n keys and the last one is the state just before
 * leaving. A page shows 18 rows, so help.lines[18] is the first row of page 2.
 */
#include "drillset/helpeditor.h"

#include <gtest/gtest.h>

#include <string>

#include "screenlib/areas.h"
#include "screenlib/colours.h"
#include "screenlib/helppage.h"
#include "screenlib/keys.h"
#include "screenlib/menu.h"
#include "store/packedline.h"
#include "store/settings.h"
#include "tests/drillset/pictureeditortest.h"
#include "tests/support/testkit.h"

namespace {

// The high four bits are the background and the low four the text colour, so the two differ only
// in background, 1 and 5.
constexpr Byte background = 0x1E, newBackground = 0x5E;

class HelpEditorTest : public PictureEditorTest {
 protected:
  HelpPageDef& help = helpPages[4];

  void SetUp() override {
    PictureEditorTest::SetUp();
    help.name.Set("Using the list");
    help.background = background;
  }

  // Lines "line 1" .. "line count".
  void Lines(int count) {
    help.lines.clear();
    for (int i = 1; i <= count; ++i) help.lines.push_back(PackedText("line " + std::to_string(i), background, 76));
    help.lineCount = static_cast<std::int16_t>(count);
  }
  // i counts from 0, one less than the number in the text. at() throws when the editor stored
  // fewer lines, so the test fails without reading past the end.
  std::string Line(size_t i) { return LineText(help.lines.at(i), 76); }
  // The text has to be set before the call, since the editor runs to its end in here, on page
  // number 5, which is helpPages[4].
  void Edit(std::initializer_list<KeyCode> keys, KeyCode leave = KeyEsc) {
    for (KeyCode k : keys) script.Key(k);
    script.Key(leave);
    EditHelpPage(5);
  }
  // Columns 3 to 78 are the 76 text columns. On a blank row find_last_not_of gives npos, and npos
  // + 1 is 0, so the result is empty.
  static std::string Row(const ScreenCopy& shot, int row) {
    std::string s = ShotRow(shot, row, 3, 78);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  // The number has two columns; stoi skips the blank before a single digit, so " 2" gives 2.
  static int Page(const ScreenCopy& shot) { return std::stoi(ShotRow(shot, 20, 42, 43)); }
};

TEST_F(HelpEditorTest, ScreenPicturesOfTheFirstPageAndOfTheSecondAfterTyping) {
  Lines(20);
  Edit({KeyPgDn, 0x01, 'o', 'k'});
  EXPECT_EQ(Picture(script.shots[0], {1, 1, 80, 2}), R"(
│ line 1                                                                       │
│ line 2                                                                       │
)");
  EXPECT_EQ(Picture(script.shots.back(), PageEditorScreen), R"(
│ ☺okline 19                                                                   │
│ line 20                                                                      │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
└──────────────────────────────────────────────────────────────────────────────┘
Current color   Background color   Page : 2    Change color : Off   Insert : On
)");
  const ScreenCopy& shot = script.shots[0];
  EXPECT_EQ(ShotAttr(shot, 1, 1), 0x0F);  // the open top in colour 1
  EXPECT_EQ(ShotAttr(shot, 1, 2), 0x04);  // the frame in colour 2
  for (int x : {2, 3, 78, 79}) EXPECT_EQ(ShotAttr(shot, x, 18), background) << x;
  EXPECT_TRUE(ScreenIs(before));
  ASSERT_EQ(help.lines.size(), 20u);
  EXPECT_EQ(help.lineCount, 20);
  // Four bytes of colour, with 0x4C for the width 76, and 10 characters make 14. The length is
  // passed because the zero bytes would otherwise end the string early.
  EXPECT_EQ(help.lines[18], std::string("\x1E\x4C\x00\x00\x01okline 19", 14));
}

TEST_F(HelpEditorTest, AnEmptyTextIsOneBlankPageThatDoesNotTurn) {
  Lines(0);
  Edit({KeyPgUp, KeyPgDn});
  EXPECT_EQ(script.bells, 2);
  for (const ScreenCopy& shot : script.shots) EXPECT_EQ(Page(shot), 1);
  EXPECT_TRUE(help.lines.empty());
  EXPECT_EQ(help.lineCount, 0);
}

TEST_F(HelpEditorTest, TypingOnAnEmptyTextAndTurningMakesPageTwo) {
  Lines(0);
  Edit({'a', KeyPgDn, 'b'});
  EXPECT_EQ(Page(script.shots[2]), 2);
  EXPECT_EQ(Row(script.shots[2], 1), "");
  // The 17 blank rows of page 1 are stored too, so that the b keeps its place on page 2: 18 + 1 =
  // 19.
  ASSERT_EQ(help.lines.size(), 19u);
  EXPECT_EQ(help.lineCount, 19);
  EXPECT_EQ(Line(0), "a");
  EXPECT_EQ(Line(17), "");
  EXPECT_EQ(Line(18), " b");  // the cursor stayed where it was on page 1
  // The saved bytes: a blank row of 76 in the background, then the text.
  EXPECT_EQ(help.lines[17], std::string("\x1E\x4C\x00\x00", 4));
  EXPECT_EQ(help.lines[18], std::string("\x1E\x4C\x00\x00"
                                        " b",
                                        6));
}

TEST_F(HelpEditorTest, PageDownFromABlankPageTurnsOnlyWithTextAfterIt) {
  Lines(0);
  Edit({KeyPgDn});
  EXPECT_EQ(script.bells, 1);
  Lines(40);
  for (int i = 0; i < 18; ++i) help.lines.Replace(18 + i, PackedText("", background, 76));
  // Shots pile up over both calls of Edit, so those of the second are counted from here.
  const size_t first = script.shots.size();
  Edit({KeyPgDn, KeyPgDn, KeyPgDn, KeyPgDn});
  // The blank page 2 turns on to page 3, which has text, and that to a new
  // blank page 4, which is last and blank.
  EXPECT_EQ(Page(script.shots[first + 1]), 2);
  EXPECT_EQ(Row(script.shots[first + 2], 1), "line 37");
  EXPECT_EQ(Row(script.shots[first + 2], 4), "line 40");
  EXPECT_EQ(Page(script.shots[first + 3]), 4);
  EXPECT_EQ(Page(script.shots[first + 4]), 4);
  // One bell from each call: on the lone blank page 1, and on the new blank page 4.
  EXPECT_EQ(script.bells, 2);
  EXPECT_EQ(help.lines.size(), 40u);
}

TEST_F(HelpEditorTest, TwentyLinesOverTwoPages) {
  Lines(20);
  Edit({KeyPgDn, KeyPgUp});
  EXPECT_EQ(Row(script.shots[0], 1), "line 1");
  EXPECT_EQ(Row(script.shots[0], 18), "line 18");
  EXPECT_EQ(Row(script.shots[1], 1), "line 19");
  EXPECT_EQ(Row(script.shots[1], 2), "line 20");
  EXPECT_EQ(Row(script.shots[1], 3), "");
  EXPECT_EQ(Page(script.shots[1]), 2);
  EXPECT_EQ(script.shots[2], script.shots[0]);
  EXPECT_EQ(help.lines.size(), 20u);
}

TEST_F(HelpEditorTest, VisitingPageThreeAndLeavingKeepsTheText) {
  Lines(20);
  Edit({KeyPgDn, KeyPgDn, KeyPgUp, KeyPgUp});
  EXPECT_EQ(Page(script.shots[2]), 3);
  ASSERT_EQ(help.lines.size(), 20u);
  EXPECT_EQ(help.lineCount, 20);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Line(i), "line " + std::to_string(i + 1));
  // Blank rows at the end of page 1 stay when page 2 has text.
  Lines(3);
  Edit({KeyPgDn, 'x'});
  ASSERT_EQ(help.lines.size(), 19u);
  EXPECT_EQ(Line(3), "");
  EXPECT_EQ(Line(18), "x");
}

TEST_F(HelpEditorTest, DeleteLinePullsTheNextPageUp) {
  Lines(20);
  Edit({KeyF7, KeyPgDn});
  EXPECT_EQ(Row(script.shots[1], 1), "line 2");
  EXPECT_EQ(Row(script.shots[1], 18), "line 19");
  EXPECT_EQ(Row(script.shots[2], 1), "line 20");
  EXPECT_EQ(Row(script.shots[2], 2), "");
  ASSERT_EQ(help.lines.size(), 19u);
  EXPECT_EQ(help.lineCount, 19);
}

TEST_F(HelpEditorTest, InsertLinePushesTheLastRowOntoTheNextPage) {
  Lines(20);
  Edit({KeyDown, KeyF8, KeyPgDn});
  EXPECT_EQ(Row(script.shots[2], 2), "");
  EXPECT_EQ(Row(script.shots[2], 3), "line 2");
  EXPECT_EQ(Row(script.shots[3], 1), "line 18");
  EXPECT_EQ(Row(script.shots[3], 2), "line 19");
  ASSERT_EQ(help.lines.size(), 21u);
  EXPECT_EQ(Line(1), "");
  EXPECT_EQ(Line(18), "line 18");
}

TEST_F(HelpEditorTest, NewBackgroundShowsTheSamePageWithStoredRowsKeepingTheirColours) {
  Lines(3);
  help.lines.Replace(2, PackedText("line 3", 0x4F, 76));
  // Background 1 -> 5 with the picker on the background row.
  Edit({KeyF4, KeyRight, KeyRight, KeyRight, KeyRight, KeyEnter});
  EXPECT_EQ(help.background, newBackground);
  const ScreenCopy& shown = script.shots.back();
  EXPECT_EQ(Row(shown, 1), "line 1");
  EXPECT_EQ(Row(shown, 3), "line 3");
  // ShotAttr takes the column, then the row: these are the first text cells of rows 1 and 3, which
  // keep the colours stored with them.
  EXPECT_EQ(ShotAttr(shown, 3, 1), background);
  EXPECT_EQ(ShotAttr(shown, 3, 3), 0x4F);
  EXPECT_EQ(ShotAttr(shown, 3, 4), newBackground);  // freed by the trim
  EXPECT_EQ(ShotAttr(shown, 2, 1), newBackground);
  EXPECT_EQ(ShotAttr(shown, 79, 1), newBackground);
  EXPECT_EQ(ShotAttr(shown, 17, 20), newBackground);
  EXPECT_EQ(Page(shown), 1);
  ASSERT_EQ(help.lines.size(), 3u);
}

TEST_F(HelpEditorTest, NewBackgroundOnABlankLastPageKeepsThePagesBeforeIt) {
  Lines(5);  // page 1 ends in 13 blank rows
  Edit({KeyPgDn, KeyF4, KeyRight, KeyEnter, 'z', KeyPgUp, KeyPgDn});
  // Enter is the fourth key, so shots[4] is the first screen after the picker; one step right took
  // background 1 to 2, giving 0x2E.
  const ScreenCopy& afterF4 = script.shots[4];
  EXPECT_EQ(Page(afterF4), 2);
  EXPECT_EQ(Row(afterF4, 1), "");
  EXPECT_EQ(ShotAttr(afterF4, 3, 1), 0x2E);
  EXPECT_EQ(ShotAttr(afterF4, 3, 18), 0x2E);
  const ScreenCopy& pageOne = script.shots[6];
  EXPECT_EQ(Page(pageOne), 1);
  EXPECT_EQ(Row(pageOne, 1), "line 1");
  EXPECT_EQ(Row(pageOne, 6), "");
  const ScreenCopy& pageTwo = script.shots[7];
  EXPECT_EQ(Page(pageTwo), 2);
  EXPECT_EQ(Row(pageTwo, 1), "z");
  ASSERT_EQ(help.lines.size(), 19u);
  EXPECT_EQ(Line(4), "line 5");
  EXPECT_EQ(Line(18), "z");
  EXPECT_EQ(help.lines[17], std::string("\x2E\x4C\x00\x00", 4));  // restored in the new background
  EXPECT_EQ(ShotAttr(pageOne, 3, 6), 0x2E);
}

TEST_F(HelpEditorTest, F10LeavesTheEditorKeepingTheChanges) {
  Lines(1);
  Edit({KeyDown, 'q'}, KeyF10);
  EXPECT_TRUE(script.keys.empty());
  ASSERT_EQ(help.lines.size(), 2u);
  EXPECT_EQ(Line(1), "q");
}

TEST_F(HelpEditorTest, CursorAndModesStayAcrossPages) {
  Lines(20);
  Edit({KeyRight, KeyDown, KeyIns, KeyF6, KeyPgDn, KeyPgUp, 'w'});
  const ScreenCopy& last = script.shots.back();
  EXPECT_EQ(ShotRow(last, 20, 63, 65), "On ");
  EXPECT_EQ(ShotRow(last, 20, 78, 80), "Off");
  // The w replaces the i because Ins turned insert off; with insert on the line would be "lwine
  // 2".
  EXPECT_EQ(Line(1), "lwne 2");
}

TEST_F(HelpEditorTest, MalformedLinesAndCountsStayInsideTheScreenAndTheList) {
  Lines(2);
  // Two colour runs of 255 columns and 249 characters, far more than a row of 76 holds. The line
  // after it is a single byte, too short for one run.
  help.lines.push_back(std::string("\x4F\xFF\x4F\xFF\x00\x00", 6) + std::string(249, 'W'));
  help.lines.push_back(std::string("\x4F", 1));
  help.lineCount = 300;
  // The list has 4 lines, whatever the count says: four deletions empty it and the fifth meets an
  // empty text.
  Edit({KeyF7, KeyF7, KeyF7, KeyF7, KeyF7});
  EXPECT_EQ(Row(script.shots[2], 1), std::string(76, 'W'));
  EXPECT_EQ(ShotChar(script.shots[2], 79, 1), ' ');
  EXPECT_EQ(ShotAttr(script.shots[2], 79, 1), background);
  EXPECT_TRUE(help.lines.empty());
  EXPECT_EQ(help.lineCount, 0);
}

TEST_F(HelpEditorTest, F1OnThePageBeingEditedShowsItAsItWasOpened) {
  Lines(3);
  help.title.Set("Editing");
  currentHelpPage = 5;
  Edit({KeyF7, KeyF1, ' '});
  EXPECT_EQ(Row(script.shots[1], 1), "line 2");
  EXPECT_EQ(ShotRow(script.shots[2], 3, 3, 8), "line 1");
  EXPECT_EQ(script.shots[3], script.shots[1]);
  ASSERT_EQ(help.lines.size(), 2u);
  EXPECT_EQ(help.lineCount, 2);
  EXPECT_EQ(Line(0), "line 2");
}

TEST_F(HelpEditorTest, NumbersOutsideTheHelpPagesDoNothing) {
  // Page numbers start at 1, so 0 is just below them. No shot means that the editor never asked
  // for a key.
  EditHelpPage(0);
  EditHelpPage(31);
  EXPECT_TRUE(script.shots.empty());
}

}  // namespace
