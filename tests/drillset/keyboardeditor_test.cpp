/*
 * Calls EditKeyboards with the key pressed in the keyboard list and the number of the selected
 * entry: Enter opens the properties menu, F10 adds a keyboard and F9 deletes one. The keys for the
 * dialogs are queued in script first, and Run then checks that they were all used and the screen
 * put back. Results are read from keyboardSet and from the screen copies. KeyboardAt counts from
 * 1, keyboardSet.keyboards from 0.
 */
#include "drillset/keyboardeditor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screenlib/areas.h"
#include "screenlib/colours.h"
#include "screenlib/menu.h"
#include "store/settings.h"
#include "tests/drillset/editortest.h"
#include "tests/support/testkit.h"

namespace {

class KeyboardEditorTest : public EditorTest {
 protected:
  // Fills four of the five keyboard slots, so that slot 5 is free for adding, and gives menu 5 its
  // six items. The width 17 is the length of the longest, "Default keyboards".
  void SetUp() override {
    SetUpEditor("Keybrd");
    MenuDef& menu = *MenuAt(5);
    menu.title.Set("Keyboard properties");
    for (const char* text :
         {"Key assignments", "Names", "Typing direction", "Keyboard type", "Role labels", "Default keyboards"}) {
      MenuItem item;
      item.text.Set(text);
      menu.items.push_back(item);
    }
    menu.itemCount = 6;
    menu.itemWidth = 17;
    for (int n = 1; n <= 4; ++n) Name(n);
    keyboardSet.normalLabel.Set("English");
    keyboardSet.alternateLabel.Set("Hebrew");
    keyboardSet.defaultNormal = 1;
    keyboardSet.defaultAlternate = 2;
    currentKeyboard = 1;
  }
  // Odd numbers get kind 1 and left to right, even ones kind 2 and right to left. The maps are
  // shifted against each other: 'q', 113, gives 113 on keyboard 1 and 114 on keyboard 2.
  static void Name(int n) {
    KeyboardDef& kb = *KeyboardAt(n);
    kb.name.Set("Keyboard " + std::to_string(n));
    kb.shortName.Set("KB" + std::to_string(n));
    kb.kind = static_cast<std::int16_t>(n % 2 == 1 ? 1 : 2);
    kb.leftToRight = n % 2;
    for (int c = 0; c < 128; ++c)
      kb.charMap[static_cast<std::size_t>(c)] = static_cast<Byte>(c + n - 1);  // keyboard 1 types Latin
    // A different byte for each keyboard, by which the deletion test sees that this field moves
    // with the rest.
    kb.spare = static_cast<Byte>(0x40 + n);
  }
  // Runs the editor over the queued keys and checks that it used them all
  // and put the screen back.
  void Run(KeyCode key, int entry) {
    const ScreenCopy before = ScreenNow();
    EditKeyboards(key, entry);
    EXPECT_TRUE(script.keys.empty()) << "the editor ended before its keys";
    EXPECT_EQ(ScreenNow(), before) << "the screen is put back";
  }
  // Opens item n of the menu for keyboard entry.
  void Item(int n) {
    // The menu opens on item 1, so item n is n - 1 steps down. The keys are only queued here, so
    // this has to come before Run.
    for (int i = 1; i < n; ++i) script.Key(KeyDown);
    script.Key(13);
  }
};

TEST_F(KeyboardEditorTest, EnterShowsThePropertiesMenuWithoutTheListKeys) {
  script.Key(27);
  Run(13, 2);
  const ScreenCopy& menu = script.shots[0];
  EXPECT_EQ(ShotRow(menu, 1, 4, 22), "Keyboard properties");
  EXPECT_EQ(ShotRow(menu, 5, 7, 21), "Key assignments");
  EXPECT_EQ(ShotRow(menu, 15, 7, 23), "Default keyboards");
  // Columns 58 to 63 and 65 to 70 are the F9 and F10 labels, which have to be blank while the menu
  // is open.
  EXPECT_EQ(ShotRow(menu, 23, 58, 71), std::string(6, ' ') + "\xB3" + std::string(6, ' ') + "\xB3");
  EXPECT_EQ(ShotRow(menu, 24, 58, 71), std::string(6, ' ') + "\xB3" + std::string(6, ' ') + "\xB3");
}

TEST_F(KeyboardEditorTest, TheMenuShowsEachItemsPanelAndHelpPage) {
  int page = 7;
  // The items get pages 7 to 12, so the second, Names, has 8, the number of both the panel and the
  // help page filled below.
  for (MenuItem& item : MenuAt(5)->items) item.page = static_cast<std::int16_t>(page++);
  PanelDef& panel = *PanelAt(8);
  panel.name.Set("Names panel");
  panel.background = 0x30;
  panel.lines.push_back(PackedText("Name and short name", 0x30, 32));
  panel.lineCount = 1;
  HelpPageDef& help = *HelpPageAt(8);
  help.name.Set("Names help");
  help.title.Set("Naming a keyboard");
  help.lines.push_back(PackedText("Type the name.", 0x30, 76));
  help.lineCount = 1;
  script.Key(KeyDown).Key(KeyF1).Key(27).Key(27);
  Run(13, 1);
  ASSERT_EQ(script.shots.size(), 4u);
  EXPECT_EQ(ShotRow(script.shots[1], 4, 45, 63), "Name and short name");
  EXPECT_EQ(ShotRow(script.shots[2], 1, 4, 20), "Naming a keyboard");
  EXPECT_EQ(ShotRow(script.shots[2], 3, 3, 16), "Type the name.");
  EXPECT_EQ(script.shots[3], script.shots[1]);
}

TEST_F(KeyboardEditorTest, NamesStepThroughBothFieldsAndEscGoesBack) {
  // Name: cut to "Hebrew" and Enter; short name: Esc goes back to the name;
  // Enter there and Enter on the short name end.
  Item(2);
  for (int i = 0; i < 10; ++i) script.Key(KeyDel);
  script.Text("Hebrew").Key(13).Key(27).Key(13).Text("HE").Key(13);
  Run(13, 3);
  EXPECT_EQ(KeyboardAt(3)->name.Text(), "Hebrew");
  // Typing overwrites here: H and E replace K and B, and the 3 stays.
  EXPECT_EQ(KeyboardAt(3)->shortName.Text(), "HE3");
  const ScreenCopy& field = script.shots[2];
  EXPECT_EQ(Picture(field, PromptLine), "\n Keyboard Name : Keyboard 3\n");
}

// The name is stored when its field ends, so the keyboard choice of the
// short name's field already shows it.
TEST_F(KeyboardEditorTest, TheShortNamesKeyboardChoiceShowsTheNewName) {
  Item(2);
  for (int i = 0; i < 10; ++i) script.Key(KeyDel);
  script.Text("Latin").Key(13).Key(KeyF3).Key(13).Key(13);
  Run(13, 1);
  // The shot is looked up by its text, so the test doesn't depend on how many keys came before.
  // The pointer stays null when none matches, and the assertion then stops the test before it is
  // used.
  const ScreenCopy* choice = nullptr;
  for (const ScreenCopy& shot : script.shots)
    if (ShotRow(shot, KeyboardChoiceCurrentRow, 1, 19) == "Current Keyboard : ") choice = &shot;
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(ShotRow(*choice, KeyboardChoiceCurrentRow, 1, 30), "Current Keyboard : Latin      ");
  EXPECT_EQ(KeyboardAt(1)->name.Text(), "Latin");
}

TEST_F(KeyboardEditorTest, AnEmptiedNameAsksAgainUnlessEscLeavesItEmpty) {
  Item(2);
  for (int i = 0; i < 10; ++i) script.Key(KeyDel);
  script.Key(13);  // asked again
  script.Key(27);  // leaves it empty and the walk
  Run(13, 4);
  EXPECT_TRUE(KeyboardAt(4)->name.Empty());
  EXPECT_EQ(KeyboardAt(4)->shortName.Text(), "KB4");
}

TEST_F(KeyboardEditorTest, KindTakesTheHighlightEvenOnEscAndDirectionOnlyOnEnter) {
  Item(4);
  script.Key(KeyRight).Key(27);
  Run(13, 1);
  EXPECT_EQ(KeyboardAt(1)->kind, 2);
  EXPECT_EQ(Picture(script.shots[4], PromptLine), "\n Keyboard type :   Normal  Alternate\n");

  // The direction starts on Left to right, and KeyRight moves it to Right to left. Esc drops that
  // move, where the kind above kept it.
  Item(3);
  script.Key(KeyRight).Key(27);
  Run(13, 1);
  EXPECT_EQ(KeyboardAt(1)->leftToRight, 1);
  Item(3);
  script.Key(KeyRight).Key(13);
  Run(13, 1);
  EXPECT_EQ(KeyboardAt(1)->leftToRight, 0);
}

TEST_F(KeyboardEditorTest, DirectionKeepsTheStoredByteWhenItStaysTheSame) {
  // A byte other than 0 and 1 shows whether Enter without a change writes the direction anew or
  // leaves it alone.
  KeyboardAt(1)->leftToRight = 0xFF;
  Item(3);
  script.Key(13);
  Run(13, 1);
  EXPECT_EQ(KeyboardAt(1)->leftToRight, 0xFF);
}

TEST_F(KeyboardEditorTest, KeyAssignmentsChangeTheHighlightedKeyboard) {
  Item(1);
  script.Char('q').Key(KeyDown).Key(13).Key(13);
  Run(13, 2);
  EXPECT_EQ(KeyboardAt(2)->charMap['q'], 42);
  // Keyboard 2 started with 33 here, from 32 + 2 - 1; assigning a key sets the space back to 32.
  EXPECT_EQ(KeyboardAt(2)->charMap[' '], 32);
  EXPECT_EQ(KeyboardAt(1)->charMap['q'], 'q');
}

TEST_F(KeyboardEditorTest, RoleLabelsAndDefaultKeyboards) {
  Item(5);
  for (int i = 0; i < 7; ++i) script.Key(KeyDel);
  script.Text("Latin").Key(13).Key(13);
  Run(13, 1);
  EXPECT_EQ(keyboardSet.normalLabel.Text(), "Latin");
  EXPECT_EQ(keyboardSet.alternateLabel.Text(), "Hebrew");
  EXPECT_EQ(Picture(script.shots.back(), PromptLine),
            "\n Normal Name : Latin                  Alternate Name : Hebrew\n");

  // Normal: right twice from 1 reaches 3; alternate: left from 2 reaches 1.
  currentKeyboard = 4;
  Item(6);
  script.Key(KeyRight).Key(KeyRight).Key(13).Key(KeyLeft).Key(13);
  Run(13, 1);
  EXPECT_EQ(keyboardSet.defaultNormal, 3);
  EXPECT_EQ(keyboardSet.defaultAlternate, 1);
  // Stepping through the choices for the defaults leaves the keyboard in use as it was.
  EXPECT_EQ(currentKeyboard, 4);
  EXPECT_EQ(Picture(script.shots.back(), PromptLine),
            "\n" + std::string(19, ' ') + "Choose the default alternate keyboard.\n");
}

TEST_F(KeyboardEditorTest, AddingWalksTheFourStepsIntoTheFirstFreeSlot) {
  *KeyboardAt(3) = KeyboardDef{};                      // a free slot between used ones
  script.Text("Russian").Key(13).Text("RUS").Key(13);  // names
  script.Key(KeyRight).Key(13);                        // kind: Alternate
  script.Key(13);                                      // direction: Right to left, as it starts
  script.Char('a').Key(KeyDown).Key(13).Key(13);       // key assignments
  // The 1 is the entry selected in the list; the new keyboard goes to slot 3 all the same.
  Run(KeyF10, 1);
  const KeyboardDef& kb = *KeyboardAt(3);
  EXPECT_EQ(kb.name.Text(), "Russian");
  EXPECT_EQ(kb.shortName.Text(), "RUS");
  EXPECT_EQ(kb.kind, 2);
  EXPECT_EQ(kb.leftToRight, 0);
  // A new map starts with zeros and not as a copy of another keyboard, so only the assigned key
  // and the space have a code.
  for (int c = 0; c < 128; ++c)
    EXPECT_EQ(kb.charMap[static_cast<std::size_t>(c)], c == 'a' ? 42 : c == ' ' ? 32 : 0) << c;
  EXPECT_EQ(KeyboardAt(5)->name.Text(), "");
}

TEST_F(KeyboardEditorTest, EscInTheKeyAssignmentsStepsBackToTheDirection) {
  script.Text("Greek").Key(13).Text("GR").Key(13).Key(13);
  script.Key(KeyLeft).Key(13);  // direction: Left to right
  script.Key(27);               // key assignments: back
  script.Key(13);               // direction again, now on Left to right
  script.Key(13);               // key assignments: done
  Run(KeyF10, 0);
  EXPECT_EQ(KeyboardAt(5)->name.Text(), "Greek");
  EXPECT_EQ(KeyboardAt(5)->kind, 1);
  EXPECT_EQ(KeyboardAt(5)->leftToRight, 1);
  EXPECT_EQ(KeyboardAt(5)->charMap[' '], 32);  // a new keyboard's space types a space, unassigned
}

TEST_F(KeyboardEditorTest, EscInTheFirstStepDropsTheNewKeyboard) {
  const KeyboardSet before = keyboardSet;
  script.Text("Greek").Key(13).Key(27).Key(27);  // short name back to name, name leaves
  Run(KeyF10, 0);
  // The name had already been ended with Enter once, yet nothing of it stays in the slot.
  EXPECT_EQ(KeyboardAt(5)->name.Text(), "");
  for (int n = 1; n <= 5; ++n)
    EXPECT_EQ(KeyboardAt(n)->name.raw, before.keyboards[static_cast<std::size_t>(n - 1)].name.raw);
}

TEST_F(KeyboardEditorTest, ASixthKeyboardIsRefusedWithTheBell) {
  Name(5);
  const KeyboardSet before = keyboardSet;
  script.Char('x');
  Run(KeyF10, 2);
  // The queued x only closes the message. Columns 2 to 79 are 78 wide: 20 blanks, 36 characters of
  // message and 22 blanks.
  EXPECT_EQ(ShotRow(script.shots[0], PromptRow, 2, 79),
            std::string(20, ' ') + "Too many keyboards entered. Max =  5" + std::string(22, ' '));
  EXPECT_EQ(script.bells, 1);
  for (int n = 1; n <= 5; ++n)
    EXPECT_EQ(KeyboardAt(n)->name.raw, before.keyboards[static_cast<std::size_t>(n - 1)].name.raw);
}

TEST_F(KeyboardEditorTest, DeletingKeyboard2Of4MovesTheOthersDown) {
  keyboardSet.defaultNormal = 3;
  keyboardSet.defaultAlternate = 4;
  currentKeyboard = 4;
  const KeyboardSet before = keyboardSet;
  script.Char('y').Key(13);
  Run(KeyF9, 2);
  EXPECT_EQ(Picture(script.shots[0], PromptLine), "\n Are you sure you want to delete this keyboard (Y/N) :\n");
  EXPECT_EQ(ShotAttr(script.shots[0], 3, PromptRow), 0x1A);
  EXPECT_EQ(script.bells, 1);
  // Compares field by field, so a moved keyboard counts as the same only when its map and spare
  // byte came along.
  auto same = [](const KeyboardDef& a, const KeyboardDef& b) {
    return a.name.raw == b.name.raw && a.shortName.raw == b.shortName.raw && a.kind == b.kind &&
           a.charMap == b.charMap && a.spare == b.spare && a.leftToRight == b.leftToRight;
  };
  EXPECT_TRUE(same(*KeyboardAt(1), before.keyboards[0]));
  // Slot 2 takes the old keyboard 3, which is index 2 in the copy, and slot 3 the old 4. The freed
  // slot 4 has to equal an empty definition in all its fields.
  EXPECT_TRUE(same(*KeyboardAt(2), before.keyboards[2]));
  EXPECT_TRUE(same(*KeyboardAt(3), before.keyboards[3]));
  EXPECT_TRUE(same(*KeyboardAt(4), KeyboardDef{}));
  EXPECT_TRUE(same(*KeyboardAt(5), KeyboardDef{}));
  EXPECT_EQ(keyboardSet.defaultNormal, 3);
  EXPECT_EQ(keyboardSet.defaultAlternate, 4);
  EXPECT_EQ(currentKeyboard, 4);
}

struct AnswerCase {
  const char* name;
  std::vector<KeyCode> keys;
  bool deletes;
};

class DeleteAnswer : public KeyboardEditorTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(DeleteAnswer, OnlyAYDeletes) {
  for (KeyCode k : GetParam().keys) script.Key(k);
  Run(KeyF9, 1);
  // After a deletion keyboard 2 has moved into slot 1, so the name found there tells whether it
  // took place.
  EXPECT_EQ(KeyboardAt(1)->name.Text(), GetParam().deletes ? "Keyboard 2" : "Keyboard 1");
}

// Esc ends the answer field and keeps what was typed, so after a Y it still deletes, while on an
// empty answer there is no Y to act on.
INSTANTIATE_TEST_SUITE_P(Cases, DeleteAnswer,
                         ::testing::Values(AnswerCase{"SmallY", {'y', 13}, true},
                                           AnswerCase{"CapitalY", {'Y', 13}, true}, AnswerCase{"N", {'n', 13}, false},
                                           AnswerCase{"Empty", {13}, false},
                                           AnswerCase{"EscOnTheEmptyAnswer", {27}, false},
                                           AnswerCase{"EscAfterY", {'Y', 27}, true}),
                         NamedCase{});

TEST_F(KeyboardEditorTest, DeleteWithoutAKeyboardAndOtherKeysDoNothing) {
  const KeyboardSet before = keyboardSet;
  // Entry 0 stands for no selected keyboard. KeyCode{13} gives the braced list a single element
  // type, which the loop needs.
  for (KeyCode k : {KeyF9, KeyF8, KeyEsc, KeyCode{13}}) Run(k, 0);
  EXPECT_TRUE(script.shots.empty());
  for (int n = 1; n <= 5; ++n)
    EXPECT_EQ(KeyboardAt(n)->name.raw, before.keyboards[static_cast<std::size_t>(n - 1)].name.raw);
}

}  // namespace
