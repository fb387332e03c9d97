// Undo and redo in a field: each key's change of the text is a step, back to
// the text the field opened with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screenlib/colours.h"
#include "screenlib/field.h"
#include "screenlib/menu.h"
#include "store/settings.h"
#include "tests/support/screentest.h"
#include "tests/support/testkit.h"
#include "tests/support/undoscript.h"

namespace {

class FieldUndoTest : public ScreenTest {
 protected:
  UndoScript undo;

  void SetUp() override {
    ScreenTest::SetUp();
    SetConsoleBackend(&undo);
    ColourAt(1)->attr = 0x0F;
    ColourAt(5)->attr = 0x20;
    wideKeyBar = true;
    DrawKeyBar();
    for (int n = 1; n <= 2; ++n) {
      KeyboardDef& kb = *KeyboardAt(n);
      kb.name.Set(n == 1 ? "Latin" : "Hebrew");
      kb.leftToRight = n == 1;
      for (int c = 0; c < 128; ++c) kb.charMap[static_cast<std::size_t>(c)] = static_cast<Byte>(c);
    }
    currentKeyboard = 1;
  }
  std::string Run(const std::string& initial, FieldStyle style, KeyCode& key) {
    return InputField("Name: ", initial, 5, 19, 6, KeySet{KeyEnter, KeyEsc}, key, 'A', style);
  }
};

struct FieldUndoCase {
  const char* name;
  std::string initial;
  FieldStyle style;
  int keyboard;
  std::vector<std::vector<KeyCode>> steps;
  std::string edited;  // what the steps alone give
};

class FieldUndo : public FieldUndoTest, public ::testing::WithParamInterface<FieldUndoCase> {};

TEST_P(FieldUndo, EachUndoShowsTheFieldBeforeItsKeyAndRedoTheFieldAfter) {
  const FieldUndoCase& c = GetParam();
  currentKeyboard = static_cast<std::int16_t>(c.keyboard);
  undo.Steps(c.steps);
  undo.UndoAllRedoAll();
  undo.Key(KeyEnter);
  KeyCode key = 0;
  EXPECT_EQ(Run(c.initial, c.style, key), c.edited);
  EXPECT_TRUE(undo.Mirrored());
  EXPECT_EQ(undo.bells, 2);  // the undo and the redo past the ends
}

TEST_P(FieldUndo, UndoingEveryStepGivesTheTextTheFieldOpenedWith) {
  const FieldUndoCase& c = GetParam();
  currentKeyboard = static_cast<std::int16_t>(c.keyboard);
  undo.Steps(c.steps);
  undo.UndoAll();
  undo.Key(KeyEnter);
  KeyCode key = 0;
  std::string opened = c.initial;
  TrimBlanks(opened);
  EXPECT_EQ(Run(c.initial, c.style, key), opened);
  EXPECT_EQ(undo.bells, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldUndo,
    ::testing::Values(
        FieldUndoCase{"Typing", "", FieldPlain, 1, {{'a'}, {'b'}, {'c'}}, "abc"},
        FieldUndoCase{
            "OverwritingAfterAMove", "abcd", FieldPlain, 1, {{KeyRight, 'x'}, {KeyRight, KeyRight, 'y'}}, "axcdy"},
        FieldUndoCase{"BackspaceAndDel", "abcdef", FieldPlain, 1, {{KeyRight, KeyRight, 8}, {KeyDel}, {KeyDel}}, "aef"},
        FieldUndoCase{"RightToLeft", "ab", FieldCurrent, 2, {{'x'}, {KeyLeft, 'y'}, {8}}, "xb"},
        FieldUndoCase{
            "VisualRightToLeftBackspace", "abcde", FieldVisual, 2, {{KeyRight, KeyRight, 8}, {'z'}}, "abcze"}),
    NamedCase{});

TEST_F(FieldUndoTest, ANewChangeEndsTheRedosAndKeysThatChangeNothingAreNoSteps) {
  // x, undone; y typed: there is nothing to redo. The moves and the Del on
  // a blank at the end are no steps: one undo takes y back.
  undo.Keys({'x'});
  undo.Scan(ChordUndo);
  undo.Keys({'y', KeyLeft, KeyRight, KeyRight, KeyRight, KeyRight, KeyRight, KeyDel});
  undo.Scan(ChordRedo);
  undo.Scan(ChordUndo);
  undo.Key(KeyEnter);
  KeyCode key = 0;
  EXPECT_EQ(Run("", FieldPlain, key), "");
  EXPECT_EQ(undo.bells, 1);
  EXPECT_EQ(key, KeyEnter);
}

TEST_F(FieldUndoTest, AltChordsOtherThanUndoAndRedoStillRing) {
  undo.Keys({'a'});
  undo.Scan(ChordQuit);
  undo.Key(KeyEnter);
  KeyCode key = 0;
  EXPECT_EQ(Run("", FieldPlain, key), "a");
  EXPECT_EQ(undo.bells, 1);
}

}  // namespace
