/*
 * Drives ShowMenu with scripted keys and checks the item it returns, the key that ended it, the
 * bells and the screen. The keys are queued before the call, and script.shots holds the screen as
 * it stood at each key read, so a test can look at the states between two keys. MakeMenu ties item
 * i to page i + 10, which lets currentHelpPage tell the item highlighted last.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screenlib/colours.h"
#include "screenlib/helppage.h"
#include "screenlib/keys.h"
#include "screenlib/menu.h"
#include "store/settings.h"
#include "tests/support/screentest.h"
#include "tests/support/testkit.h"

namespace {

// Items count from 1 but the vector from 0: item 1 is items[0] and has page 11.
MenuDef MakeMenu(int items, int width) {
  MenuDef m;
  m.title.Set("Main Menu");
  for (int i = 1; i <= items; ++i) {
    MenuItem item;
    item.text.Set("Item " + std::to_string(i));
    item.page = static_cast<std::int16_t>(i + 10);
    m.items.push_back(item);
  }
  m.itemCount = static_cast<std::int16_t>(items);
  m.itemWidth = static_cast<std::int16_t>(width);
  return m;
}

const KeySet exits{KeyEnter, KeyEsc};

class MenuTest : public ScreenTest {
 protected:
  // Entry i gets 0x10 + i, so the attribute of a cell tells which entry drew it: the highlight
  // bar, colours[6], is 0x16, while untouched cells keep 0x07.
  void SetUp() override {
    ScreenTest::SetUp();
    for (int i = 0; i < ColourCount; ++i) colours[i].attr = static_cast<Byte>(0x10 + i);
  }
  int Run(const MenuDef& menu, int initial, KeyCode& key) { return ShowMenu(initial, menu, key, exits); }
};

TEST_F(MenuTest, FiveItemsOfWidthTwentyWithTheFirstHighlighted) {
  MenuDef menu = MakeMenu(5, 20);
  script.Key(KeyEnter);
  KeyCode key = 0;
  EXPECT_EQ(Run(menu, 1, key), 1);
  EXPECT_EQ(key, KeyEnter);

  // The title and its rule, the menu frame (columns 5..28, rows 5..15) with
  // item 1 highlighted, its connector, the panel frame (columns 42..79, rows
  // 3..16) and the usage line.
  EXPECT_EQ(Picture({1, 1, 80, 19}), R"(
   Main Menu════════════════════════════════════════

                                         ┌────────────────────────────────────┐
                                         │                                    │
    ┌──────────────────────┐             │                                    │
    │ Item 1               │ ───┐        │                                    │
    │                      │    │        │                                    │
    │ Item 2               │    │        │                                    │
    │                      │    │        │                                    │
    │ Item 3               │    └─────── │                                    │
    │                      │             │                                    │
    │ Item 4               │             │                                    │
    │                      │             │                                    │
    │ Item 5               │             │                                    │
    └──────────────────────┘             │                                    │
                                         └────────────────────────────────────┘


               Press ↑,↓ or a # to select.  [RETURN] to execute.
)");
  // Colours by role: title (T), frame (F), the bar padded to the item width
  // (B), items (t), connector (C), prompt (P); the panel in attribute 0 and
  // the cells nothing wrote (.).
  EXPECT_EQ(AttrPicture({1, 1, 80, 19}, {{colours[2].attr, 'T'},
                                         {colours[1].attr, 'F'},
                                         {colours[6].attr, 'B'},
                                         {colours[0].attr, 't'},
                                         {colours[7].attr, 'C'},
                                         {colours[3].attr, 'P'},
                                         {0x07, '.'},
                                         {0x00, '0'}}),
            R"(
...TTTTTTTTTFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF............................
................................................................................
.........................................FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF.
.........................................F.0000000000000000000000000000000000.F.
....FFFFFFFFFFFFFFFFFFFFFFFF.............F.0000000000000000000000000000000000.F.
....F.BBBBBBBBBBBBBBBBBBBB.F.CCCCttttttt.F.0000000000000000000000000000000000.F.
....F......................F.tttCttttttt.F.0000000000000000000000000000000000.F.
....F.tttttt...............F.tttCttttttt.F.0000000000000000000000000000000000.F.
....F......................F.tttCttttttt.F.0000000000000000000000000000000000.F.
....F.tttttt...............F.tttCCCCCCCC.F.0000000000000000000000000000000000.F.
....F......................F.ttttttttttt.F.0000000000000000000000000000000000.F.
....F.tttttt...............F.ttttttttttt.F.0000000000000000000000000000000000.F.
....F......................F.ttttttttttt.F.0000000000000000000000000000000000.F.
....F.tttttt...............F.ttttttttttt.F.0000000000000000000000000000000000.F.
....FFFFFFFFFFFFFFFFFFFFFFFF.............F.0000000000000000000000000000000000.F.
.........................................FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF.
................................................................................
................................................................................
.PPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPPP.
)");
  EXPECT_EQ(currentHelpPage, 11);
}

// Item i stands on row 6 + 2 * (i - 1), and the connector meets the panel on row 10. It therefore
// bends down from items 1 and 2, runs straight from item 3 and bends up from items 4 and 5.
TEST_F(MenuTest, ConnectorFollowsTheHighlightAndTheOldOneIsCleared) {
  MenuDef menu = MakeMenu(5, 20);
  script.Key(KeyDown).Key(KeyDown).Key(KeyDown).Key(KeyDown).Key(KeyEnter);
  KeyCode key = 0;
  EXPECT_EQ(Run(menu, 1, key), 5);
  ASSERT_EQ(script.shots.size(), 5u);

  const ScreenCopy& third = script.shots[2];  // item 3 on row 10: one straight line
  for (int x = 30; x <= 40; ++x) EXPECT_EQ(ShotChar(third, x, 10), 0xC4) << x;
  // Column 33 holds the upright part of a bent connector, so blanks here show that the bend drawn
  // for items 1 and 2 is gone.
  for (int y = 5; y <= 15; ++y) {
    if (y != 10) {
      EXPECT_EQ(ShotChar(third, 33, y), ' ') << y;
    }
  }
  EXPECT_EQ(third[CellOffset(7, 10) + 1], colours[6].attr);
  EXPECT_EQ(third[CellOffset(7, 8) + 1], colours[0].attr);  // item 2 no longer highlighted

  // The line leaves item 5 on row 14, turns up at column 33 and turns right on row 10. The blanks
  // at column 30 of row 10 and on row 9 show that the earlier connectors were cleared.
  const ScreenCopy& fifth = script.shots[4];  // item 5 on row 14, below row 10
  EXPECT_EQ(ShotChar(fifth, 33, 14), 0xD9);
  EXPECT_EQ(ShotChar(fifth, 32, 14), 0xC4);
  for (int y = 11; y <= 13; ++y) EXPECT_EQ(ShotChar(fifth, 33, y), 0xB3) << y;
  EXPECT_EQ(ShotChar(fifth, 33, 10), 0xDA);
  EXPECT_EQ(ShotChar(fifth, 30, 10), ' ');
  EXPECT_EQ(ShotChar(fifth, 34, 10), 0xC4);
  EXPECT_EQ(ShotChar(fifth, 33, 9), ' ');
}

// The keys of a case must end in an exit key, or ShowMenu would go on reading. Keys that lead
// nowhere ring the bell, so 'x', left arrow and F2 make 3. A digit moves the highlight without
// ending the menu, and a starting item outside 1..5 becomes 1.
TEST_F(MenuTest, KeysMoveTheHighlightAndOnlyExitKeysEndTheMenu) {
  struct Case {
    const char* what;
    int initial;
    std::vector<KeyCode> keys;
    int result, bells;
  } cases[] = {
      {"up wraps to last", 1, {KeyUp, KeyEnter}, 5, 0},
      {"down wraps to first", 5, {KeyDown, KeyEnter}, 1, 0},
      {"down then up", 1, {KeyDown, KeyDown, KeyUp, KeyEnter}, 2, 0},
      {"digit moves only", 1, {'3', KeyEnter}, 3, 0},
      {"digit beyond items", 2, {'7', KeyEnter}, 2, 1},
      {"digit zero", 1, {'0', KeyEnter}, 1, 1},
      {"other keys bell", 1, {'x', KeyLeft, KeyF2, KeyEnter}, 1, 3},
      {"escape ends", 4, {KeyEsc}, 4, 0},
      {"initial 0", 0, {KeyEnter}, 1, 0},
      {"initial past items", 6, {KeyEnter}, 1, 0},
      {"initial negative", -3, {KeyEnter}, 1, 0},
  };
  MenuDef menu = MakeMenu(5, 20);
  for (const Case& c : cases) {
    script.bells = 0;
    for (KeyCode k : c.keys) script.Key(k);
    KeyCode key = 0;
    EXPECT_EQ(Run(menu, c.initial, key), c.result) << c.what;
    EXPECT_EQ(key, c.keys.back()) << c.what;
    EXPECT_EQ(script.bells, c.bells) << c.what;
    EXPECT_EQ(currentHelpPage, c.result + 10) << c.what;
  }
}

// With Down in the exit set, the call moves from item 1 to item 2 and then ends, so it returns 2
// although the bar on the screen is still on item 1. It reads just the Down and leaves '9' queued
// for the second call.
TEST_F(MenuTest, AnExitKeyThatMovesActsBeforeTheMenuEnds) {
  MenuDef menu = MakeMenu(5, 20);
  script.Key(KeyDown).Key('9');
  KeyCode key = 0;
  EXPECT_EQ(ShowMenu(1, menu, key, KeySet{KeyDown, '9'}), 2);
  EXPECT_EQ(key, KeyDown);
  EXPECT_EQ(AttrAt(7, 6), colours[6].attr);                    // the item left stays highlighted
  EXPECT_EQ(ShowMenu(1, menu, key, KeySet{KeyDown, '9'}), 1);  // beyond the items: bell, no move
  EXPECT_EQ(script.bells, 1);
}

// Pages count from 1 and helpPages from 0, so item 3, with page 3 + 10 = 13, has its help in
// helpPages[12]. Esc is in the exit set, but here it closes the help and the menu goes on until
// Enter.
TEST_F(MenuTest, F1ShowsTheHelpPageOfTheHighlightedItem) {
  MenuDef menu = MakeMenu(3, 10);
  helpPages[12].title.Set("Help of item 3");
  helpPages[12].lineCount = 1;
  helpPages[12].lines = {PackedText("x", 0x07, 76)};
  script.Key('3').Key(KeyF1).Key(KeyEsc).Key(KeyEnter);
  KeyCode key = 0;
  EXPECT_EQ(Run(menu, 1, key), 3);
  // Shot 0 has item 1 highlighted, shot 1 has item 3, shot 2 is the help page and shot 3 the menu
  // after Esc.
  ASSERT_EQ(script.shots.size(), 4u);
  const std::string title = ShotRow(script.shots[2], 1, 4, 17);
  EXPECT_EQ(title, "Help of item 3");
  EXPECT_EQ(script.shots[3], script.shots[1]);  // the menu is back as it was
}

// Page 4 is panels[3]. The panel area is rows 4 to 15, columns 44 to 77; its 32-cell lines take
// columns 45 to 76, which leaves one cell of background on either side. Twelve of the 14 lines
// fit, and a thirteenth would overwrite the frame on row 16.
TEST_F(MenuTest, PanelIsDrawnInItsBackgroundWithAtMostTwelveLines) {
  MenuDef menu = MakeMenu(2, 8);
  menu.items[0].page = 4;
  PanelDef& panel = panels[3];
  panel.background = 0x52;
  for (int i = 1; i <= 14; ++i) panel.lines.push_back(PackedText("row" + std::to_string(i), 0x3A, 32));
  panel.lineCount = 14;
  script.Key(KeyEnter);
  KeyCode key = 0;
  Run(menu, 1, key);
  EXPECT_EQ(AttrAt(44, 4), 0x52);  // cleared area, column outside the lines
  EXPECT_EQ(AttrAt(77, 15), 0x52);
  EXPECT_EQ(RowText(4, 45, 48), "row1");
  EXPECT_EQ(AttrAt(45, 4), 0x3A);
  EXPECT_EQ(AttrAt(76, 4), 0x3A);
  EXPECT_EQ(RowText(15, 45, 49), "row12");
  // The frame below the panel area is intact.
  EXPECT_EQ(RowText(16, 42, 44), "\xC0\xC4\xC4");
  EXPECT_EQ(RowText(16, 45, 76), std::string(32, '\xC4'));
}

// For such a page the area is cleared in colour 0 and F1 passes without ending the menu. The
// number still reaches currentHelpPage unchanged, so its readers have to check the range.
TEST_F(MenuTest, PageOutsideThePanelsClearsTheAreaAndOffersNoHelp) {
  for (int page : {0, 31, -5, 999}) {
    MenuDef menu = MakeMenu(1, 8);
    menu.items[0].page = static_cast<std::int16_t>(page);
    // Leave something in the panel area for the menu to clear.
    SetColour(9);
    MoveCursor(44, 4);
    PutText(std::string(34, '#'));
    script.Key(KeyF1).Key(KeyEnter);
    KeyCode key = 0;
    EXPECT_EQ(Run(menu, 1, key), 1);
    EXPECT_EQ(currentHelpPage, page);
    EXPECT_EQ(RowText(4, 44, 77), std::string(34, ' ')) << page;
    EXPECT_EQ(AttrAt(44, 4), colours[0].attr) << page;
    EXPECT_EQ(AttrAt(77, 15), colours[0].attr) << page;
  }
}

// The frame for n items takes 2 * n + 1 rows centred on row 10: five items give rows 5 to 15, nine
// give rows 1 to 19. A tenth item would not fit above row 1.
TEST_F(MenuTest, MoreThanNineItemsLayOutAndCycleOverTheFirstNine) {
  MenuDef menu = MakeMenu(12, 20);
  menu.itemCount = 3;  // a count that disagrees with the list: the list wins
  // Something below the work area that must survive.
  SetColour(9);
  for (int y = 20; y <= 25; ++y) {
    MoveCursor(1, y);
    PutText(std::string(y == 25 ? 79 : 80, '.'));
  }
  // Up from item 1 wraps to the last item laid out, which is 9, neither the itemCount of 3 nor the
  // 12 in the list.
  script.Key(KeyUp).Key(KeyEnter);
  KeyCode key = 0;
  EXPECT_EQ(Run(menu, 1, key), 9);
  EXPECT_EQ(CharAt(5, 1), 0xDA);
  EXPECT_EQ(CharAt(5, 19), 0xC0);
  EXPECT_EQ(RowText(18, 7, 12), "Item 9");
  for (int y = 20; y <= 25; ++y) EXPECT_EQ(RowText(y, 1, 79), std::string(79, '.')) << y;

  script.Key(KeyDown).Key('9').Key(KeyDown).Key(KeyEnter);
  EXPECT_EQ(Run(menu, 9, key), 1);
  script.Key(KeyEnter);
  EXPECT_EQ(Run(menu, 12, key), 1);  // item 12 is not laid out
}

// With nothing to highlight, ShowMenu writes its error at the cursor and halts instead of
// returning. The cursor is put on row 22 first so that the place of the message is known.
TEST_F(MenuTest, MenuWithoutItemsEndsTheProgram) {
  MoveCursor(1, 22);
  EXPECT_EQ(RunUntilHalt([] {
              KeyCode key = 0;
              ShowMenu(1, MenuDef{}, key, exits);
            }),
            0);
  EXPECT_EQ(RowText(22, 1, 35), "ERROR : ACCESS OF NON-EXISTANT MENU");
}

}  // namespace
