/*
 * Runs the colour picker on scripted keys and checks the attribute it leaves and the screens it
 * showed on the way. The keys have to be queued before PickColour is called, and the last must be
 * one that ends the picker. script.shots gets one screen for each key read, taken before that key
 * acts, so shots[0] is the picker as it opens and shots[1] shows what the first key did. The last
 * test goes through the colour list instead, so its shots also count the list's own keys.
 */
#include "drillset/colourpicker.h"
#include "drillset/listscreen.h"

#include <gtest/gtest.h>

#include <string>

#include "screenlib/areas.h"
#include "screenlib/colours.h"
#include "screenlib/keys.h"
#include "store/glyphs.h"
#include "store/settings.h"
#include "tests/drillset/pictureeditortest.h"
#include "tests/support/testkit.h"

namespace {

constexpr Byte swatch = 0xFE;

class ColourPickerTest : public PictureEditorTest {
 protected:
  void SetUp() override {
    PictureEditorTest::SetUp();
    // Something on the bottom rows for the picker to cover and give back.
    SetAttr(0x2A);
    // Each row gets its own letter, 's' on row 18 to 'z' on row 25, so a row given back in the
    // wrong place would show.
    for (int y = 18; y <= 25; ++y) {
      MoveCursor(1, y);
      PutText(std::string(y == 25 ? 79 : 80, static_cast<char>('a' + y)));
    }
    // Taken before the picker draws anything; the label test builds its expected screen from this
    // copy.
    SaveScreen(before);
  }

  // PickColour changes its attribute argument in place; `attr` is a copy here, so the choice comes
  // back as the return value. x and y place the preview label, not the picker.
  Byte Pick(int which, Byte attr, std::initializer_list<KeyCode> keys, int x = 5, int y = 19) {
    for (KeyCode k : keys) script.Key(k);
    PickColour(which, attr, x, y, "Preview");
    return attr;
  }

  // The column of the marked swatch (background 7) in a row, 0 when none.
  static int Marked(const ScreenCopy& shot, int row) {
    // 0 can stand for "none" because the swatches start at column 15.
    int found = 0;
    // 32 swatches, two columns apart: the last is at 15 + 2 * 31 = 77. The test on 0x70 leaves out
    // the blink bit and the foreground, so 0x7F and 0x71 both count as marked.
    for (int x = 15; x <= 77; x += 2)
      if (ShotChar(shot, x, row) == swatch && (ShotAttr(shot, x, row) & 0x70) == 0x70) {
        EXPECT_EQ(found, 0) << "two marks on row " << row;
        found = x;
      }
    return found;
  }
  static int SwatchAt(int c) { return 15 + 2 * c; }
};

// `which` is 0 for both rows, 1 for the foreground alone and 2 for the background alone. An
// attribute holds the foreground in its low four bits, the background in bits 4 to 6 and blinking
// in bit 7; the picker counts a blinking foreground as 16 more, so 0x8E is foreground 30 on
// background 0.
struct PickCase {
  const char* name;
  int which;
  Byte start;
  std::vector<KeyCode> keys;
  Byte result;
};

class PickResult : public ColourPickerTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickResult, GivesTheAttribute) {
  const PickCase& c = GetParam();
  // Queued here and not through Pick, which takes an initializer_list while the case holds a
  // vector.
  for (KeyCode k : c.keys) script.Key(k);
  Byte attr = c.start;
  PickColour(c.which, attr, 5, 19, "Preview");
  // For example, background only from 0x8E: Up and Down do nothing, three Rights take background 0
  // to 3, and 0x80 + 0x30 + 0x0E gives 0xBE.
  EXPECT_EQ(attr, c.result);
}

