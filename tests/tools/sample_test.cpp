// The bundled sample settings, as the build makes them, loaded by the
// settings editor's own loader.
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>

#include "screenlib/colours.h"
#include "store/packedline.h"
#include "store/settingsfile.h"
#include "tests/tools/tooltest.h"

namespace {

// Runs each test against a fresh copy of the built sample, put in a scratch folder as HEBREW.FIL.
// SetUp moves the process into that folder before LoadSettings, which takes no path, and the tests
// then read the settings globals it filled. The working directory and those globals belong to the
// whole process, so TearDown puts back the one and clears the other. The fixture's folder is
// deleted only after TearDown, when the process has already left it.
class SampleSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string sample = ReadBytesOf(SampleFilePath());
    ASSERT_FALSE(sample.empty()) << SampleFilePath() << " was not built";
    WriteBytesTo(dir / "HEBREW.FIL", sample);
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    previous = here;
    ASSERT_EQ(chdir(dir.path.c_str()), 0);
    ClearSettings();
    try {
      LoadSettings();
    } catch (const ProgramHalt& halt) {
      FAIL() << halt.report;
    }
  }
  void TearDown() override {
    // Still empty when SetUp stopped before getcwd succeeded; the folder was not changed then, so
    // there is nothing to go back to.
    if (!previous.empty()) {
      EXPECT_EQ(chdir(previous.c_str()), 0);
    }
    ClearSettings();
  }
  ScratchDir dir;
  std::string previous;
};

TEST_F(SampleSettings, MenusOfTheEditorHaveSixItemsWithTheirOwnPanelAndHelpPage) {
  std::set<int> pages;
  for (int m : {4, 5}) {
    // Menus, panels and help pages are numbered from 1 but stored from 0: menu 4 is menus[3].
    const MenuDef& menu = menus[m - 1];
    EXPECT_FALSE(menu.title.Empty()) << m;
    ASSERT_EQ(menu.items.size(), 6u) << m;
    // The connector from the items to the panel needs the items narrow.
    EXPECT_LE(menu.itemWidth, 27) << m;
    for (const MenuItem& item : menu.items) {
      SCOPED_TRACE(item.text.Text());
      // These two stop the test because page - 1 is used as an index below; a page of 0 would read
      // before the arrays.
      ASSERT_GE(item.page, 1);
      ASSERT_LE(item.page, 30);
      pages.insert(item.page);
      const PanelDef& panel = panels[item.page - 1];
      EXPECT_FALSE(panel.name.Empty());
      EXPECT_GE(panel.lineCount, 1);
      EXPECT_LE(panel.lineCount, 12);
      EXPECT_EQ(panel.lines.size(), static_cast<size_t>(panel.lineCount));
      const HelpPageDef& help = helpPages[item.page - 1];
      EXPECT_FALSE(help.name.Empty());
      EXPECT_FALSE(help.title.Empty());
      EXPECT_GE(help.lineCount, 1);
      // One screen of help, so no paging is needed to read it.
      EXPECT_LE(help.lineCount, 18);
      EXPECT_EQ(help.lines.size(), static_cast<size_t>(help.lineCount));
    }
  }
  // Two menus of six items give 12 pages only if none is shared: the set drops duplicates, so one
  // repeat would leave 11.
  EXPECT_EQ(pages.size(), 12u);
}

TEST_F(SampleSettings, KeyboardsServeTheirRoles) {
  ASSERT_EQ(keyboardSet.defaultNormal, 1);
  ASSERT_EQ(keyboardSet.defaultAlternate, 2);
  EXPECT_FALSE(keyboardSet.normalLabel.Empty());
  EXPECT_FALSE(keyboardSet.alternateLabel.Empty());
  const KeyboardDef& english = keyboardSet.keyboards[0];
  const KeyboardDef& hebrew = keyboardSet.keyboards[1];
  EXPECT_EQ(english.kind, 1);
  EXPECT_NE(english.leftToRight, 0);
  EXPECT_EQ(hebrew.kind, 2);
  EXPECT_EQ(hebrew.leftToRight, 0);
  for (int c = 32; c <= 126; ++c) EXPECT_EQ(english.charMap[c], c) << c;
  // The Israeli layout on the letter codes 0x80 (alef) .. 0x9A (tav).
  const std::string latin = "tcdsvuzjyhlfkonibxg;p.mera,";
  const std::string letters =
      "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A";
  // The strings pair up by position, 27 characters each: 't' gives 0x80, ',' gives 0x9A. The casts
  // keep codes from 0x80 up from turning negative where char is signed.
  for (size_t i = 0; i < latin.size(); ++i)
    EXPECT_EQ(hebrew.charMap[static_cast<Byte>(latin[i])], static_cast<Byte>(letters[i])) << latin[i];
  EXPECT_EQ(hebrew.charMap['q'], '/');
  EXPECT_EQ(hebrew.charMap['w'], '\'');
  // The '.' key carries a letter in the table above, so the full stop is typed with '/'.
  EXPECT_EQ(hebrew.charMap['/'], '.');
  EXPECT_EQ(hebrew.charMap['A'], 'A');
  EXPECT_EQ(hebrew.charMap['7'], '7');
  EXPECT_EQ(hebrew.charMap[' '], ' ');
  EXPECT_TRUE(keyboardSet.keyboards[2].name.Empty());
}

TEST_F(SampleSettings, ColoursAreTheStandardOnesAndTheUsedOnesAreNamed) {
  for (int n = 1; n <= ColourCount; ++n) EXPECT_EQ(colours[n - 1].attr, defaultColours[n - 1]) << n;
  for (int n : {1, 2, 3, 4, 5, 7, 8, 10, 11, 12, 13, 14, 15}) EXPECT_FALSE(colours[n - 1].name.Empty()) << n;
}

TEST_F(SampleSettings, PromptListsHoldPrompts) {
  EXPECT_GE(prompts.countA, 3);
  EXPECT_GE(prompts.countB, 3);
  // The two lists share the pairs but have separate counts, so each side is checked only up to its
  // own.
  for (int i = 0; i < prompts.countA; ++i) EXPECT_FALSE(prompts.pairs[i].lineA.Empty());
  for (int i = 0; i < prompts.countB; ++i) EXPECT_FALSE(prompts.pairs[i].lineB.Empty());
}

TEST_F(SampleSettings, SavesUnchangedByTheEditor) {
  // Read before saving, because the comparison below reads the same path again.
  const std::string before = ReadBytesOf(dir / "HEBREW.FIL");
  try {
    SaveSettings();
  } catch (const ProgramHalt& halt) {
    FAIL() << halt.report;
  }
  EXPECT_EQ(ReadBytesOf(dir / "HEBREW.FIL"), before);
}

}  // namespace
