// Undo and redo in the lists: each change made to the settings is a step;
// undo puts the record back, draws the list again from the settings and
// names the step on the prompt line.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "drillset/listscreen.h"
#include "drillset/undo.h"
#include "screenlib/areas.h"
#include "screenlib/colours.h"
#include "screenlib/keys.h"
#include "screenlib/menu.h"
#include "store/settings.h"
#include "tests/drillset/editortest.h"
#include "tests/support/testkit.h"
#include "tests/support/undoscript.h"

namespace {

using Keys = std::vector<std::vector<KeyCode>>;

// The three sections the lists change, as their stored bytes.
std::vector<Byte> ListSections() {
  // The sections lie end to end, colours first, then keyboards, then prompts, so each encoder
  // starts where the sizes before it add up to.
  std::vector<Byte> image(ColoursBytes + KeyboardSetBytes + PromptsBytes);
  EncodeColours(image.data());
  EncodeKeyboardSet(image.data() + ColoursBytes);
  EncodePrompts(image.data() + ColoursBytes + KeyboardSetBytes);
  return image;
}

// The two lists run in opposite orders and must be equally long: with n steps, undone[0] names the
// last step and undone[n - 1] the first.
struct ListUndoCase {
  const char* name;
  int listKind;
  Keys steps;                       // each opened by its first key from the list, all on its first row
  std::vector<std::string> undone;  // the notes of the undos, newest first
};

// Start fills the settings and installs a fresh script, the test queues keys on it, and Run plays
// them through the list screen.
class ListUndo : public EditorTest, public ::testing::WithParamInterface<ListUndoCase> {
 protected:
  std::unique_ptr<UndoScript> undo;

  void SetUp() override { SetUpEditor(""); }
  void TearDown() override {
    // The backend still points at the script that `undo` owns, so the fixture's own one goes back
    // in before the base class tears down.
    SetConsoleBackend(&script);
    EditorTest::TearDown();
  }
  void Start() {
    ClearSettings();
    // One test calls Start three times, so records and history both begin anew; a step left from
    // an earlier pass would upset the undo counts.
    ResetSettingsHistory();
    for (int i = 1; i <= ColourCount; ++i) {
      ColourAt(i)->name.Set("Colour " + std::to_string(i));
      // Colour 1 gets 0x11 and colour 14 gets 0x1E; colour 15 wraps to 0x10.
      ColourAt(i)->attr = static_cast<Byte>(0x10 + i % 15);
    }
    // The order of the items matters: the cases reach the key assignments with Enter alone and the
    // names with one Down.
    MenuDef& menu = *MenuAt(5);
    menu.title.Set("Keyboard properties");
    for (const char* text :
         {"Key assignments", "Names", "Typing direction", "Keyboard type", "Role labels", "Default keyboards"}) {
      MenuItem item;
      item.text.Set(text);
      menu.items.push_back(item);
    }
    menu.itemWidth = 17;
    for (int n = 1; n <= 3; ++n) {
      KeyboardDef& kb = *KeyboardAt(n);
      kb.name.Set("Keyboard " + std::to_string(n));
      kb.shortName.Set("KB" + std::to_string(n));
      kb.kind = 1;
      kb.leftToRight = 1;
      for (int c = 0; c < 128; ++c) kb.charMap[static_cast<std::size_t>(c)] = static_cast<Byte>(c);
    }
    keyboardSet.defaultNormal = 1;
    keyboardSet.defaultAlternate = 1;
    currentKeyboard = 1;
    prompts.countA = 2;
    prompts.pairs[0].lineA.Set("First");
    prompts.pairs[1].lineA.Set("Second");
    undo = std::make_unique<UndoScript>();
    // Run closes the list with a lone Esc, which has to be read as a key of its own.
    undo->typeAhead = false;
    SetConsoleBackend(undo.get());
  }
  void Run() {
    // Esc goes behind whatever is queued already, so all the other keys must be queued before Run
    // is called.
    undo->Key(KeyEsc);
    KeyCode key = 0;
    RunListScreen(GetParam().listKind, key);
  }
  // The screen but the prompt row, where the undo names its step.
  static ScreenCopy Masked(const ScreenCopy& shot) {
    ScreenCopy s = shot;
    for (int x = 1; x <= ScreenColumns; ++x) s[static_cast<size_t>(CellOffset(x, PromptRow))] = ' ';
    return s;
  }
  // Where two screens first differ, for the failure message.
  static std::string Difference(const ScreenCopy& a, const ScreenCopy& b) {
    // A cell is two bytes and a row 160: byte 325 is the attribute at column 3 of row 3.
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i])
        return "differs at column " + std::to_string(i / 2 % 80 + 1) + " row " + std::to_string(i / 160 + 1) +
               (i % 2 ? " (attribute)" : " (character)");
    return "same";
  }
  // Columns 1 and 80 are left out and the blanks at both ends trimmed; a blank row gives an empty
  // string.
  std::string Prompt(size_t shot) {
    std::string s = ShotRow(undo->shots[shot], PromptRow, 2, 79);
    s.erase(0, s.find_first_not_of(' '));
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
};

