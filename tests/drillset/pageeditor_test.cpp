/*
 * These tests run EditPage, the key loop of the page editors, on a five by three area drawn
 * straight into ScreenCells. A test sets the cursor, modes and keyboard in the fixture's state,
 * queues keys on the scripted console and calls Edit, which adds the Esc that ends the loop.
 * Results are read back from the live screen, from the state that EditPage updates, and from
 * script.shots, where shot 0 shows the screen before the first key and shot n the screen after n
 * keys. The state outlives an Edit call, so a second call in the same test goes on from the first
 * one's cursor and modes.
 */
#include "drillset/pageeditor.h"

#include <gtest/gtest.h>

#include <string>

#include "screenlib/colours.h"
#include "screenlib/keys.h"
#include "screenlib/menu.h"
#include "store/settings.h"
#include "tests/drillset/pictureeditortest.h"
#include "tests/support/testkit.h"

namespace {

// Three different attributes, so that a check can tell an untouched cell, a margin cell and a
// painted one apart.
constexpr Byte areaAttr = 0x17, marginAttr = 0x1E, paintWith = 0x4E;
// Columns 10 to 14 and rows 5 to 7, which the literal coordinates below rely on.
constexpr Area area{10, 5, 5, 3};  // five cells by three rows

class PageEditorTest : public PictureEditorTest {
 protected:
  PageEditState state;
  KeyCode key = 0;

  void SetUp() override {
    PictureEditorTest::SetUp();
    // Only the second keyboard is changed, so 'a' gives 0x99 there and stays 'a' on the first.
    keyboardSet.keyboards[1].charMap['a'] = 0x99;  // shin
    keyboardSet.keyboards[1].charMap['q'] = 0;     // no assignment
    // The area in its own attribute between margins in the background.
    for (int y = area.y; y <= area.Bottom(); ++y)
      for (int x = area.x - 1; x <= area.Right() + 1; ++x) {
        // The loop takes in columns 9 and 15, one margin cell on either side of the area.
        const bool inside = x >= area.x && x <= area.Right();
        ScreenCells[CellOffset(x, y)] = inside ? '.' : ' ';
        ScreenCells[CellOffset(x, y) + 1] = inside ? areaAttr : marginAttr;
      }
    state = {area.x, area.y, paintWith, false, false};
  }

  // currentKeyboard counts from 1, so 2 is keyboards[1], the one whose map SetUp changes.
  void RightToLeft() { currentKeyboard = 2; }

