/*
 * Shows help pages of chosen sizes through ShowHelpPage and checks paging, header, prompt and the
 * screen left behind. The fixture fills the screen with text and saves it, MakePage builds page 4
 * and makes it current, and a test then queues its keys and calls ShowHelpPage. Each key wait
 * leaves a shot, and the helpers cut the prompt, the header and the text lines out of it. A page
 * holds 18 lines, in rows 3 to 20.
 */
#include "screenlib/helppage.h"

#include <gtest/gtest.h>

#include <string>

#include "screenlib/colours.h"
#include "screenlib/keys.h"
#include "screenlib/menu.h"
#include "store/settings.h"
#include "tests/support/screentest.h"

namespace {

// The prompt names the paging keys that lead somewhere, so it depends on whether there is a page
// before and after. The texts differ in length, so a shorter one must blank the rest of a longer
// one.
const std::string onePage = "Press one of the following : [SPACE] to exit help.";
const std::string firstPage = "Press one of the following : PgDown or [SPACE] to exit help.";
const std::string middlePage = "Press one of the following : PgUp,  PgDown or [SPACE] to exit help.";
const std::string lastPage = "Press one of the following : PgUp or [SPACE] to exit help.";

class HelpPageTest : public ScreenTest {
 protected:
  ScreenCopy before{};

  void SetUp() override {
    ScreenTest::SetUp();
    // A different attribute for each colour, so an attribute found on the screen tells which
    // colour drew it.
    for (int i = 0; i < ColourCount; ++i) colours[i].attr = static_cast<Byte>(0x10 + i);
    // Something on the screen for the help to cover and give back.
    SetColour(9);
    // Each row gets its own letter, B in row 1 to Z in row 25, so a row put back in the wrong
    // place shows up. Row 25 stops at column 79, since writing its last cell could scroll the
    // screen.
    for (int y = 1; y <= 25; ++y) {
      MoveCursor(1, y);
      PutText(std::string(y == 25 ? 79 : 80, static_cast<char>('A' + y)));
    }
    MoveCursor(7, 7);
    SaveScreen(before);
  }

  // Help page 4 with `count` lines "line 1", "line 2", ...
  HelpPageDef& MakePage(int count, int lineCount) {
    // Pages are numbered from 1 and the array from 0, so page 4 is element 3.
    HelpPageDef& p = helpPages[3];
    p.title.Set("Using the editor");
    p.background = 0x47;
    // Set apart from the number of lines really added, so that a test can make the two disagree.
    p.lineCount = static_cast<std::int16_t>(lineCount);
    // A test may call MakePage several times, and the lines of the call before must not remain.
    p.lines.clear();
    for (int i = 1; i <= count; ++i) p.lines.push_back(PackedText("line " + std::to_string(i), 0x4E, 76));
    currentHelpPage = 4;
    return p;
  }

  std::string Prompt(size_t shot, size_t length) {
    return ShotRow(script.shots[shot], 24, 18, 17 + static_cast<int>(length));
  }
  // Thirteen columns: both numbers are padded to two places, as in "Page  1 of  3".
  std::string Header(size_t shot) { return ShotRow(script.shots[shot], 1, 64, 76); }
  std::string Line(size_t shot, int row) { return ShotRow(script.shots[shot], row, 3, 10); }

