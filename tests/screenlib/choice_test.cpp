/*
 * Drives the one-line option selector with scripted keys and checks where it puts its texts, which
 * one it highlights, and which choice and key it hands back. The script keeps a copy of the screen
 * for each key it delivers, so shots[0] shows the row before the first key acts and the last shot
 * the row before the ending key. Live cells are read after the return, when the row has been
 * blanked. ChoiceText, the table behind the texts, is checked on its own at the end.
 */
#include "screenlib/choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screenlib/colours.h"
#include "store/settings.h"
#include "tests/support/screentest.h"

namespace {

constexpr Byte Normal = 0x0F, Highlight = 0x20;

class ChoiceTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // ChooseOption gets no colours as arguments; the tests find entry 1 on the other texts and
    // entry 5 on the current one, so both must be set before it runs.
    ColourAt(1)->attr = Normal;
    ColourAt(5)->attr = Highlight;
  }
};

TEST_F(ChoiceTest, LaysOutTextsTwoApartAndWrapsWithRight) {
  // Markers just outside the selector's row part show how far the blanking goes.
  ScreenCells[CellOffset(19, 5)] = '<';
  ScreenCells[CellOffset(31, 5)] = '>';
  script.Key(KeyRight).Key(KeyRight).Key(13);
  int choice = 0;
  KeyCode key = 0;
  ChooseOption(1, 20, 5, 0, 0, choice, key, {13});

  ASSERT_EQ(script.shots.size(), 3u);
  const ScreenCopy& first = script.shots[0];
  // From column 20 come two blanks, Yes in 22 to 24, two blanks, No in 27 to 28 and two blanks.
  // The selector thus owns columns 20 to 30 and the marker in 31 survives.
  EXPECT_EQ(ShotRow(first, 5, 19, 31), "<  Yes  No  >");
  for (int x = 22; x <= 24; ++x) EXPECT_EQ(ShotAttr(first, x, 5), Highlight) << x;
  for (int x = 27; x <= 28; ++x) EXPECT_EQ(ShotAttr(first, x, 5), Normal) << x;
  EXPECT_EQ(ShotAttr(script.shots[1], 22, 5), Normal);
  EXPECT_EQ(ShotAttr(script.shots[1], 27, 5), Highlight);
  // The second Right goes past the last text and comes round to Yes.
  EXPECT_EQ(ShotAttr(script.shots[2], 22, 5), Highlight);

  EXPECT_EQ(choice, 0);
  EXPECT_EQ(key, 13);
  EXPECT_EQ(RowText(5, 19, 31), "<           >");
  for (int x = 20; x <= 28; ++x) EXPECT_EQ(AttrAt(x, 5), Normal) << x;
}

TEST_F(ChoiceTest, ColumnsFollowTheLengthsOfTheTexts) {
  script.Key(13);
  int choice = 0;
  KeyCode key = 0;
  ChooseOption(3, 1, 2, 0, 0, choice, key, {13});
  // The first text is five blanks, so it takes columns 3 to 7 unseen and the next starts in column
  // 10, after the gap of two.
  EXPECT_EQ(ShotRow(script.shots[0], 2, 1, 45), std::string(9, ' ') + "Noun   ProNn  Verb   Advb    Adj    ");
  EXPECT_EQ(RowText(2, 1, 45), std::string(45, ' '));
}

// One run of the selector: the texts of list, the choice it starts from, the keys and the choice
// expected at the end.
struct KeyCase {
  const char* name;
  int list;
  // May lie outside the list; 7 and -1 both begin at choice 0.
  int start;
  std::vector<KeyCode> keys;  // the last one ends the choice
  int expected;
};

class ChoiceKeys : public ChoiceTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ChoiceKeys, EndsOnTheExpectedChoice) {
  const KeyCase& c = GetParam();
  for (KeyCode k : c.keys) script.Key(k);
  int choice = c.start;
  KeyCode key = 0;
  ChooseOption(c.list, 10, 3, 0, 0, choice, key, {13});
  EXPECT_EQ(choice, c.expected);
  EXPECT_EQ(key, 13);
  // A key that ended the choice too early would leave the rest in the script.
  EXPECT_TRUE(script.keys.empty()) << "the selector ended before Enter";
  EXPECT_EQ(script.bells, 0);
}

