/*
 * Runs RunListScreen for the list kinds 1 to 6: panels, help pages, keyboards, the two prompt
 * lines and colours. Slots count as entries when they have a name, so a test names the ones it
 * wants, queues its keys and calls Run, which adds the closing Esc. The shots then show the rows,
 * the bar and the key labels after each key. EntryName, NextEntry and PrevEntry, which deal with
 * the same entries by number, are also called directly.
 */
#include "drillset/listscreen.h"
#include "drillset/sections.h"

#include <gtest/gtest.h>

#include <string>

#include "screenlib/colours.h"
#include "screenlib/keys.h"
#include "screenlib/menu.h"
#include "store/settings.h"
#include "tests/support/screentest.h"

namespace {

class ListScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // A different attribute for each colour, so that the bar, drawn in colours[6], can be told
    // from the other rows.
    for (int i = 0; i < ColourCount; ++i) colours[i].attr = static_cast<Byte>(0x10 + i);
    wideKeyBar = true;
    DrawKeyBar();
    SetColour(1);
  }

  void NamePanels(std::initializer_list<int> numbers) {
    for (int n : numbers) panels[n - 1].name.Set("Panel " + std::to_string(n));
  }
  // A plain number names the first count panels, while a braced list, as in {1, 2, 5, 30}, picks
  // the overload above and leaves gaps.
  void NamePanels(int count) {
    for (int n = 1; n <= count; ++n) panels[n - 1].name.Set("Panel " + std::to_string(n));
  }

  // Runs the list screen over the queued keys followed by Esc.
  void Run(int listKind) {
    script.Key(KeyEsc);
    KeyCode key = 0;
    RunListScreen(listKind, key);
    EXPECT_EQ(key, KeyEsc);
  }

  // List row 1 is screen row 2. The text starts with the page marker or a blank and then a space;
  // an empty row gives an empty string, as npos + 1 is 0.
  std::string Row(size_t shot, int row) {
    const std::string s = ShotRow(script.shots[shot], row + 1, 3, 76);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  Byte RowAttr(size_t shot, int row, int x = 3) { return ShotAttr(script.shots[shot], x, row + 1); }
  // The row the selection bar is on, 0 when there is none.
  int Bar(size_t shot) {
    int bar = 0;
    // Column 76 is the far end of the row, beyond the short names. The comparison uses the present
    // value of colours[6], so a test that changes this colour after the shot can't use Bar.
    for (int row = 1; row <= 16; ++row)
      if (RowAttr(shot, row, 76) == colours[6].attr) {
        EXPECT_EQ(bar, 0) << "two bars";
        bar = row;
      }
    return bar;
  }
};

TEST_F(ListScreenTest, SixteenEntriesAreOnePageWithoutMarkersOrPaging) {
  NamePanels(16);
  script.Key(KeyPgDn).Key(KeyPgUp).Key(KeyUp);
  Run(1);
  ASSERT_EQ(script.shots.size(), 4u);
  for (int row = 1; row <= 16; ++row) EXPECT_EQ(Row(0, row), "  Panel " + std::to_string(row));
  EXPECT_EQ(Bar(0), 1);
  EXPECT_EQ(RowAttr(0, 1, 3), colours[6].attr);
  EXPECT_EQ(RowAttr(0, 2, 3), colours[0].attr);
  // All 16 entries fit on one page and the bar is on the first, so none of the three keys changes
  // anything.
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(script.shots[i], script.shots[0]) << i;
  const std::string prompt = "Press PgUp, PgDn, \x18,\x19 .  [RETURN] to edit.";
  ASSERT_EQ(prompt.size(), 42u);
  const std::string row19 = ShotRow(script.shots[0], 19, 19, 60);
  EXPECT_EQ(row19, prompt);
}

TEST_F(ListScreenTest, SeventeenEntriesPageWithMarkersAndTheBarResets) {
  NamePanels(17);
  for (int i = 0; i < 15; ++i) script.Key(KeyDown);
  script.Key(KeyDown);  // shot 16: page 2
  script.Key(KeyUp);    // shot 17: back to page 1
  script.Key(KeyPgDn);  // shot 18: page 2
  script.Key(KeyPgUp);  // shot 19: page 1
  Run(1);
  ASSERT_EQ(script.shots.size(), 20u);
  EXPECT_EQ(Row(0, 1), "  Panel 1");
  // The down arrow on row 16 says that a page follows, the up arrow on row 1 that one comes
  // before.
  EXPECT_EQ(Row(0, 16), "\x19 Panel 16");
  EXPECT_EQ(Bar(15), 16);
  EXPECT_EQ(Row(16, 1), "\x18 Panel 17");
  EXPECT_EQ(Row(16, 2), "");
  EXPECT_EQ(Bar(16), 1);
  EXPECT_EQ(Row(17, 16), "\x19 Panel 16");
  // Page 2 had only one row, so the bar had gone to row 1 and stays there, not on row 16 next to
  // the entry it came from.
  EXPECT_EQ(Bar(17), 1);
  EXPECT_EQ(Row(18, 1), "\x18 Panel 17");
  EXPECT_EQ(Row(19, 1), "  Panel 1");
  EXPECT_EQ(Bar(19), 1);
}

