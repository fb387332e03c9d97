// Undo and redo in the panel and help page editors: each key's change of the
// page is a step, and so is each row deleted or inserted, page turned and
// background changed; undoing them all gives the page as the editor opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "drillset/helpeditor.h"
#include "drillset/paneleditor.h"
#include "drillset/undo.h"
#include "screenlib/keys.h"
#include "store/settings.h"
#include "tests/drillset/pictureeditortest.h"
#include "tests/support/testkit.h"
#include "tests/support/undoscript.h"

namespace {

constexpr Byte background = 0x1E;
using Keys = std::vector<std::vector<KeyCode>>;

struct PageUndoCase {
  const char* name;
  bool help;     // a help page of 20 lines, else a panel of 3
  Keys setup;    // keys before the steps that make no step (moves)
  Keys steps;    // each made by its last key
  Keys opening;  // then steps made by their first key (a picker reads the rest)
};

// What a page editor leaves in its record.
struct PageRecord {
  std::vector<std::string> lines;
  Byte background = 0;
  int lineCount = 0;
  bool operator==(const PageRecord&) const = default;
};

class PageUndo : public PictureEditorTest, public ::testing::WithParamInterface<PageUndoCase> {
 protected:
  std::unique_ptr<UndoScript> undo;

  void SetUp() override {
    PictureEditorTest::SetUp();
    ResetSettingsHistory();
  }
  void TearDown() override {
    SetConsoleBackend(&script);
    PictureEditorTest::TearDown();
  }
  void Open(bool withSteps = true) {
    const PageUndoCase& c = GetParam();
    panels[2] = PanelDef{};
    panels[2].name.Set("Picture");
    panels[2].background = background;
    for (const char* t : {"Hello", "  world", "again"}) panels[2].lines.push_back(PackedText(t, background, 32));
    panels[2].lineCount = 3;
    helpPages[4] = HelpPageDef{};
    helpPages[4].name.Set("Using the list");
    helpPages[4].background = background;
    for (int i = 1; i <= 20; ++i) helpPages[4].lines.push_back(PackedText("line " + std::to_string(i), background, 76));
    helpPages[4].lineCount = 20;
    undo = std::make_unique<UndoScript>();
    SetConsoleBackend(undo.get());
    if (!withSteps) return;
    for (const auto& k : c.setup) undo->Keys(k);
    undo->Steps(c.steps);
    undo->StepsOpening(c.opening);
  }
  PageRecord Edit() {
    const PageUndoCase& c = GetParam();
    undo->Key(KeyEsc);
    if (c.help) {
      EditHelpPage(5);
    } else {
      EditPanel(3);
    }
    PageRecord r;
    if (c.help) {
      r.lines.assign(helpPages[4].lines.begin(), helpPages[4].lines.end());
      r.background = helpPages[4].background;
      r.lineCount = helpPages[4].lineCount;
    } else {
      r.lines.assign(panels[2].lines.begin(), panels[2].lines.end());
      r.background = panels[2].background;
      r.lineCount = panels[2].lineCount;
    }
    EXPECT_TRUE(ScreenIs(before));
    return r;
  }
};

TEST_P(PageUndo, UndoShowsEachPageBeforeItsStepAndRedoGivesWhatTheEditsAlone) {
  Open(false);
  const PageRecord opened = Edit();  // Esc at once: the page as it opened
  Open();
  const PageRecord edited = Edit();
  ASSERT_NE(edited, opened) << "the steps change nothing";
  const int bells = undo->bells;
  EXPECT_EQ(StepSettings(ChordUndo), GetParam().help ? "Undone: help page 5" : "Undone: panel 3");

  Open();
  undo->UndoAllRedoAll();
  EXPECT_EQ(Edit(), edited);
  EXPECT_TRUE(undo->Mirrored());
  EXPECT_EQ(undo->bells, bells + 2);

  Open();
  undo->UndoAll();
  EXPECT_EQ(Edit(), opened);
  EXPECT_EQ(undo->bells, bells);
}

TEST_P(PageUndo, AfterUndoingEverythingTheEditorLeavesNoStep) {
  ResetSettingsHistory();
  Open();
  undo->UndoAll();
  Edit();
  EXPECT_EQ(StepSettings(ChordUndo), "");  // the bell: the page was left as it opened
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageUndo,
    ::testing::Values(
        PageUndoCase{"PanelTyping", false, {}, {{'a'}, {'b'}, {KeyDown, KeyDown, 'c'}, {KeyEnter, 'd'}}, {}},
        PageUndoCase{"PanelDelAndInsertShift", false, {}, {{KeyDel}, {KeyDel}, {KeyDown, 'x'}}, {}},
        PageUndoCase{"PanelOverwriteAtTheRowEnd", false, {}, {{KeyIns}, {KeyEnd, 'x'}, {'y'}, {'z'}}, {}},
        // Painting: F6 paints the cell under the cursor, each move the next.
        PageUndoCase{"PanelPaint", false, {}, {{KeyF6}, {KeyRight}, {KeyDown}, {KeyF6}, {KeyRight, 'q'}}, {}},
        PageUndoCase{"PanelColourThenPaint", false, {}, {{KeyF6}}, {{KeyF5, KeyRight, KeyEnter}}},
        PageUndoCase{"PanelRowsDeletedAndInserted", false, {}, {{KeyF7}, {KeyDown, KeyF8}, {'n'}, {KeyF8}}, {}},
        PageUndoCase{"PanelBackground", false, {}, {{'a'}}, {{KeyF4, KeyRight, KeyEnter}}},
        PageUndoCase{
            "HelpTypingAcrossPages", true, {}, {{'a'}, {KeyPgDn}, {'b'}, {KeyPgDn}, {'c'}, {KeyPgUp}, {KeyPgUp}}, {}},
        PageUndoCase{
            "HelpRowsFlowAcrossThePageEnd", true, {}, {{KeyF7}, {KeyF7}, {KeyDown, KeyF8}, {KeyPgDn}, {KeyF7}}, {}},
        PageUndoCase{
            "HelpBackgroundOnATrimmedLastPage", true, {}, {{KeyPgDn}, {KeyPgDn}}, {{KeyF4, KeyRight, KeyEnter}}},
        PageUndoCase{
            "HelpBackgroundAndColour", true, {}, {{'x'}}, {{KeyF4, KeyRight, KeyEnter}, {KeyF5, KeyLeft, KeyEnter}}}),
    NamedCase{});

// A mode is no change of the page: the editor leaves no step and its record
// as it was.
TEST_F(PictureEditorTest, ModesChangedAloneLeaveNoStep) {
  ResetSettingsHistory();
  panels[2].name.Set("Picture");
  panels[2].background = background;
  panels[2].lines.push_back(PackedText("Hello", background, 32));
  panels[2].lineCount = 1;
  const PanelDef opened = panels[2];
  script.Key(KeyIns).Key(KeyRight).Key(KeyEsc);
  EditPanel(3);
  EXPECT_EQ(StepSettings(ChordUndo), "");
  EXPECT_EQ(script.bells, 1);
  EXPECT_EQ(panels[2].lineCount, 1);
  EXPECT_TRUE(std::equal(panels[2].lines.begin(), panels[2].lines.end(), opened.lines.begin(), opened.lines.end()));
}

TEST_F(PictureEditorTest, OtherAltChordsRingInThePageLoop) {
  ResetSettingsHistory();
  panels[2].name.Set("Picture");
  panels[2].background = background;
  script.Key('a').Scan(ChordQuit).Key(KeyEsc);
  EditPanel(3);
  EXPECT_EQ(script.bells, 1);
  EXPECT_EQ(LineText(panels[2].lines.at(0), 32), "a");
}

}  // namespace

