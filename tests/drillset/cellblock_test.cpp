// Blocks of cells in the panel and help page editors: marked with Shift and
// the arrows, copied (Alt+C), cut (Alt+X) and pasted (Alt+V) with their
// attributes, across pages, panels and help pages. The edits are checked in
// the file they save: the cells and attributes at their new places, and
// every other byte as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "drillset/cellblock.h"
#include "drillset/helpeditor.h"
#include "drillset/paneleditor.h"
#include "screenlib/areas.h"
#include "screenlib/keys.h"
#include "store/backend.h"
#include "store/packedline.h"
#include "store/settings.h"
#include "store/settingsfile.h"
#include "tests/drillset/pictureeditortest.h"
#include "tests/support/testkit.h"
#include "tools/settingsimage.h"

namespace {

constexpr Byte panelBackground = 0x1E, helpBackground = 0x17, frame = 0x4F;

// The cells of a picture, row by row, `width` cells a row.
struct Grid {
  int width = 0;
  std::vector<Byte> cells;
  size_t Index(int col, int row) const {
    return 2 * (static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(col));
  }
  Byte* At(int col, int row) { return &cells[Index(col, row)]; }
  const Byte* At(int col, int row) const { return &cells[Index(col, row)]; }
  bool operator==(const Grid&) const = default;
};

// rows lines of `width` cells; lines past the list blank in the background.
Grid GridOf(const LineList& lines, int width, int rows, Byte background) {
  Grid g{width, {}};
  g.cells.resize(2 * static_cast<size_t>(width) * static_cast<size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    if (static_cast<size_t>(r) < lines.size()) {
      UnpackCells(lines[static_cast<size_t>(r)], g.At(0, r), width);
    } else {
      for (int c = 0; c < width; ++c) {
        g.At(c, r)[0] = ' ';
        g.At(c, r)[1] = background;
      }
    }
  }
  return g;
}

// What the editor must have made of a grid: cells copied, or blanked.
void CopyCells(Grid& g, const Grid& from, int col, int row, int w, int h, int toCol, int toRow) {
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      if (toCol + c >= g.width || toRow + r >= static_cast<int>(g.cells.size()) / (2 * g.width)) continue;
      Byte* to = g.At(toCol + c, toRow + r);
      const Byte* src = from.At(col + c, row + r);
      to[0] = src[0];
      to[1] = src[1];
    }
}
void BlankCells(Grid& g, int col, int row, int w, int h, Byte background) {
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      g.At(col + c, row + r)[0] = ' ';
      g.At(col + c, row + r)[1] = background;
    }
}

// A line of `cells` cells: text in the background, the cells from `from`
// on in the frame's colour.
PackedLine Line(const std::string& text, Byte background, int cells, int from = 99) {
  std::vector<Byte> row(2 * static_cast<size_t>(cells));
  for (int i = 0; i < cells; ++i) {
    const bool inText = i < static_cast<int>(text.size());
    row[2 * static_cast<size_t>(i)] = inText ? static_cast<Byte>(text[static_cast<size_t>(i)]) : ' ';
    row[2 * static_cast<size_t>(i) + 1] = i >= from && inText ? frame : background;
  }
  PackedLine line;
  PackCells(row.data(), cells, line);
  return line;
}

class CellBlockTest : public PictureEditorTest {
 protected:
  std::vector<Byte> loaded;

  void SetUp() override {
    PictureEditorTest::SetUp();
    CopiedBlock() = CellBlock{};
    for (int n : {0, 1}) {
      panels[n].name.Set(n == 0 ? "Framed" : "Plain");
      panels[n].background = panelBackground;
    }
    // Panel 1: a small frame in its own colour, with a Hebrew letter in it.
    panels[0].lines.push_back(Line("Hello", panelBackground, 32));
    panels[0].lines.push_back(Line("x \xC9\xCD\xBB", panelBackground, 32, 2));
    panels[0].lines.push_back(Line("  \xBA\x99\xBA", panelBackground, 32, 2));
    panels[0].lines.push_back(Line("  \xC8\xCD\xBC", panelBackground, 32, 2));
    panels[1].lines.push_back(Line("second panel", panelBackground, 32));
    helpPages[0].name.Set("Help");
    helpPages[0].background = helpBackground;
    for (int i = 1; i <= 25; ++i) helpPages[0].lines.push_back(Line("help " + std::to_string(i), helpBackground, 76));
    loaded = BuildSettingsFile(FileExtras{});
    LoadSettingsFromImage(BlockFile{"HEBREW.FIL", loaded});
    currentKeyboard = 1;
  }