// Three passes from the same start: the edits alone, which give the bytes and bells to expect,
// then with all undone and redone, then with all undone.
TEST_P(ListUndo, UndoPutsEachRecordBackAndRedoGivesWhatTheEditsAlone) {
  const ListUndoCase& c = GetParam();
  Start();
  const std::vector<Byte> opened = ListSections();
  undo->StepsOpening(c.steps);
  Run();
  const std::vector<Byte> edited = ListSections();
  // Edits that changed nothing would let the comparisons below pass without proving anything.
  ASSERT_NE(edited, opened);
  // Copied now because the next Start replaces the script; the edits may ring the bell themselves.
  const int bells = undo->bells;

  Start();
  undo->StepsOpening(c.steps);
  undo->UndoAllRedoAll();
  Run();
  EXPECT_EQ(ListSections(), edited);
  // One extra bell for the undo past the first step, one for the redo past the last.
  EXPECT_EQ(undo->bells, bells + 2);
  const size_t n = c.steps.size(), end = undo->after.back();
  // Shots 0 to `end` belong to the edits, then come n + 1 undos and n + 1 redos, the last of each
  // refused. With n = 3 the undos are end + 1 to end + 4 and the redos end + 5 to end + 8, so the
  // size is end + 9.
  ASSERT_EQ(undo->shots.size(), end + 2 * n + 3);
  for (size_t j = 1; j <= n; ++j) {
    // Undo j takes back step n - j + 1: of three steps, the first undo must show the screen from
    // before the third, before[2].
    EXPECT_EQ(Masked(undo->shots[end + j]), Masked(undo->shots[undo->before[n - j]]))
        << "undo " << j << " " << Difference(Masked(undo->shots[end + j]), Masked(undo->shots[undo->before[n - j]]));
    EXPECT_EQ(Prompt(end + j), "Undone: " + c.undone[j - 1]);
    EXPECT_EQ(Masked(undo->shots[end + n + 1 + j]), Masked(undo->shots[undo->after[j - 1]]))
        << "redo " << j << " "
        << Difference(Masked(undo->shots[end + n + 1 + j]), Masked(undo->shots[undo->after[j - 1]]));
    // Redos run oldest first, so the notes are read from the back: with three steps, redo 1 names
    // undone[2].
    EXPECT_EQ(Prompt(end + n + 1 + j), "Redone: " + c.undone[n - j]);
  }
  // Past the first step and the last: the bell, and the list's own prompt.
  EXPECT_EQ(Prompt(end + n + 1), "Press PgUp, PgDn, \x18,\x19 .  [RETURN] to edit.");

  // The second pass ends with everything redone, so only a pass that stops after the undos can
  // compare the stored bytes with the opening ones.
  Start();
  undo->StepsOpening(c.steps);
  undo->UndoAll();
  Run();
  EXPECT_EQ(ListSections(), opened);
}

// Numbers in the notes follow from what Start sets up: it makes three keyboards, so the added one
// is number 4. Two separate edits of colour 1 count as two steps.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListUndo,
    ::testing::Values(
        ListUndoCase{"ColoursPickedAndReset",
                     6,
                     {{KeyEnter, KeyRight, KeyEnter}, {KeyEnter, KeyDown, KeyLeft, KeyEnter}, {KeyF8}},
                     {"standard colours", "colour 1", "colour 1"}},
        ListUndoCase{"KeyboardsAddedRenamedAndDeleted",
                     3,
                     {{KeyF10, 'N', 'e', 'w', KeyEnter, 'N', KeyEnter, KeyEnter, KeyEnter, KeyEnter},
                      {KeyEnter, KeyDown, KeyEnter, KeyRight, 'x', KeyEnter, KeyEnter},
                      {KeyF9, 'y', KeyEnter}},
                     {"keyboard 1 deleted", "keyboard 1 names", "keyboard 4 added"}},
        ListUndoCase{
            "KeysAssignedOneByOne", 3, {{KeyEnter, KeyEnter, 'q', KeyRight, KeyEnter, KeyEnter}}, {"key q assigned"}},
        ListUndoCase{"PromptsAddedEditedAndDeleted",
                     4,
                     {{KeyF10, 'n', 'e', 'w', KeyEnter}, {KeyEnter, 'y', KeyEnter}, {KeyF9, 'y', KeyEnter}},
                     {"prompt 1 deleted from list A", "prompt 1 of list A", "prompt added to list A"}}),
    NamedCase{});

}  // namespace