// fg 20 is colour 4 blinking: right from 0x1F's 15 five times reaches 20.
INSTANTIATE_TEST_SUITE_P(
    Cases, PickResult,
    ::testing::Values(
        PickCase{"EnterUnmovedKeepsABlinkingAttribute", 0, 0x8E, {KeyEnter}, 0x8E},
        PickCase{"EscKeepsTheChoiceAsEnterDoes", 0, 0x07, {KeyRight, KeyEsc}, 0x08},
        PickCase{
            "Foreground20OnBackground1", 0, 0x1F, {KeyRight, KeyRight, KeyRight, KeyRight, KeyRight, KeyEnter}, 0x94},
        PickCase{"RightOnForeground31WrapsTo0", 0, 0x8F, {KeyRight, KeyEnter}, 0x00},
        PickCase{"LeftOnForeground0WrapsTo31", 0, 0x00, {KeyLeft, KeyEnter}, 0x8F},
        PickCase{"LeftOnBackground0WrapsTo7", 0, 0x05, {KeyDown, KeyLeft, KeyEnter}, 0x75},
        PickCase{"RightOnBackground7WrapsTo0", 0, 0x75, {KeyDown, KeyRight, KeyEnter}, 0x05},
        PickCase{"UpReturnsToTheForegroundRow", 0, 0x00, {KeyDown, KeyRight, KeyUp, KeyRight, KeyEnter}, 0x11},
        PickCase{"BackgroundOnlyKeepsForegroundAndBlink",
                 2,
                 0x8E,
                 {KeyUp, KeyRight, KeyDown, KeyRight, KeyRight, KeyEnter},
                 0xBE},
        PickCase{"ForegroundOnlyIgnoresDown", 1, 0x34, {KeyDown, KeyRight, KeyEnter}, 0x35},
        PickCase{"OtherKeysChangeNothing", 0, 0x1F, {'x', KeyF5, KeyPgDn, KeyEnter}, 0x1F}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColourPickerTest, OpensOnTheAttributesSwatchesAndMovesTheFrame) {
  Pick(0, 0x1F, {KeyDown, KeyEnter});
  ASSERT_EQ(script.shots.size(), 2u);
  const ScreenCopy& first = script.shots[0];
  EXPECT_EQ(Marked(first, 22), SwatchAt(15));
  EXPECT_EQ(ShotAttr(first, SwatchAt(15), 22), 0x7F);
  // The background row shows no mark until the frame is on it.
  EXPECT_EQ(Marked(first, 24), 0);
  // After Down the background swatch 1 is marked and the foreground mark stays.
  const ScreenCopy& second = script.shots[1];
  EXPECT_EQ(Marked(second, 24), SwatchAt(1));
  EXPECT_EQ(ShotAttr(second, SwatchAt(1), 24), 0x71);
  EXPECT_EQ(Marked(second, 22), SwatchAt(15));
}

TEST_F(ColourPickerTest, PictureOfBothRowsWithTheFrameOnEach) {
  Pick(0, 0x00, {KeyDown, KeyEnter});
  EXPECT_EQ(Picture(script.shots[0], ColourPickerArea), R"(
┌─────────────────────────────────────────────────────────────────────────────┐
│Forground  : ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ │
└─────────────────────────────────────────────────────────────────────────────┘
 Background : ■ ■ ■ ■ ■ ■ ■ ■

)");
  EXPECT_EQ(Picture(script.shots[1], ColourPickerArea), R"(

 Forground  : ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■ ■
┌─────────────────────────────────────────────────────────────────────────────┐
│Background : ■ ■ ■ ■ ■ ■ ■ ■                                                 │
└─────────────────────────────────────────────────────────────────────────────┘
)");
  // Each swatch in its own foreground, blinking from 16 on, on colour 1's background.
  const ScreenCopy& onForeground = script.shots[0];
  // Starts at 1 because swatch 0 is the chosen one and carries the mark's background 7. Swatch 20,
  // for example, is expected as 4 + 0x80 = 0x84.
  for (int c = 1; c < 32; ++c) {
    EXPECT_EQ(ShotAttr(onForeground, SwatchAt(c), 22), (c % 16) | (c >= 16 ? 0x80 : 0)) << c;
  }
  for (int c = 1; c < 8; ++c) EXPECT_EQ(ShotAttr(onForeground, SwatchAt(c), 24), c) << c;
  EXPECT_EQ(ShotAttr(onForeground, 2, 22), 0x0F);  // the caption in colour 1
}

TEST_F(ColourPickerTest, BackgroundOnlyShowsOneRowAndIgnoresUpAndDown) {
  Pick(2, 0x8E, {KeyUp, KeyDown, KeyEnter});
  for (const ScreenCopy& shot : script.shots) {
    // The foreground row is left out, and the frame's top left corner (0xDA) is on row 23 in all
    // the shots, so neither Up nor Down moved it.
    EXPECT_EQ(ShotRow(shot, 22, 1, 80), std::string(80, ' '));
    EXPECT_EQ(ShotChar(shot, 1, 23), 0xDA);
    EXPECT_EQ(Marked(shot, 24), SwatchAt(0));
  }
}

TEST_F(ColourPickerTest, LabelPreviewsTheChoiceAndStaysOverTheRestoredScreen) {
  // The first Right takes foreground 15 to 16, which gives 0x90; after Down the second Right takes
  // background 1 to 2, which gives 0xA0.
  Pick(0, 0x1F, {KeyRight, KeyDown, KeyRight, KeyEnter}, 3, 5);
  // Before the second key: foreground 16 (colour 0 blinking) on background 1.
  EXPECT_EQ(ShotRow(script.shots[1], 5, 3, 9), "Preview");
  EXPECT_EQ(ShotAttr(script.shots[1], 3, 5), 0x90);
  // The saved screen with only the label's seven cells changed: any other cell the picker fails to
  // restore makes the comparison fail.
  ScreenCopy expected = before;
  for (int i = 0; i < 7; ++i) {
    expected[CellOffset(3 + i, 5)] = static_cast<Byte>("Preview"[i]);
    expected[CellOffset(3 + i, 5) + 1] = 0xA0;
  }
  EXPECT_TRUE(ScreenIs(expected));
  // The choice is also left as the current text attribute.
  EXPECT_EQ(TextAttr, 0xA0);
}

TEST_F(ColourPickerTest, ReadsKeysWithoutHelp) {
  // F1 is an ordinary key here: nothing opens and the picker keeps waiting.
  Byte attr = Pick(0, 0x1F, {KeyF1, KeyEnter});
  EXPECT_EQ(attr, 0x1F);
  // One shot for F1 and one for Enter: a help screen would have read a key of its own.
  EXPECT_EQ(script.shots.size(), 2u);
  EXPECT_EQ(script.shots[0], script.shots[1]);
}

}  // namespace