  // Runs the loop over the keys, then Esc, which ends it.
  void Edit(std::initializer_list<KeyCode> keys, int pageNumber = 0) {
    // Keys are queued behind what the script already holds, so a test may queue a paste first and
    // pass no keys.
    for (KeyCode k : keys) script.Key(k);
    script.Key(KeyEsc);
    // Esc is the sole exit key here, so arrows and function keys are handled inside the loop.
    EditPage(state, area, pageNumber, marginAttr, KeySet{KeyEsc}, key);
    EXPECT_EQ(key, KeyEsc);
  }
  std::string Row(int y) { return RowText(y, area.x, area.Right()); }
};

// Seven keys meet five cells: a to e fill the row, then f and g both land on column 14, and g
// remains.
TEST_F(PageEditorTest, LeftToRightTypingOverwritesTheLastCellOfTheRow) {
  Edit({'a', 'b', 'c', 'd', 'e', 'f', 'g'});
  EXPECT_EQ(Row(5), "abcdg");
  EXPECT_EQ(Row(6), ".....");
  EXPECT_EQ(AttrAt(area.Right(), 5), areaAttr);  // typing keeps the cell's attribute
  EXPECT_EQ(AttrAt(area.Right() + 1, 5), marginAttr);
}

TEST_F(PageEditorTest, RightToLeftFillsFromTheRightEndAndEnterGoesThere) {
  RightToLeft();
  state.x = area.Right();
  // a and b take columns 14 and 13, and Enter goes to column 14 of row 6.
  Edit({'a', 'b', KeyEnter, 'c', KeyBackspace, 'd'});
  EXPECT_EQ(Row(5), "...b\x99");
  // BS moves one cell to the right, so d overwrites c.
  EXPECT_EQ(Row(6), "....d");
  EXPECT_EQ(state.x, area.Right() - 1);
}

// The page editors are areas of many rows: a pasted line break is Enter,
// and the paste goes on on the next row.
TEST_F(PageEditorTest, PastedLineBreaksGoOnOnTheNextRow) {
  script.Paste("ab\ncd");
  Edit({});
  EXPECT_EQ(Row(5), "ab...");
  EXPECT_EQ(Row(6), "cd...");
  EXPECT_EQ(script.bells, 0);
}

TEST_F(PageEditorTest, EnterOnTheLastRowStaysThereAtTheRowStart) {
  state = {12, area.Bottom(), paintWith, false, false};
  Edit({KeyEnter, 'x'});
  EXPECT_EQ(Row(area.Bottom()), "x....");
  state = {12, area.Bottom(), paintWith, false, false};
  RightToLeft();
  Edit({KeyEnter, 'y'});
  EXPECT_EQ(Row(area.Bottom()), "x...y");
}

// The caller gets the cursor as the exit key left it, so x may lie one cell outside the area: 15
// here, where the last column is 14.
TEST_F(PageEditorTest, ReturnsOnAnExitKeyWithTheCursorUnclamped) {
  state.x = area.Right();
  script.Key('z').Key(KeyRight);
  EditPage(state, area, 0, marginAttr, KeySet{KeyEsc, KeyRight}, key);
  EXPECT_EQ(key, KeyRight);
  EXPECT_EQ(state.x, area.Right() + 1);
  // Arrows past the edge are clamped at the next step.
  state = {area.x, area.y, paintWith, false, false};
  // Left and Up aim at column 9 and row 4; p still lands on the first cell. The z is left from the
  // run before.
  Edit({KeyLeft, KeyUp, 'p'});
  EXPECT_EQ(Row(5), "p...z");
}

TEST_F(PageEditorTest, PaintModeColoursEveryCellTheCursorStandsOnFromTheFirst) {
  state.paint = true;
  Edit({KeyRight, KeyDown});
  EXPECT_EQ(AttrAt(10, 5), paintWith);
  EXPECT_EQ(AttrAt(11, 5), paintWith);
  EXPECT_EQ(AttrAt(11, 6), paintWith);
  EXPECT_EQ(AttrAt(12, 5), areaAttr);
  EXPECT_EQ(AttrAt(10, 6), areaAttr);
  // The first cell is painted before the first key is read.
  EXPECT_EQ(ShotAttr(script.shots[0], 10, 5), paintWith);
}

TEST_F(PageEditorTest, F6TogglesPaintAndInsTogglesInsertOnTheStatusLine) {
  Edit({KeyF6, KeyRight, KeyIns, KeyF6, KeyIns});
  // Shot 1 follows F6 and shot 3 follows Ins; the live screen afterwards shows both modes switched
  // off again.
  EXPECT_EQ(ShotRow(script.shots[1], 20, 63, 65), "On ");
  EXPECT_EQ(ShotRow(script.shots[3], 20, 78, 80), "On ");
  EXPECT_EQ(RowText(20, 63, 65), "Off");
  EXPECT_EQ(RowText(20, 78, 80), "Off");
  EXPECT_EQ(AttrAt(11, 5), paintWith);
  EXPECT_EQ(AttrAt(12, 5), areaAttr);
}

// Home and End go to the start of the row and to the end of its text, both
// taken in the writing direction; typing then goes on from there.
struct HomeEndCase {
  const char* name;
  bool rightToLeft;
  // Must hold at least area.w characters, since the test reads one for each cell.
  const char* row;  // the first row before the keys, blanks as blanks
  KeyCode key;
  const char* after;  // the row after the key and one typed 'x'
};

class HomeEndTest : public PageEditorTest, public ::testing::WithParamInterface<HomeEndCase> {};

// The cursor starts in the middle, so both keys have to move it. The typed 'x' then marks where it
// landed.
TEST_P(HomeEndTest, MovesInTheWritingDirection) {
  const HomeEndCase& c = GetParam();
  for (int i = 0; i < area.w; ++i) ScreenCells[CellOffset(area.x + i, area.y)] = static_cast<Byte>(c.row[i]);
  if (c.rightToLeft) RightToLeft();
  state.x = 12;
  Edit({c.key, 'x'});
  EXPECT_EQ(Row(area.y), c.after);
  EXPECT_EQ(Row(area.y + 1), ".....") << "the cursor left its row";
}

// A blank inside the text does not end it: in "ab c " the last character is in column 13, so End
// goes to 14. Right to left, " c ba" ends at column 11 and End goes to 10. A full row has no cell
// after its text, so End stays on the last one.
INSTANTIATE_TEST_SUITE_P(
    Rows, HomeEndTest,
    ::testing::Values(HomeEndCase{"HomeLeftToRight", false, "ab c ", KeyHome, "xb c "},
                      HomeEndCase{"HomeRightToLeft", true, " c ba", KeyHome, " c bx"},
                      HomeEndCase{"EndLeftToRight", false, "ab c ", KeyEnd, "ab cx"},
                      HomeEndCase{"EndRightToLeft", true, " c ba", KeyEnd, "xc ba"},
                      HomeEndCase{"EndOfABlankRowIsItsStartLeftToRight", false, "     ", KeyEnd, "x    "},
                      HomeEndCase{"EndOfABlankRowIsItsStartRightToLeft", true, "     ", KeyEnd, "    x"},
                      HomeEndCase{"EndOfAFullRowIsItsLastCell", false, "abcde", KeyEnd, "abcdx"},
                      HomeEndCase{"EndOfAFullRowIsItsLastCellRightToLeft", true, "abcde", KeyEnd, "xbcde"}),
    NamedCase{});

// Inserting at column 11 of 12345 moves 2, 3 and 4 one cell right and drops the 5. Right to left,
// the cells move left instead: y at column 12 of 1x234 pushes 2 and x along and drops the 1.
TEST_F(PageEditorTest, InsertOnAFullRowDropsTheEndCell) {
  for (int x = area.x; x <= area.Right(); ++x) ScreenCells[CellOffset(x, 5)] = static_cast<Byte>('1' + x - area.x);
  ScreenCells[CellOffset(11, 5) + 1] = 0x2A;
  state.insert = true;
  state.x = 11;
  Edit({'x'});
  EXPECT_EQ(Row(5), "1x234");
  EXPECT_EQ(AttrAt(12, 5), 0x2A);  // cells move with their attributes
  EXPECT_EQ(AttrAt(11, 5), 0x2A);  // the typed character takes the attribute in place
  RightToLeft();
  state.x = 12;
  Edit({'y'});
  EXPECT_EQ(Row(5), "x2y34");
}

// The row starts as 12345 with attributes 0x20 to 0x24; row and endAttr are what Del at column x
// must leave.
struct DelCase {
  const char* name;
  bool rightToLeft;
  int x;
  const char* row;
  Byte endAttr;
};

class DelTest : public PageEditorTest, public ::testing::WithParamInterface<DelCase> {};

// The neighbour's attribute is taken after the shift. Del at column 11 brings 0x24 from column 14
// to 13, so the blanked end cell gets 0x24; Del at column 14 shifts nothing and takes 0x23 from
// column 13. Right to left, the end cell is column 10, whose left neighbour is the margin.
TEST_P(DelTest, BlanksTheEndCellInItsLeftNeighboursAttribute) {
  const DelCase& c = GetParam();
  for (int x = area.x; x <= area.Right(); ++x) {
    ScreenCells[CellOffset(x, 5)] = static_cast<Byte>('1' + x - area.x);
    ScreenCells[CellOffset(x, 5) + 1] = static_cast<Byte>(0x20 + x - area.x);
  }
  if (c.rightToLeft) RightToLeft();
  state.x = c.x;
  Edit({KeyDel});
  EXPECT_EQ(Row(5), c.row);
  const int end = c.rightToLeft ? area.x : area.Right();
  EXPECT_EQ(AttrAt(end, 5), c.endAttr);
}

INSTANTIATE_TEST_SUITE_P(Cases, DelTest,
                         ::testing::Values(DelCase{"LeftToRightShift", false, 11, "1345 ", 0x24},
                                           DelCase{"LeftToRightAtTheEndCell", false, 14, "1234 ", 0x23},
                                           DelCase{"RightToLeftTakesTheMarginLeftOfTheArea", true, 13, " 1235",
                                                   marginAttr},
                                           DelCase{"RightToLeftAtTheEndCell", true, 10, " 2345", marginAttr}),
                         [](const auto& info) { return std::string(info.param.name); });

// With only Esc in the exit set, these codes go into cells like letters and ring no bell.
TEST_F(PageEditorTest, ControlCharactersOutsideTheKeySetAreTyped) {
  Edit({'\t', 1, 26, 7});
  EXPECT_EQ(Row(5), "\t\x01\x1a\x07.");
  EXPECT_EQ(script.bells, 0);
}

TEST_F(PageEditorTest, KeysGoThroughTheKeyboardAndANoAssignmentTypesABlank) {
  RightToLeft();
  state.x = area.Right();
  Edit({'a', 'q', 'b'});
  // The blank in column 13 is the q: it replaces the dot and moves the cursor on, so b lands in
  // column 12.
  EXPECT_EQ(Row(5), "..b \x99");
}

TEST_F(PageEditorTest, StatusLineAndKeyLabels) {
  wideKeyBar = true;
  DrawKeyBar();
  state.paint = true;
  Edit({}, 3);
  const ScreenCopy& shot = script.shots[0];
  EXPECT_EQ(ShotRow(shot, 20, 1, 80),
            "Current color   Background color   Page : 3    Change color : On    Insert : Off");
  EXPECT_EQ(ShotAttr(shot, 1, 20), paintWith);
  // Columns 1 to 13 carry the paint colour and 17 to 32 the background, so the words serve as
  // samples of both.
  EXPECT_EQ(ShotAttr(shot, 13, 20), paintWith);
  EXPECT_EQ(ShotAttr(shot, 17, 20), marginAttr);
  EXPECT_EQ(ShotAttr(shot, 32, 20), marginAttr);
  EXPECT_EQ(ShotAttr(shot, 36, 20), 0x0F);
  EXPECT_EQ(Picture(shot, KeyBarArea), R"(
┌──────┬──────┬──────┬──────┬──────┬──────┬──────┬──────┬──────┬──────┐┌──────┐
│  F 1 │  F 2 │  F 3 │  F 4 │  F 5 │  F 6 │  F 7 │  F 8 │  F 9 │  F10 ││ ESC  │
│      │ Help │Change│Change│Change│Color │Delete│Insert│      │      ││      │
│      │ Keybr│Keybrd│Backgd│Color │On/Off│ Line │ Line │      │      ││      │
└──────┴──────┴──────┴──────┴──────┴──────┴──────┴──────┴──────┴──────┘└──────┘
)");
  // Page number 0 leaves the page field, columns 36 to 47, blank.
  Edit({}, 0);
  EXPECT_EQ(RowText(20, 36, 47), std::string(12, ' '));
}

TEST_F(PageEditorTest, F5ChoosesThePaintColourWithTheStatusWordsAsPreview) {
  state.paint = true;
  // Foreground 14 -> 15, then background 4 -> 5.
  Edit({KeyF5, KeyRight, KeyDown, KeyRight, KeyEnter, KeyRight});
  EXPECT_EQ(state.paintAttr, 0x5F);
  EXPECT_EQ(ShotRow(script.shots[1], 20, 1, 13), "Current color");
  // After one move in the picker the status words already show 0x4F, before Enter confirms
  // anything.
  EXPECT_EQ(ShotAttr(script.shots[2], 1, 20), 0x4F);
  EXPECT_EQ(AttrAt(1, 20), 0x5F);
  // The last Right moves the cursor in paint mode, which shows that the loop paints with the new
  // colour.
  EXPECT_EQ(AttrAt(11, 5), 0x5F);
  // The picker gave back the screen it covered.
  EXPECT_EQ(ShotRow(script.shots.back(), 22, 1, 80), ShotRow(script.shots[0], 22, 1, 80));
}

TEST_F(PageEditorTest, F3ToAKeyboardOfTheOtherDirectionTurnsTheVeryNextKey) {
  keyboardSet.keyboards[0].shortName.Set("Left");
  keyboardSet.keyboards[1].shortName.Set("Right");
  state.x = 12;
  // From column 12, a types 0x99 by the new map and b goes to its left, in column 11.
  Edit({KeyF3, KeyRight, KeyEnter, 'a', 'b'});
  EXPECT_EQ(currentKeyboard, 2);
  EXPECT_EQ(Row(5), ".b\x99..");
  // The choice row came and went: the screen under it is as it was.
  EXPECT_EQ(script.shots.back()[CellOffset(1, 24)], script.shots[0][CellOffset(1, 24)]);
}

TEST_F(PageEditorTest, F2ShowsTheKeyboardAndGivesTheScreenBack) {
  // The space closes the help and is not typed, so x lands in the first cell.
  Edit({KeyF2, ' ', 'x'});
  EXPECT_EQ(ShotRow(script.shots[1], 1, 4, 18), "Help - Keyboard");
  EXPECT_EQ(script.shots[2], script.shots[0]);
  EXPECT_EQ(Row(5), "x....");
}

}  // namespace