TEST_F(ListScreenTest, BarKeepsItsRowWhenTheNewPageHasIt) {
  NamePanels(30);
  script.Key(KeyDown).Key(KeyDown).Key(KeyDown).Key(KeyPgDn);
  Run(1);
  EXPECT_EQ(Row(4, 1), "\x18 Panel 17");
  EXPECT_EQ(Row(4, 14), "  Panel 30");
  // Page 2 has 30 - 16 = 14 rows, so the bar can stay on row 4, now panel 20.
  EXPECT_EQ(Bar(4), 4);
}

TEST_F(ListScreenTest, FreeSlotsAreSkipped) {
  NamePanels({1, 2, 5, 30});
  Run(1);
  EXPECT_EQ(Row(0, 1), "  Panel 1");
  EXPECT_EQ(Row(0, 2), "  Panel 2");
  EXPECT_EQ(Row(0, 3), "  Panel 5");
  EXPECT_EQ(Row(0, 4), "  Panel 30");
  EXPECT_EQ(Row(0, 5), "");
}

TEST_F(ListScreenTest, EmptySectionShowsNoBarAndLeavesTheScreenAsFound) {
  SetColour(9);
  for (int y = 2; y <= 17; ++y) {
    MoveCursor(2, y);
    PutText(std::string(78, '#'));
  }
  // With no entry to act on, these four keys neither change the list nor end it; the fifth shot is
  // the one before Esc.
  script.Key(KeyEnter).Key(KeyDown).Key(KeyUp).Key(KeyF9);
  Run(2);
  ASSERT_EQ(script.shots.size(), 5u);
  for (int row = 1; row <= 16; ++row) EXPECT_EQ(Row(0, row), "") << row;
  EXPECT_EQ(Bar(0), 0);
  // The work area is left clear; the rest is as it was before.
  for (int y = 2; y <= 17; ++y) EXPECT_EQ(RowText(y, 2, 79), std::string(78, ' ')) << y;
  EXPECT_EQ(RowText(19, 1, 80), std::string(80, ' '));
  EXPECT_EQ(RowText(23, 58, 63), std::string(6, ' '));
}

TEST_F(ListScreenTest, KeyLabelsByKindAreShownAndTakenAway) {
  struct Case {
    int kind, key;
    const char *upper, *lower;
  } cases[] = {{3, 9, "Delete", "Keybrd"},
               {3, 10, "  Add ", "Keybrd"},
               {4, 9, "Delete", "Prompt"},
               {5, 10, "  Add ", "Prompt"},
               {6, 8, " Std. ", "Colors"}};
  for (const Case& c : cases) {
    script.shots.clear();
    ScreenCopy before;
    // The list leaves the work area clear, so it has to be clear in the first copy too, or the
    // comparison below would fail.
    ClearWorkArea();
    SaveScreen(before);
    Run(c.kind);
    // Each label takes 7 columns with its divider: F8 starts at 51, F9 at 58 and F10 at 65.
    const int x = 7 * (c.key - 1) + 2;
    const std::string upper = ShotRow(script.shots[0], 23, x, x + 5);
    const std::string lower = ShotRow(script.shots[0], 24, x, x + 5);
    EXPECT_EQ(upper, c.upper) << c.kind;
    EXPECT_EQ(lower, c.lower) << c.kind;
    ScreenCopy after;
    SaveScreen(after);
    EXPECT_EQ(after, before) << c.kind;
  }
  script.shots.clear();
  Run(1);
  for (int key = 8; key <= 10; ++key) {
    const int x = 7 * (key - 1) + 2;
    const std::string upper = ShotRow(script.shots[0], 23, x, x + 5);
    EXPECT_EQ(upper, std::string(6, ' ')) << key;  // panels and help pages set none
  }
}