  static Grid Panel(int n) { return GridOf(PanelAt(n)->lines, 32, 12, panelBackground); }
  static Grid Help(int n, int rows) { return GridOf(HelpPageAt(n)->lines, 76, rows, helpBackground); }

  // The saved file differs from the loaded one in the lines of the given
  // panels and help pages only.
  void ExpectOnlyTheseChanged(std::vector<int> changedPanels, std::vector<int> changedHelp) {
    const std::vector<Byte> saved = SaveSettingsToImage().bytes;
    std::vector<PanelDef> panelsSaved;
    std::vector<HelpPageDef> helpSaved;
    for (int n : changedPanels) panelsSaved.push_back(*PanelAt(n));
    for (int n : changedHelp) helpSaved.push_back(*HelpPageAt(n));
    LoadSettingsFromImage(BlockFile{"HEBREW.FIL", loaded});
    for (size_t i = 0; i < changedPanels.size(); ++i) {
      PanelAt(changedPanels[i])->lines = panelsSaved[i].lines;
      PanelAt(changedPanels[i])->lineCount = panelsSaved[i].lineCount;
    }
    for (size_t i = 0; i < changedHelp.size(); ++i) {
      HelpPageAt(changedHelp[i])->lines = helpSaved[i].lines;
      HelpPageAt(changedHelp[i])->lineCount = helpSaved[i].lineCount;
    }
    EXPECT_EQ(SaveSettingsToImage().bytes, saved);
    LoadSettingsFromImage(BlockFile{"HEBREW.FIL", saved});
  }

  // Down to the frame's top left corner (45, 5), then the 3 by 3 frame marked.
  void MarkTheFrame() {
    script.Key(KeyDown).Key(KeyRight).Key(KeyRight);
    script.Scan(ScanShiftDown).Scan(ScanShiftDown).Scan(ScanShiftRight).Scan(ScanShiftRight);
  }
};

TEST_F(CellBlockTest, ShiftedArrowsMarkARectangleShownInOtherColoursWhileTheCellsKeepTheirOwn) {
  const Grid before = Panel(1);
  script.Key(KeyDown).Key(KeyRight).Key(KeyRight).Key(KeyRight);  // (46, 5)
  script.Scan(ScanShiftDown).Scan(ScanShiftRight);                // to (47, 6)
  // On past the first corner, to (44, 4).
  script.Scan(ScanShiftUp).Scan(ScanShiftUp).Scan(ScanShiftLeft).Scan(ScanShiftLeft).Scan(ScanShiftLeft);
  script.Key(KeyRight).Key(KeyF10);
  EditPanel(1);
  ASSERT_EQ(script.shots.size(), 13u);
  auto marked = [&](const ScreenCopy& shot, int x0, int y0, int x1, int y1) {
    for (int y = 3; y <= 8; ++y)
      for (int x = 42; x <= 49; ++x) {
        const bool in = x >= x0 && x <= x1 && y >= y0 && y <= y1;
        const Byte own = ShotAttr(script.shots[0], x, y);  // before any key
        EXPECT_EQ(ShotAttr(shot, x, y), in ? own ^ 0x77 : own) << x << "," << y;
        EXPECT_EQ(ShotChar(shot, x, y), ShotChar(script.shots[0], x, y)) << x << "," << y;
      }
  };
  {
    SCOPED_TRACE("after Shift+Down, Shift+Right");
    marked(script.shots[6], 46, 5, 47, 6);
  }
  {
    SCOPED_TRACE("past the first corner, up and to the left");
    marked(script.shots[11], 44, 4, 46, 5);
  }
  {
    SCOPED_TRACE("a plain arrow ends the mark");
    marked(script.shots[12], 0, 0, 0, 0);
  }
  // Marking changes nothing: the file is saved as it was loaded.
  EXPECT_EQ(Panel(1), before);
  EXPECT_EQ(SaveSettingsToImage().bytes, loaded);
  EXPECT_EQ(script.bells, 0);
}