namespace {

// From the colour list: Enter opens the picker with the entry's name as the
// preview, over the selected row.
TEST_F(ColourPickerTest, TheColourListPicksTheSelectedEntryOverItsRow) {
  for (int i = 1; i <= 4; ++i) colours[static_cast<size_t>(i - 1)].name.Set("Entry " + std::to_string(i));
  colours[2].attr = 0x1F;
  // Two Downs select entry 3, on row 4; Enter opens the picker, Left takes foreground 15 to 14,
  // Enter accepts and Esc leaves the list. shots[3] is therefore the picker as it opens, and
  // shots[4] the picker after Left.
  script.Key(KeyDown).Key(KeyDown).Key(KeyEnter).Key(KeyLeft).Key(KeyEnter).Key(KeyEsc);
  KeyCode key = 0;
  RunListScreen(6, key);
  const ScreenCopy& inPicker = script.shots[3];
  EXPECT_EQ(ShotRow(inPicker, 4, 3, 11), "  Entry 3");
  EXPECT_EQ(ShotAttr(inPicker, 5, 4), 0x1F);
  EXPECT_EQ(ShotAttr(script.shots[4], 5, 4), 0x1E);  // the preview follows the choice
  EXPECT_EQ(colours[2].attr, 0x1E);
}

}  // namespace