// In list 6 the texts 0, 9 and 10 answer to 5. From 0 the search begins at 1 and finds 9; from 10
// it wraps and finds 0. When the current text is the sole match, as N in list 9, the choice stays.
INSTANTIATE_TEST_SUITE_P(
    Keys, ChoiceKeys,
    ::testing::Values(
        KeyCase{"StartOutOfRangeHigh", 1, 7, {13}, 0}, KeyCase{"StartNegative", 1, -1, {13}, 0},
        KeyCase{"StartKept", 10, 1, {13}, 1}, KeyCase{"LeftWrapsToLast", 7, 0, {KeyLeft, 13}, 1},
        KeyCase{"LeftThenRight", 9, 1, {KeyLeft, KeyRight, 13}, 1}, KeyCase{"UpperLetterSelects", 10, 0, {'R', 13}, 1},
        KeyCase{"LowerLetterSelects", 10, 1, {'l', 13}, 0}, KeyCase{"UnknownLetterKeepsChoice", 10, 1, {'x', 13}, 1},
        KeyCase{"LetterOfCurrentOnlyKeepsIt", 9, 0, {'n', 13}, 0},
        KeyCase{"LetterOnlyMovesTheHighlight", 7, 0, {'A', 13}, 1},
        // From the blank text a blank moves on, it does not search for a blank.
        KeyCase{"BlankActsAsRight", 3, 0, {' ', 13}, 1}, KeyCase{"BlankWrapsAfterLast", 3, 5, {' ', 13}, 0},
        KeyCase{"SearchStartsAfterCurrent", 6, 0, {'5', 13}, 9}, KeyCase{"SearchWrapsRound", 6, 10, {'5', 13}, 0},
        KeyCase{"OtherKeysDoNothing", 8, 1, {KeyUp, KeyDown, KeyEsc, 'z', 13}, 1},
        KeyCase{"HelpKeyDoesNothing", 1, 1, {KeyF1, 13}, 1}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(ChoiceTest, ExitKeyActsBeforeItEndsTheChoice) {
  script.Text("A");
  int choice = 0;
  KeyCode key = 0;
  // A is both the letter of Abort and an exit key: it first moves the choice from 0 to 1, then
  // ends it, with no second key read. With 13 as the sole exit key, the same letter just moves the
  // highlight.
  ChooseOption(7, 22, 14, 0, 0, choice, key, {13, 'A'});
  EXPECT_EQ(choice, 1);
  EXPECT_EQ(key, 'A');
  EXPECT_EQ(script.shots.size(), 1u);
}

TEST_F(ChoiceTest, EchoMirrorsTheHighlightAndShowsTheFinalValue) {
  MoveCursor(40, 20);
  // The X filler shows how far the echo writes and blanks.
  PutText("XXXXXXXXXXXX");
  script.Key(KeyRight).Key(KeyLeft).Key(KeyRight).Key(27);
  int choice = 0;
  KeyCode key = 0;
  // The pair 40, 20 places the echo; the other tests pass 0, 0.
  ChooseOption(9, 2, 4, 40, 20, choice, key, {13, 27});

  ASSERT_EQ(script.shots.size(), 4u);
  EXPECT_EQ(ShotRow(script.shots[0], 20, 40, 51), "NormalXXXXXX");
  EXPECT_EQ(ShotAttr(script.shots[0], 40, 20), Highlight);
  EXPECT_EQ(ShotRow(script.shots[1], 20, 40, 51), "AlternateXXX");
  // The longer text is blanked before the shorter one is written.
  EXPECT_EQ(ShotRow(script.shots[2], 20, 40, 51), "Normal   XXX");

  EXPECT_EQ(choice, 1);
  EXPECT_EQ(key, 27);
  EXPECT_EQ(RowText(20, 40, 51), "AlternateXXX");
  // The echo outlives the selector but loses the highlight, while the selector's own row is
  // blanked.
  for (int x = 40; x <= 48; ++x) EXPECT_EQ(AttrAt(x, 20), Normal) << x;
  EXPECT_EQ(RowText(4, 2, 21), std::string(20, ' '));
}

// Lists count from 1 and their texts from 0. A number outside either range gives an empty text,
// which differs from a stored text of blanks such as the first of list 3.
TEST(ChoiceText, GivesStoredTextsAndEmptyOutsideTheTable) {
  EXPECT_EQ(ChoiceText(1, 0), "Yes");
  EXPECT_EQ(ChoiceText(1, 1), "No");
  EXPECT_EQ(ChoiceText(1, 2), "");
  EXPECT_EQ(ChoiceText(1, 11), "");
  EXPECT_EQ(ChoiceText(1, -1), "");
  EXPECT_EQ(ChoiceText(6, 10), "55");
  EXPECT_EQ(ChoiceText(3, 0), "     ");
  EXPECT_EQ(ChoiceText(3, 5), " Adj ");
  EXPECT_EQ(ChoiceText(4, 1), "  M  ");
  EXPECT_EQ(ChoiceText(4, 3), "Both ");
  EXPECT_EQ(ChoiceText(7, 1), "Abort");
  EXPECT_EQ(ChoiceText(10, 1), "Right to left");
  EXPECT_EQ(ChoiceText(0, 0), "");
  EXPECT_EQ(ChoiceText(12, 0), "");
}

}  // namespace