// Copy and cut, then a paste at another place of the same panel: the cells
// with their attributes, and nothing else.
TEST_F(CellBlockTest, CopyOrCutThenPasteMovesTheCellsWithTheirAttributes) {
  for (const bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "cut" : "copy");
    SetUp();
    const Grid before = Panel(1);
    MarkTheFrame();
    script.Scan(cut ? ChordCut : ChordCopy);
    // The cursor stands on the frame's bottom right (47, 7); the paste goes
    // to (55, 9).
    for (int i = 0; i < 8; ++i) script.Key(KeyRight);
    script.Key(KeyDown).Key(KeyDown).Scan(ChordPaste).Key(KeyF10);
    EditPanel(1);
    Grid expected = before;
    if (cut) BlankCells(expected, 2, 1, 3, 3, panelBackground);
    CopyCells(expected, before, 2, 1, 3, 3, 12, 5);
    EXPECT_EQ(Panel(1), expected);
    EXPECT_EQ(*Panel(1).At(13, 6), 0x99);
    EXPECT_EQ(Panel(1).At(12, 5)[1], frame);
    ExpectOnlyTheseChanged({1}, {});
    EXPECT_EQ(script.bells, 0);
  }
}

// A paste near the edges writes what falls inside the area and nothing
// around it: the panel's box and margins stay as they were.
TEST_F(CellBlockTest, APasteIsCutToTheArea) {
  const Grid before = Panel(1);
  MarkTheFrame();
  script.Scan(ChordCopy);
  for (int i = 0; i < 30; ++i) script.Key(KeyRight);  // to (74, 7), the last column
  for (int i = 0; i < 10; ++i) script.Key(KeyDown);   // to (74, 15), the last row
  script.Scan(ChordPaste).Key(KeyF10);
  EditPanel(1);
  Grid expected = before;
  CopyCells(expected, before, 2, 1, 3, 3, 31, 11);
  EXPECT_EQ(Panel(1), expected);
  const ScreenCopy& pasted = script.shots.back();
  const ScreenCopy& copied = script.shots[8];
  for (int y = 3; y <= 17; ++y)
    for (int x = 40; x <= 78; ++x) {
      if (x == 74 && y == 15) continue;
      EXPECT_EQ(ShotChar(pasted, x, y), ShotChar(copied, x, y)) << x << "," << y;
      EXPECT_EQ(ShotAttr(pasted, x, y), ShotAttr(copied, x, y)) << x << "," << y;
    }
  ExpectOnlyTheseChanged({1}, {});
}

// The block stays for the run: from panel 1 into panel 2, then onto the
// second page of a help page; and from a help page's first page to its second.
TEST_F(CellBlockTest, TheBlockGoesFromPanelToPanelAndOntoTheSecondPageOfAHelpPage) {
  const Grid panel1 = Panel(1), panel2 = Panel(2), help = Help(1, 36);
  MarkTheFrame();
  script.Scan(ChordCopy).Key(KeyEsc);
  EditPanel(1);
  // Panel 2: pasted at (50, 8).
  for (int i = 0; i < 7; ++i) script.Key(KeyRight);
  for (int i = 0; i < 4; ++i) script.Key(KeyDown);
  script.Scan(ChordPaste).Key(KeyF10);
  EditPanel(2);
  // The help page: the cursor starts on (3, 1), Right puts it on (4, 1); on
  // page 2 it goes to (10, 3).
  script.Key(KeyRight).Key(KeyPgDn);
  for (int i = 0; i < 6; ++i) script.Key(KeyRight);
  script.Key(KeyDown).Key(KeyDown).Scan(ChordPaste);
  // "help 1" .. "help 3" on page 1, 5 cells from (4, 1), go to page 2 at (30, 10).
  script.Key(KeyPgUp).Key(KeyUp).Key(KeyUp);
  for (int i = 0; i < 6; ++i) script.Key(KeyLeft);  // (4, 1)
  script.Scan(ScanShiftDown).Scan(ScanShiftDown);
  for (int i = 0; i < 4; ++i) script.Scan(ScanShiftRight);
  script.Scan(ChordCopy).Key(KeyPgDn);
  for (int i = 0; i < 18; ++i) script.Key(KeyRight);  // from (8, 3) to (26, 3)
  for (int i = 0; i < 7; ++i) script.Key(KeyDown);
  script.Scan(ChordPaste).Key(KeyF10);
  EditHelpPage(1);
  EXPECT_TRUE(script.keys.empty());
  EXPECT_EQ(script.bells, 0);

  EXPECT_EQ(Panel(1), panel1);
  Grid expected2 = panel2;
  CopyCells(expected2, panel1, 2, 1, 3, 3, 7, 4);
  EXPECT_EQ(Panel(2), expected2);
  Grid expectedHelp = help;
  CopyCells(expectedHelp, panel1, 2, 1, 3, 3, 7, 18 + 2);
  CopyCells(expectedHelp, help, 1, 0, 5, 3, 23, 18 + 9);
  EXPECT_EQ(Help(1, 36), expectedHelp);
  ASSERT_EQ(HelpPageAt(1)->lines.size(), 30u);  // the last paste reaches line 30
  ExpectOnlyTheseChanged({2}, {1});
}