  void ExpectRestored() {
    ScreenCopy after;
    SaveScreen(after);
    EXPECT_EQ(after, before);
  }
};

TEST_F(HelpPageTest, EighteenLinesAreOnePageThatIgnoresPaging) {
  MakePage(18, 18);
  script.Key(KeyPgDn).Key(KeyPgUp).Char('x').Char(' ');
  ShowHelpPage();
  ASSERT_EQ(script.shots.size(), 4u);
  const ScreenCopy& s = script.shots[0];
  EXPECT_EQ(ShotRow(s, 1, 1, 3), "\xC9\xCD\xCD");
  EXPECT_EQ(ShotRow(s, 1, 4, 19), "Using the editor");
  EXPECT_EQ(ShotRow(s, 22, 1, 2), "\xC8\xCD");
  EXPECT_EQ(Header(0), "Page  1 of  1");
  EXPECT_EQ(Prompt(0, onePage.size() + 20), onePage + std::string(20, ' '));
  // A cell is a character byte followed by its attribute byte, hence the + 1.
  EXPECT_EQ(s[CellOffset(18, 24) + 1], colours[3].attr);
  EXPECT_EQ(Line(0, 3), "line 1  ");
  EXPECT_EQ(Line(0, 20), "line 18 ");
  EXPECT_EQ(s[CellOffset(3, 3) + 1], 0x4E);
  EXPECT_EQ(s[CellOffset(2, 2) + 1], 0x47);  // the interior in the page's background
  EXPECT_EQ(s[CellOffset(79, 21) + 1], 0x47);
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(script.shots[i], script.shots[0]) << i;
  ExpectRestored();
}

TEST_F(HelpPageTest, NineteenLinesMakeTwoPages) {
  MakePage(19, 19);
  script.Key(KeyPgUp).Key(KeyPgDn).Key(KeyPgDn).Key(KeyPgUp).Key(KeyEsc);
  ShowHelpPage();
  ASSERT_EQ(script.shots.size(), 5u);
  EXPECT_EQ(Header(0), "Page  1 of  2");
  EXPECT_EQ(Prompt(0, firstPage.size()), firstPage);
  EXPECT_EQ(script.shots[1], script.shots[0]);  // PgUp on the first page is ignored
  EXPECT_EQ(Header(2), "Page  2 of  2");
  // The 20 blanks check that nothing is left of the longer first prompt.
  EXPECT_EQ(Prompt(2, lastPage.size() + 20), lastPage + std::string(20, ' '));
  EXPECT_EQ(Line(2, 3), "line 19 ");
  EXPECT_EQ(Line(2, 4), std::string(8, ' '));
  EXPECT_EQ(script.shots[3], script.shots[2]);  // PgDn on the last page is ignored
  EXPECT_EQ(Header(4), "Page  1 of  2");
  EXPECT_EQ(Line(4, 3), "line 1  ");
  ExpectRestored();
}

TEST_F(HelpPageTest, FortyLinesPageForwardAndBackByEighteen) {
  MakePage(40, 40);
  script.Key(KeyPgDn).Key(KeyPgDn).Key(KeyPgUp).Key(KeyPgUp).Char(' ');
  ShowHelpPage();
  ASSERT_EQ(script.shots.size(), 5u);
  const char* headers[] = {"Page  1 of  3", "Page  2 of  3", "Page  3 of  3", "Page  2 of  3", "Page  1 of  3"};
  const char* firstLines[] = {"line 1  ", "line 19 ", "line 37 ", "line 19 ", "line 1  "};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(Header(i), headers[i]) << i;
    EXPECT_EQ(Line(i, 3), firstLines[i]) << i;
  }
  EXPECT_EQ(Prompt(1, middlePage.size()), middlePage);
  EXPECT_EQ(Prompt(3, middlePage.size()), middlePage);
  EXPECT_EQ(Line(2, 6), "line 40 ");
  ExpectRestored();
}

TEST_F(HelpPageTest, NothingToShowReadsNoKeyAndTouchesNothing) {
  MakePage(0, 3);  // counted lines that are not there
  ShowHelpPage();
  MakePage(5, 0);
  ShowHelpPage();
  MakePage(5, 5);
  for (int page : {0, 31, -1, 300}) {
    currentHelpPage = static_cast<std::int16_t>(page);
    ShowHelpPage();
  }
  // A shot is taken at each key wait, so no shots means that no key was asked for.
  EXPECT_TRUE(script.shots.empty());
  ExpectRestored();
}

// The total in the header comes from lineCount, rounded up to pages of 18: 5 gives 1 and 40 gives
// 3. Whether PgDn works depends on the lines present, so 20 lines counted as 5 reach "Page  2 of
// 1", while 3 lines counted as 40 stay on page 1.
TEST_F(HelpPageTest, PageCountFollowsLineCountButOnlyPresentLinesAreShown) {
  MakePage(20, 5);  // more lines than counted: all shown
  script.Key(KeyPgDn).Key(KeyEsc);
  ShowHelpPage();
  EXPECT_EQ(Header(0), "Page  1 of  1");
  EXPECT_EQ(Prompt(0, firstPage.size()), firstPage);
  EXPECT_EQ(Header(1), "Page  2 of  1");
  EXPECT_EQ(Line(1, 4), "line 20 ");
  ExpectRestored();

  // The shots of the first half must go, or index 0 would still mean its first page.
  script.shots.clear();
  MakePage(3, 40);  // fewer lines than counted: no page past them
  script.Key(KeyPgDn).Key(KeyEsc);
  ShowHelpPage();
  ASSERT_EQ(script.shots.size(), 2u);
  EXPECT_EQ(Header(0), "Page  1 of  3");
  EXPECT_EQ(Prompt(0, onePage.size()), onePage);
  EXPECT_EQ(Line(0, 5), "line 3  ");
  EXPECT_EQ(Line(0, 6), std::string(8, ' '));
  ExpectRestored();
}

}  // namespace
