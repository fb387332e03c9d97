// The mouse on the settings editor's screens: each click reaches the screen
// and the settings its keys would, a drag paints the cells it crosses, the
// wheel turns help pages.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "drillset/colourpicker.h"
#include "drillset/helpeditor.h"
#include "drillset/keymapeditor.h"
#include "drillset/listscreen.h"
#include "drillset/paneleditor.h"
#include "screenlib/areas.h"
#include "screenlib/colours.h"
#include "screenlib/keyboardhelp.h"
#include "screenlib/keys.h"
#include "screenlib/menu.h"
#include "store/settings.h"
#include "tests/drillset/pictureeditortest.h"
#include "tests/support/testkit.h"

namespace {

using Feed = std::function<void(ScriptConsole&)>;

// How a run ended: the screen, the last screen waited on, the bells, and
// what the test takes from the settings.
struct End {
  ScreenCopy screen{};
  ScreenCopy lastShot{};
  int bells = 0;
  std::string settings;
};

class EditorMouseTest : public PictureEditorTest {
 protected:
  std::function<void()> prepare = [] {};

  End RunFresh(const Feed& feed, const std::function<std::string()>& run) {
    TearDown();
    SetUp();
    script.keys.clear();
    script.shots.clear();
    script.bells = 0;
    prepare();
    feed(script);
    End e;
    e.settings = run();
    SaveScreen(e.screen);
    if (!script.shots.empty()) e.lastShot = script.shots.back();
    e.bells = script.bells;
    // A click's release may be left unread where the press ended the
    // screen; the next screen passes it by.
    while (!script.keys.empty() && script.keys.front().mouse.kind == MouseEvent::Kind::Release) script.keys.pop_front();
    EXPECT_TRUE(script.keys.empty()) << "the screen ended before its input";
    return e;
  }