TEST_F(ListScreenTest, ColourRowsStandInTheirOwnColourAndF8RestoresTheDefaults) {
  for (int i = 0; i < ColourCount; ++i) {
    colours[i].name.Set("Colour " + std::to_string(i + 1));
    colours[i].attr = static_cast<Byte>(0x21 + i);
  }
  colours[6].attr = 0x70;  // the bar
  script.Key(KeyDown).Key(KeyF8).Key(KeyPgDn);
  Run(6);
  ASSERT_EQ(script.shots.size(), 4u);
  EXPECT_EQ(Row(0, 2), "  Colour 2");
  EXPECT_EQ(RowAttr(0, 1), 0x70);  // selected
  EXPECT_EQ(RowAttr(0, 2), 0x22);
  EXPECT_EQ(RowAttr(0, 3), 0x23);
  EXPECT_EQ(RowAttr(1, 1), 0x21);  // the bar moved on
  EXPECT_EQ(RowAttr(1, 2), 0x70);
  for (int i = 0; i < ColourCount; ++i) {
    EXPECT_EQ(colours[i].attr, defaultColours[i]) << i;
    // The reset touches the attributes only and keeps the names.
    EXPECT_EQ(colours[i].name.Text(), "Colour " + std::to_string(i + 1));
  }
  // After the reset every row is drawn in its default attribute.
  EXPECT_EQ(RowAttr(2, 3), defaultColours[2]);
  EXPECT_EQ(RowAttr(2, 16), defaultColours[15]);
  EXPECT_EQ(Row(3, 1), "\x18 Colour 17");
  // Row r of page 2 is colour 16 + r, so this is colour 19.
  EXPECT_EQ(RowAttr(3, 3), 0x00);
  EXPECT_EQ(RowAttr(3, 14), 0x00);
}

TEST_F(ListScreenTest, F8ResetsColoursEvenWithoutNamesAndOnlyInTheColourList) {
  for (int i = 0; i < ColourCount; ++i) colours[i].attr = 0x55;
  NamePanels(3);
  // In the panel list F8 leaves the colours alone. The colour list below has no named entries, yet
  // F8 there still resets all of them.
  script.Key(KeyF8);
  Run(1);
  EXPECT_EQ(colours[20].attr, 0x55);
  script.Key(KeyF8);
  Run(6);
  for (int i = 0; i < ColourCount; ++i) EXPECT_EQ(colours[i].attr, defaultColours[i]) << i;
}

TEST_F(ListScreenTest, EntryNamesAndNeighboursStayWithinEachKind) {
  keyboardSet.keyboards[4].name.Set("Fifth");
  keyboardSet.keyboards[1].name.Set("Second");
  prompts.pairs[19].lineA.Set("A twenty");
  prompts.pairs[2].lineB.Set("B three");
  helpPages[29].name.Set("Last help");
  std::string caption = "kept";
  int n = 6;
  // The number is passed by reference: one outside the kind, such as 6 of 5 keyboards, comes back
  // as 0 and the caption is left as it was.
  EntryName(ListKind::Keyboards, n, caption);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(caption, "kept");
  n = 5;
  EntryName(ListKind::Keyboards, n, caption);
  EXPECT_EQ(caption, "Fifth");
  n = 20;
  EntryName(ListKind::PromptsA, n, caption);
  EXPECT_EQ(caption, "A twenty");
  n = 21;
  EntryName(ListKind::PromptsA, n, caption);
  EXPECT_EQ(n, 0);

  // From 0, NextEntry gives the first named entry, and a result of 0 means that there is none. The
  // start need not be an entry: from 9, beyond the five keyboards, PrevEntry finds 5.
  struct Case {
    int kind, from, next, prev;
  } cases[] = {{3, 0, 2, 0}, {3, 2, 5, 0},  {3, 5, 0, 2},  {4, 0, 20, 0}, {4, 20, 0, 0}, {5, 0, 3, 0},
               {5, 3, 0, 0}, {2, 0, 30, 0}, {2, 30, 0, 0}, {6, 0, 0, 0},  {3, 9, 0, 5}};
  for (const Case& c : cases) {
    EXPECT_EQ(NextEntry(ListKindOf(c.kind), c.from), c.next) << c.kind << " " << c.from;
    EXPECT_EQ(PrevEntry(ListKindOf(c.kind), c.from), c.prev) << c.kind << " " << c.from;
  }
}

TEST_F(ListScreenTest, PromptListsShowTheirOwnLine) {
  prompts.pairs[0].lineA.Set("first A");
  prompts.pairs[0].lineB.Set("first B");
  // This pair has only its second line, so it is an entry in list 5 and none in list 4.
  prompts.pairs[1].lineB.Set("second B");
  Run(4);
  EXPECT_EQ(Row(0, 1), "  first A");
  EXPECT_EQ(Row(0, 2), "");
  script.shots.clear();
  Run(5);
  EXPECT_EQ(Row(0, 1), "  first B");
  EXPECT_EQ(Row(0, 2), "  second B");
}

}  // namespace