namespace {

class HelpUndoTest : public PictureEditorTest {};

// The trim of a blank last page takes blank lines off the page before it;
// the undo puts them back, so that the pages before it still start where
// they did.
TEST_F(HelpUndoTest, UndoneBackgroundOnATrimmedLastPageKeepsThePagesBefore) {
  ResetSettingsHistory();
  HelpPageDef& help = helpPages[4];
  help.name.Set("Using the list");
  help.background = background;
  for (int i = 1; i <= 20; ++i) help.lines.push_back(PackedText("line " + std::to_string(i), background, 76));
  help.lineCount = 20;
  script.Key(KeyPgDn).Key(KeyPgDn).Key(KeyF4).Key(KeyRight).Key(KeyEnter);
  script.Scan(ChordUndo).Key(KeyPgUp).Key(KeyPgUp).Key(KeyEsc);
  EditHelpPage(5);
  ASSERT_EQ(script.shots.size(), 9u);
  EXPECT_EQ(script.shots[6], script.shots[2]);  // page 3 in the old background
  EXPECT_EQ(script.shots[7], script.shots[1]);  // page 2 as it was before
  EXPECT_EQ(script.shots[8], script.shots[0]);  // and page 1
  EXPECT_EQ(help.lineCount, 20);
  EXPECT_EQ(help.background, background);
}

}  // namespace