// A cut and a paste are one step each of the editor's history; marking and
// copying are none, so an undo after them takes back the key before.
TEST_F(CellBlockTest, ACutOrAPasteIsOneStepOfTheUndoHistory) {
  const Grid before = Panel(1);
  Grid pasted = before;
  CopyCells(pasted, before, 2, 1, 3, 3, 12, 5);
  auto toThePaste = [&] {
    for (int i = 0; i < 8; ++i) script.Key(KeyRight);
    script.Key(KeyDown).Key(KeyDown);
  };
  const struct {
    const char* name;
    std::function<void()> keys;
    bool changed;  // whether the paste stays
  } cases[] = {
      {"cut, undone",
       [&] {
         MarkTheFrame();
         script.Scan(ChordCut).Scan(ChordUndo);
       },
       false},
      {"paste, undone",
       [&] {
         MarkTheFrame();
         script.Scan(ChordCopy);
         toThePaste();
         script.Scan(ChordPaste).Scan(ChordUndo);
       },
       false},
      {"paste, undone and redone",
       [&] {
         MarkTheFrame();
         script.Scan(ChordCopy);
         toThePaste();
         script.Scan(ChordPaste).Scan(ChordUndo).Scan(ChordRedo);
       },
       true},
      {"a character, then marked and copied, undone",
       [&] {
         script.Char('Z');
         MarkTheFrame();
         script.Scan(ChordCopy).Scan(ChordUndo);
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    c.keys();
    script.Key(KeyF10);
    EditPanel(1);
    EXPECT_EQ(script.bells, 0);
    if (c.changed) {
      EXPECT_EQ(Panel(1), pasted);
      ExpectOnlyTheseChanged({1}, {});
    } else {
      EXPECT_EQ(SaveSettingsToImage().bytes, loaded);
    }
  }
}

// The mouse marks as Shift and the arrows do: a drag with painting off, from
// the cell pressed to the cell reached.
TEST_F(CellBlockTest, ADragWithPaintingOffMarksTheBlock) {
  const Grid before = Panel(1);
  script.Press(47, 7).Drag(46, 6).Drag(45, 5).Release(45, 5).Scan(ChordCut);
  script.Press(50, 6).Drag(52, 8).Press(55, 9).Release(55, 9).Scan(ChordPaste).Key(KeyF10);
  EditPanel(1);
  ASSERT_EQ(script.shots.size(), 11u);
  const ScreenCopy& marked = script.shots[4];  // before Alt+X
  for (int y = 4; y <= 8; ++y)
    for (int x = 44; x <= 48; ++x) {
      const bool in = x >= 45 && x <= 47 && y >= 5 && y <= 7;
      EXPECT_EQ(ShotAttr(marked, x, y), in ? ShotAttr(script.shots[0], x, y) ^ 0x77 : ShotAttr(script.shots[0], x, y))
          << x << "," << y;
    }
  Grid expected = before;
  BlankCells(expected, 2, 1, 3, 3, panelBackground);
  CopyCells(expected, before, 2, 1, 3, 3, 12, 5);
  EXPECT_EQ(Panel(1), expected);
  EXPECT_EQ(script.bells, 0);
}

TEST_F(CellBlockTest, CopyOffersTheTextToTheSystemClipboardThroughTheCodePage) {
  MarkTheFrame();
  script.Scan(ChordCopy).Key(KeyEsc);
  EditPanel(1);
  ASSERT_EQ(script.clipboard.size(), 1u);
  EXPECT_EQ(script.clipboard[0], "╔═╗\n║ש║\n╚═╝");
}

TEST_F(CellBlockTest, NothingMarkedOrCopiedRingsTheBellAndChangesNothing) {
  script.Scan(ChordCopy).Scan(ChordCut).Scan(ChordPaste).Key(KeyF10);
  EditPanel(1);
  EXPECT_EQ(script.bells, 3);
  EXPECT_TRUE(script.clipboard.empty());
  EXPECT_EQ(SaveSettingsToImage().bytes, loaded);
}

}  // namespace