  // Trail: an area whose attributes are left out, where the keys leave a
  // trail of the cells a highlight passed over and a click jumps.
  void ExpectSameEnd(const Feed& keys, const Feed& mouse, const std::function<std::string()>& run,
                     Area trail = {1, 1, 0, 0}) {
    End byKeys = RunFresh(keys, run);
    End byMouse = RunFresh(mouse, run);
    for (End* e : {&byKeys, &byMouse}) {
      for (int y = trail.y; y <= trail.Bottom(); ++y)
        for (int x = trail.x; x <= trail.Right(); ++x)
          e->lastShot[CellOffset(x, y) + 1] = e->screen[CellOffset(x, y) + 1] = 0;
    }
    EXPECT_EQ(byMouse.settings, byKeys.settings);
    EXPECT_EQ(byMouse.bells, byKeys.bells);
    EXPECT_EQ(Picture(byMouse.lastShot, WholeScreen), Picture(byKeys.lastShot, WholeScreen));
    EXPECT_EQ(AttrPicture(byMouse.lastShot, WholeScreen), AttrPicture(byKeys.lastShot, WholeScreen));
    EXPECT_TRUE(byMouse.screen == byKeys.screen) << "the screens differ at the end";
  }
};

std::string Hex(Byte b) {
  static const char digits[] = "0123456789ABCDEF";
  return {digits[b >> 4], digits[b & 15]};
}

// --- The list screen ----------------------------------------------------------

TEST_F(EditorMouseTest, ListRowClickMovesTheBarAndOnTheBarIsEnter) {
  prepare = [] {
    for (int n = 1; n <= 5; ++n) panels[static_cast<size_t>(n - 1)].name.Set("Panel " + std::to_string(n));
    wideKeyBar = true;
    DrawKeyBar();
    SetColour(1);
  };
  auto run = [] {
    KeyCode key = 0;
    RunListScreen(1, key);
    return std::string(1, static_cast<char>(key));
  };
  // Row 3 stands on screen row 4; the panel editor opened on it leaves with
  // F10, the list with Esc. Clicks past the last row or beside the rows do
  // nothing.
  ExpectSameEnd([](ScriptConsole& s) { s.Key(KeyDown).Key(KeyDown).Key(KeyEnter).Key(KeyF10).Key(KeyEsc); },
                [](ScriptConsole& s) {
                  s.Click(10, 4).Click(10, 7).Click(2, 4).Click(77, 4).Click(76, 4);
                  s.Key(KeyF10).Key(KeyEsc);
                },
                run);
  // The F10 and Esc boxes of the bar act as their keys: F10 in the editor,
  // Esc in the list.
  ExpectSameEnd([](ScriptConsole& s) { s.Key(KeyDown).Key(KeyEnter).Key(KeyF10).Key(KeyEsc); },
                [](ScriptConsole& s) { s.Click(20, 3).Click(20, 3).Click(66, 23).Click(75, 22); }, run);
}

// --- The colour picker ----------------------------------------------------------

int SwatchAt(int c) { return SwatchColumn + 2 * c; }

TEST_F(EditorMouseTest, SwatchClickChoosesItAndOnTheMarkedOneIsEnter) {
  auto pick = [](int which) {
    return [which] {
      Byte attr = 0x12;  // foreground 2 on background 1
      PickColour(which, attr, 5, 19, "Preview");
      return Hex(attr);
    };
  };
  ExpectSameEnd(
      [](ScriptConsole& s) {
        s.Key(KeyRight).Key(KeyRight).Key(KeyRight).Key(KeyDown).Key(KeyRight).Key(KeyRight).Key(KeyUp);
        s.Key(KeyLeft).Key(KeyEnter);
      },
      [](ScriptConsole& s) {
        s.Click(SwatchAt(5), ForegroundSwatchRow).Click(SwatchAt(3), BackgroundSwatchRow);
        s.Click(SwatchAt(4), ForegroundSwatchRow).Click(SwatchAt(4), ForegroundSwatchRow);
      },
      pick(0));
  // Blinking foregrounds; the cells between swatches take no click.
  ExpectSameEnd([](ScriptConsole& s) { s.Key(KeyLeft).Key(KeyLeft).Key(KeyLeft).Key(KeyEnter); },
                [](ScriptConsole& s) {
                  s.Click(SwatchAt(31), ForegroundSwatchRow).Click(SwatchAt(30) + 1, ForegroundSwatchRow);
                  s.Click(SwatchAt(31), ForegroundSwatchRow);
                },
                pick(1));
  // Only the background row: the foreground row is not shown, and a click
  // where it would be does nothing.
  ExpectSameEnd([](ScriptConsole& s) { s.Key(KeyRight).Key(KeyEnter); },
                [](ScriptConsole& s) {
                  s.Click(SwatchAt(6), ForegroundSwatchRow).Click(SwatchAt(2), BackgroundSwatchRow);
                  s.Click(SwatchAt(2), BackgroundSwatchRow);
                },
                pick(2));
}

// --- The key assignment editor -----------------------------------------------

// The picture's cell of a key character: the shifted one on the upper row.
struct PictureCell {
  int x, y;
};
PictureCell OnPicture(Byte ch) {
  for (const KeyPosition& p : keyPositions) {
    if (p.shifted == ch) return {p.x + KeyMapPictureShiftX, p.y + KeyMapPictureShiftY};
    if (p.unshifted == ch) return {p.x + KeyMapPictureShiftX, p.y + KeyMapPictureShiftY + 1};
  }
  ADD_FAILURE() << "no key " << ch;
  return {0, 0};
}

TEST_F(EditorMouseTest, PictureKeyAndGridCellClicksPickThem) {
  auto run = [] {
    CharMap map{};
    for (int c = 0; c < 128; ++c) map[static_cast<size_t>(c)] = static_cast<Byte>(c);
    KeyCode key = 0;
    EditKeyMap(map, key);
    return Hex(map['q']) + Hex(map['Q']) + Hex(map['z']) + " " + Hex(key);
  };
  const PictureCell q = OnPicture('q'), bigQ = OnPicture('Q'), z = OnPicture('z');
  // Grid cell (col, row) at column 58 + 2 col, row 2 + row; "No assignment."
  // on row 17.
  ExpectSameEnd(
      [](ScriptConsole& s) {
        s.Char('q').Key(KeyDown).Key(KeyRight).Key(KeyEnter);
        s.Char('Q').Key(KeyUp).Key(KeyUp).Key(KeyEnter);
        s.Char('z').Key(KeyDown).Key(KeyDown).Key(KeyDown).Key(KeyLeft).Key(KeyEnter);
        s.Key(KeyEnter);
      },
      [&](ScriptConsole& s) {
        // The blank left of a key's character is its too; off the keys and
        // off the grid nothing happens.
        s.Click(1, 1).Click(q.x - 1, q.y).Click(60, 2).Click(60, 3).Click(59, 3).Click(60, 3);
        s.Click(bigQ.x, bigQ.y).Click(70, 17).Click(58, 17);
        s.Click(z.x, z.y).Click(78, 3).Click(78, 3);
        s.Key(KeyEnter);
      },
      run, Area{58, 2, 22, 16});
}

// --- The page editors ----------------------------------------------------------

constexpr Byte panelBackground = 0x1E;

void PreparePanel() {
  PanelDef& panel = panels[2];
  panel.name.Set("Picture");
  panel.background = panelBackground;
  panel.lines = LineList(1, PackedText("Hello", panelBackground, 32));
  panel.lineCount = 1;
}

std::string PanelText() {
  std::string s;
  for (std::string_view line : panels[2].lines) {
    Byte row[2 * 32];
    UnpackCells(line, row, 32);
    for (int c = 0; c < 32; ++c) s += static_cast<char>(row[2 * c]);
    s += '|';
    for (int c = 0; c < 32; ++c) s += row[2 * c + 1] == panelBackground ? '.' : '#';
    s += '\n';
  }
  return s;
}

TEST_F(EditorMouseTest, PanelClickPlacesTheCursorWithinTheArea) {
  prepare = PreparePanel;
  auto run = [] {
    EditPanel(3);
    return PanelText();
  };
  // The text area is columns 43..74, rows 4..15; a click outside it, on the
  // frame or the status line, does nothing.
  ExpectSameEnd(
      [](ScriptConsole& s) { s.Key(KeyDown).Key(KeyDown).Key(KeyRight).Key(KeyRight).Text("AB").Key(KeyF10); },
      [](ScriptConsole& s) {
        s.Click(42, 6).Click(75, 6).Click(45, 16).Click(45, 3).Click(30, 20).Click(45, 6).Text("AB");
        s.Key(KeyF10);
      },
      run);
}

TEST_F(EditorMouseTest, DragWithPaintPaintsExactlyTheCellsItCrosses) {
  PreparePanel();
  // Paint on at the first cell; a press and a drag along row 5, then on a
  // diagonal, then down past the area, whose bottom row stops it; a press
  // outside the area starts no drag.
  script.Key(KeyF6).Press(45, 5).Drag(50, 5).Drag(53, 8).Drag(53, 30).Release(53, 30);
  script.Press(20, 10).Drag(60, 10).Release(60, 10).Key(KeyF10);
  EditPanel(3);
  EXPECT_EQ(script.bells, 0);
  const std::string painted = PanelText();
  std::string marks;
  for (size_t at = painted.find('|'); at != std::string::npos; at = painted.find('|', at + 1))
    marks += painted.substr(at + 1, 32) + "\n";
  EXPECT_EQ("\n" + marks, R"(
#...............................
..######........................
........#.......................
.........#......................
..........#.....................
..........#.....................
..........#.....................
..........#.....................
..........#.....................
..........#.....................
..........#.....................
..........#.....................
)");
}

TEST_F(EditorMouseTest, DragWithoutPaintMovesTheCursorOnly) {
  prepare = PreparePanel;
  auto run = [] {
    EditPanel(3);
    return PanelText();
  };
  ExpectSameEnd([](ScriptConsole& s) { s.Key(KeyDown).Key(KeyDown).Key(KeyRight).Char('x').Key(KeyF10); },
                [](ScriptConsole& s) { s.Press(50, 10).Drag(48, 8).Drag(44, 6).Release(44, 6).Char('x').Key(KeyF10); },
                run);
}

TEST_F(EditorMouseTest, WheelTurnsHelpPagesAsPgUpAndPgDn) {
  prepare = [] {
    HelpPageDef& help = helpPages[4];
    help.name.Set("Using the list");
    help.background = panelBackground;
    help.lines.clear();
    for (int i = 1; i <= 30; ++i) help.lines.push_back(PackedText("line " + std::to_string(i), panelBackground, 76));
    help.lineCount = 30;
  };
  auto run = [] {
    EditHelpPage(5);
    std::string s = std::to_string(helpPages[4].lineCount) + ":";
    for (std::string_view line : helpPages[4].lines) {
      Byte row[2 * 76];
      UnpackCells(line, row, 76);
      s += static_cast<char>(row[0]);
    }
    return s;
  };
  // Wheel up on the first page rings as PgUp does there.
  ExpectSameEnd(
      [](ScriptConsole& s) { s.Key(KeyPgUp).Key(KeyPgDn).Char('Z').Key(KeyPgUp).Char('Y').Key(KeyEsc); },
      [](ScriptConsole& s) { s.Wheel(true).Wheel(false, 10, 10).Char('Z').Wheel(true, 70, 20).Char('Y').Key(KeyEsc); },
      run);
}

TEST_F(EditorMouseTest, WheelInThePanelEditorDoesWhatPgUpDoesThere) {
  prepare = PreparePanel;
  auto run = [] {
    EditPanel(3);
    return PanelText();
  };
  ExpectSameEnd([](ScriptConsole& s) { s.Key(KeyPgDn).Key(KeyPgUp).Char('w').Key(KeyF10); },
                [](ScriptConsole& s) { s.Wheel(false).Wheel(true).Char('w').Key(KeyF10); }, run);
}

}  // namespace
