// The mouse on the library's screens: each click reaches what its key would.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "screenlib/choice.h"
#include "screenlib/colours.h"
#include "screenlib/helpkey.h"
#include "screenlib/helppage.h"
#include "screenlib/keys.h"
#include "screenlib/menu.h"
#include "store/settings.h"
#include "tests/support/screentest.h"
#include "tests/support/testkit.h"

namespace {

// How a run ended: the routine's result and key, the screen, the bells.
struct End {
  int result = 0;
  KeyCode key = 0;
  ScreenCopy screen{};
  int bells = 0;
};

class MouseTest : public ScreenTest {
 protected:
  std::function<void()> prepare = [] {};

  void SetUp() override {
    ScreenTest::SetUp();
    for (int i = 0; i < ColourCount; ++i) colours[i].attr = static_cast<Byte>(0x10 + i);
  }

  // Runs on a fresh console and settings, prepared alike each time, with the
  // input feed queues.
  End RunFresh(const std::function<void(ScriptConsole&)>& feed, const std::function<int(KeyCode&)>& run) {
    TearDown();
    SetUp();
    script.keys.clear();
    script.shots.clear();
    script.bells = 0;
    prepare();
    feed(script);
    End e;
    e.result = run(e.key);
    SaveScreen(e.screen);
    e.bells = script.bells;
    return e;
  }

  void ExpectSameEnd(const std::function<void(ScriptConsole&)>& keys, const std::function<void(ScriptConsole&)>& mouse,
                     const std::function<int(KeyCode&)>& run) {
    const End byKeys = RunFresh(keys, run);
    const End byMouse = RunFresh(mouse, run);
    EXPECT_EQ(byMouse.result, byKeys.result);
    EXPECT_EQ(byMouse.key, byKeys.key);
    EXPECT_EQ(byMouse.bells, byKeys.bells);
    EXPECT_EQ(Picture(byMouse.screen, WholeScreen), Picture(byKeys.screen, WholeScreen));
    EXPECT_TRUE(byMouse.screen == byKeys.screen) << "attributes differ";
  }
};

MenuDef FiveItems() {
  MenuDef m;
  m.title.Set("Main Menu");
  for (int i = 1; i <= 5; ++i) {
    MenuItem item;
    item.text.Set("Item " + std::to_string(i));
    m.items.push_back(item);
  }
  m.itemCount = 5;
  m.itemWidth = 20;
  return m;
}

// Five items stand on rows 6, 8, ... 14 from column 7, 20 cells wide.
constexpr int ItemColumn = 7;
int ItemRow(int i) { return 6 + 2 * (i - 1); }

TEST_F(MouseTest, MenuClickSelectsAnItemAndOnTheSelectedOneIsEnter) {
  const MenuDef menu = FiveItems();
  auto run = [&](KeyCode& key) { return ShowMenu(1, menu, key, KeySet{KeyEnter, KeyEsc}); };
  // Clicks off the items (the frame, the connector, the end of the bar) come
  // to nothing, in silence.
  ExpectSameEnd(
      [](ScriptConsole& s) { s.Key('4').Key(KeyEnter); },
      [](ScriptConsole& s) {
        s.Click(ItemColumn - 1, ItemRow(4)).Click(ItemColumn + 20, ItemRow(4)).Click(ItemColumn, ItemRow(4) + 1);
        s.Click(ItemColumn + 19, ItemRow(4)).Click(ItemColumn, ItemRow(4));
      },
      run);
  ExpectSameEnd([](ScriptConsole& s) { s.Key(KeyEnter); },
                [](ScriptConsole& s) { s.Click(ItemColumn + 5, ItemRow(1)); }, run);
}

TEST_F(MouseTest, ChoiceClickSelectsAnOptionAndOnTheSelectedOneIsEnter) {
  // List 2 at column 10, row 12: "Printer" from column 12, "File" from 21.
  auto run = [](KeyCode& key) {
    int choice = 0;
    ChooseOption(2, 10, 12, 30, 14, choice, key, KeySet{KeyEnter, KeyEsc});
    return choice;
  };
  ExpectSameEnd([](ScriptConsole& s) { s.Key(KeyRight).Key(KeyEnter); },
                [](ScriptConsole& s) { s.Click(19, 12).Click(24, 12).Click(21, 12).Click(24, 12); }, run);
  ExpectSameEnd([](ScriptConsole& s) { s.Key(KeyRight).Key(KeyLeft).Key(KeyEnter); },
                [](ScriptConsole& s) { s.Click(22, 12).Click(12, 12).Click(18, 12); }, run);
}

struct BarCase {
  bool wide;
  int x;
  KeyCode key;
};

TEST_F(MouseTest, KeyBarBoxesAreTheirKeysWhereTheBarIsShown) {
  const BarCase cases[] = {
      {true, 2, KeyF1},   {true, 7, KeyF1},   {true, 9, KeyF2},   {true, 16, KeyF3},   {true, 23, KeyF4},
      {true, 30, KeyF5},  {true, 37, KeyF6},  {true, 44, KeyF7},  {true, 51, KeyF8},   {true, 58, KeyF9},
      {true, 65, KeyF10}, {true, 70, KeyF10}, {true, 73, KeyEsc}, {true, 78, KeyEsc},  {false, 19, KeyF1},
      {false, 28, KeyF1}, {false, 30, KeyF2}, {false, 41, KeyF3}, {false, 52, KeyEsc}, {false, 61, KeyEsc},
  };
  for (const BarCase& c : cases) {
    for (int y = KeyNameRow; y <= KeyLowerLabelRow; ++y) {
      InitConsole();
      wideKeyBar = c.wide;
      DrawKeyBar();
      script.Click(c.x, y);
      EXPECT_EQ(GetKeyCode(), c.key) << (c.wide ? "wide " : "narrow ") << c.x << "," << y;
    }
  }
  // The frame and the gaps between boxes are no box.
  wideKeyBar = true;
  DrawKeyBar();
  for (int x : {1, 8, 72, 79, 80}) script.Click(x, 22);
  script.Click(5, 21).Click(5, 25).Key('x');
  EXPECT_EQ(GetKeyCode(), 'x');
  EXPECT_EQ(script.bells, 0);
}

TEST_F(MouseTest, BarCoveredOrNeverDrawnTakesNoClick) {
  // As in the font loader, which has no bar: the narrow bar's place is blank.
  script.Click(30, 22).Click(55, 23);
  // A bar covered by something else.
  wideKeyBar = true;
  DrawKeyBar();
  MoveCursor(1, 22);
  PutText(std::string(80, '-'));
  script.Click(9, 23).Key('k');
  EXPECT_EQ(GetKeyCode(), 'k');
  EXPECT_EQ(script.bells, 0);
}

TEST_F(MouseTest, F1BoxShowsHelpAsF1Does) {
  prepare = [] {
    HelpPageDef& p = helpPages[1];
    p.title.Set("Help");
    p.lineCount = 1;
    p.lines = LineList(1, PackedText("the help", 0x47, 76));
    currentHelpPage = 2;
    wideKeyBar = true;
    DrawKeyBar();
  };
  auto run = [](KeyCode& key) {
    GetKey(key);
    return 0;
  };
  const End byKeys = RunFresh([](ScriptConsole& s) { s.Key(KeyF1).Key(' ').Key('z'); }, run);
  const size_t helpShot = 1;
  const ScreenCopy helpByKeys = script.shots[helpShot];
  const End byMouse = RunFresh([](ScriptConsole& s) { s.Click(4, 23).Key(' ').Key('z'); }, run);
  EXPECT_EQ(byMouse.key, 'z');
  EXPECT_TRUE(byMouse.screen == byKeys.screen);
  // (The click's release is read while the help is shown, so its shot is 2.)
  EXPECT_EQ(Picture(script.shots[helpShot + 1], WholeScreen), Picture(helpByKeys, WholeScreen));
}

TEST_F(MouseTest, OtherEventsPassInSilence) {
  MouseEvent right;
  right.kind = MouseEvent::Kind::Press;
  right.button = 2;
  right.x = 10;
  right.y = 10;
  script.Click(10, 10).Drag(11, 10).Release(11, 10).Mouse(right).Wheel(true).Wheel(false).Key('a');
  EXPECT_EQ(GetKeyCode(), 'a');
  // Readers that take the mouse get the left button's press and drag and
  // the wheel; the release and the other buttons never reach them.
  script.Click(10, 10).Drag(11, 10).Mouse(right).Wheel(false).Key('b');
  EXPECT_EQ(GetKeyCodeOrMouse(), 0);
  EXPECT_TRUE(IsClickAt(MouseEventRead(), 10, 10));
  EXPECT_EQ(GetKeyCodeOrMouse(), 0);
  EXPECT_EQ(MouseEventRead().kind, MouseEvent::Kind::Drag);
  EXPECT_EQ(GetKeyCodeOrMouse(), 0);
  EXPECT_EQ(WheelPageKey(MouseEventRead()), KeyPgDn);
  EXPECT_EQ(GetKeyCodeOrMouse(), 'b');
  // The character device knows no mouse.
  script.Click(3, 3).Key(KeyF2);
  EXPECT_EQ(ReadKbdChar(), 27);
  EXPECT_EQ(ReadKbdChar(), 0x3C);
  EXPECT_EQ(script.bells, 0);
}

TEST_F(MouseTest, WheelTurnsHelpPagesAsPgUpAndPgDn) {
  prepare = [] {
    HelpPageDef& p = helpPages[3];
    p.title.Set("Long help");
    p.background = 0x47;
    p.lineCount = 40;
    p.lines.clear();
    for (int i = 1; i <= 40; ++i) p.lines.push_back(PackedText("line " + std::to_string(i), 0x4E, 76));
    currentHelpPage = 4;
  };
  auto run = [](KeyCode&) {
    ShowHelpPage();
    return 0;
  };
  const End byKeys = RunFresh(
      [](ScriptConsole& s) { s.Key(KeyPgUp).Key(KeyPgDn).Key(KeyPgDn).Key(KeyPgDn).Key(KeyPgUp).Key(' '); }, run);
  const std::vector<ScreenCopy> keyShots = script.shots;
  // Clicks on the page do nothing.
  const End byMouse = RunFresh(
      [](ScriptConsole& s) { s.Wheel(true).Wheel(false).Click(5, 5).Wheel(false).Wheel(false).Wheel(true).Key(' '); },
      run);
  EXPECT_TRUE(byMouse.screen == byKeys.screen);
  ASSERT_EQ(script.shots.size(), keyShots.size() + 2);  // the click's press and release
  for (size_t i : {0u, 1u, 2u}) EXPECT_TRUE(script.shots[i] == keyShots[i]) << i;
  for (size_t i = 3; i < keyShots.size(); ++i) EXPECT_TRUE(script.shots[i + 2] == keyShots[i]) << i;
}

}  // namespace
