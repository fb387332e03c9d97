/*
 * Checks the keyboard picture of ShowKeyboardHelp and the keyboard choice of ChooseKeyboard, both
 * of which cover part of the screen and must give it back. The tests fill keyboard slots, queue
 * keys, make the call and compare shots with drawn pictures or text rows. The choice is tested for
 * style 0, which lists keyboards of any kind, and for styles 1 and 2, which list one kind and also
 * store the result as that kind's default. Settings are global, so each test sets the ones it
 * depends on before the call.
 */
#include "screenlib/keyboardhelp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screenlib/areas.h"
#include "screenlib/colours.h"
#include "store/settings.h"
#include "tests/support/screentest.h"
#include "tests/support/testkit.h"

namespace {

// Takes a string, since a line character such as ═ is several bytes in UTF-8 and cannot be
// repeated as one char.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

class KeyboardHelpTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Colour i gets attribute 0x10 + i, so 0x15 on the screen means colour 5.
    for (int i = 1; i <= 15; ++i) ColourAt(i)->attr = static_cast<Byte>(0x10 + i);
  }
  // Keyboard n with an identity map.
  KeyboardDef& Keyboard(int n, const char* name, const char* shortName, int kind) {
    KeyboardDef& kb = *KeyboardAt(n);
    kb.name.Set(name);
    kb.shortName.Set(shortName);
    kb.kind = static_cast<std::int16_t>(kind);
    // With an identity map, a key that shows some other character can have got it only from a
    // test's own change.
    for (int c = 0; c < 128; ++c) kb.charMap[static_cast<std::size_t>(c)] = static_cast<Byte>(c);
    return kb;
  }
};

// On each key the upper line has the key's name and the character typed with Shift, and the lower
// line the one typed without it. So the change to 'q' appears below on the Q key, while the change
// to 'S' appears above on the S key.
TEST_F(KeyboardHelpTest, PictureShowsTheCurrentKeyboardsCharactersAndPutsEverythingBack) {
  KeyboardDef& kb = Keyboard(2, "Hebrew", "HEB", 2);
  kb.charMap['q'] = 0x97;  // qof
  kb.charMap['a'] = 0x99;  // shin
  kb.charMap['w'] = 7;     // a control code shows its glyph, it does not ring
  kb.charMap['S'] = 13;
  currentKeyboard = 2;
  // Text in row 20 shows both halves of the job: it must be gone while the picture is up and back
  // afterwards.
  for (int x = 1; x <= 80; ++x) ScreenCells[CellOffset(x, 20)] = 'o';
  const ScreenCopy before = ScreenNow();
  // The colour and the cursor position are distinctive values, so the checks at the end show that
  // both are put back.
  SetColour(9);
  MoveCursor(33, 7);
  script.Key('x');
  ShowKeyboardHelp();

  ASSERT_EQ(script.shots.size(), 1u);
  const ScreenCopy& shot = script.shots[0];
  EXPECT_EQ(Picture(shot, {1, 1, 80, 1}), "\n╔══Help - Keyboard" + Repeat("═", 61) + "╗\n");
  // The expected text starts with a line break because the picture does too, which lets the
  // drawing begin on a line of its own.
  EXPECT_EQ(Picture(shot, KeyboardPicture), R"(
┌───┬───┬───┬───┬───┬───┬───┬───┬───┬───┬───┬───┬───┐
│1 !│2 @│3 #│4 $│5 %│6 ^│7 &│8 *│9 (│0 )│- _│= +│\ |│
│  1│  2│  3│  4│  5│  6│  7│  8│  9│  0│  -│  =│  \│
└─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┘
  │Q Q│W W│E E│R R│T T│Y Y│U U│I I│O O│P P│[ {│] }│
  │  ק│  •│  e│  r│  t│  y│  u│  i│  o│  p│  [│  ]│
  └─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┘
    │A A│S ♪│D D│F F│G G│H H│J J│K K│L L│; :│' "│
    │  ש│  s│  d│  f│  g│  h│  j│  k│  l│  ;│  '│
    └─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┴─┬─┘
      │Z Z│X X│C C│V V│B B│N N│M M│< <│> >│? ?│
      │  z│  x│  c│  v│  b│  n│  m│, ,│. .│/ /│
      └─┬─┴───┴───┴───┴───┴───┴───┴───┴───┴─┬─┘
        │                                   │
        │                                   │
        └───────────────────────────────────┘
)");
  EXPECT_EQ(Picture(shot, {1, 22, 3, 1}), "\n╚══\n");
  EXPECT_EQ(ShotRow(shot, 24, 1, 26), "Press any key to continue ");
  EXPECT_EQ(ShotAttr(shot, 1, 24), 0x14);
  // Column 20 of row 8 holds the unshifted character of the Q key, and row 7 above it the shifted
  // one.
  EXPECT_EQ(ShotAttr(shot, 20, 8), 0x1F);  // the characters in colour 15
  EXPECT_EQ(ShotAttr(shot, 19, 8), 0x1E);  // the lines in colour 14
  EXPECT_EQ(ShotChar(shot, 5, 20), ' ');   // the screen was cleared
  EXPECT_EQ(script.bells, 0);

  EXPECT_EQ(ScreenNow(), before);
  EXPECT_EQ(CursorX(), 33);
  EXPECT_EQ(CursorY(), 7);
  EXPECT_EQ(currentColour, 9);
}

// Slot 3 has a character for q but no name, so that character must not be used. 0 and 9 stand for
// numbers without a usable keyboard. In all three cases the keys show their plain Latin
// characters.
TEST_F(KeyboardHelpTest, PictureOfAKeyboardNotInUseShowsTheLatinKeys) {
  KeyboardDef& kb = *KeyboardAt(3);  // a free slot: no name, a map of zeros
  kb.charMap['q'] = 0x80;
  for (int n : {3, 0, 9}) {
    currentKeyboard = static_cast<std::int16_t>(n);
    script.Key(' ');
    ShowKeyboardHelp();
    EXPECT_EQ(ShotChar(script.shots.back(), 20, 8), 'q') << n;
    EXPECT_EQ(ShotChar(script.shots.back(), 20, 7), 'Q') << n;
  }
}

// Four keyboards with the kinds 1, 2, 1, 2 in turn, so stepping through a single kind has to skip
// a slot each time.
class ChooseKeyboardTest : public KeyboardHelpTest {
 protected:
  void SetUp() override {
    KeyboardHelpTest::SetUp();
    Keyboard(1, "English", "ENG", 1);
    Keyboard(2, "Hebrew phonetic", "HEB", 2);
    Keyboard(3, "English Dvorak", "DVORAK", 1);
    Keyboard(4, "Hebrew standard", "HEB-STD", 2);
  }
  // The highlighted short name on row 24 of a shot, by its colour 5.
  static std::string Highlighted(const ScreenCopy& shot) {
    std::string s;
    for (int x = 1; x <= 80; ++x)
      if (ShotAttr(shot, x, 24) == 0x15) s += static_cast<char>(ShotChar(shot, x, 24));
    return s;
  }
  static std::string NameLine(const ScreenCopy& shot) {
    // "Current Keyboard : " takes 19 columns, so the name starts at column 20.
    std::string s = ShotRow(shot, 22, 20, 80);
    // On a blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an
    // empty string.
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
};

// Style 1 lists keyboards 1 and 3. An entry is the short name padded to 10 columns plus 2 blanks,
// so the second one starts at column 13.
TEST_F(ChooseKeyboardTest, RowListsTheKeyboardsOfTheStyleAndRestoresTheScreen) {
  keyboardSet.defaultNormal = 1;
  for (int x = 1; x <= 80; ++x)
    for (int y = 21; y <= 25; ++y) ScreenCells[CellOffset(x, y)] = '#';
  const ScreenCopy before = ScreenNow();
  SetColour(6);
  MoveCursor(40, 19);
  script.Key(13);
  ChooseKeyboard(1);

  const ScreenCopy& shot = script.shots[0];
  EXPECT_EQ(Picture(shot, {1, 21, 80, 1}), "\n\n");
  EXPECT_EQ(ShotRow(shot, 22, 1, 80), "Current Keyboard : English" + std::string(54, ' '));
  EXPECT_EQ(Picture(shot, {1, 23, 80, 1}), "\n" + Repeat("─", 80) + "\n");
  EXPECT_EQ(ShotRow(shot, 24, 1, 80), "ENG         DVORAK      " + std::string(56, ' '));
  // The highlight covers the padded short name, not the two blanks after it.
  EXPECT_EQ(AttrPicture(shot, {1, 24, 26, 1}, {{0x15, '#'}, {0x11, '.'}}), "\n##########................\n");
  EXPECT_EQ(ShotRow(shot, 25, 1, 80), std::string(80, ' '));

  EXPECT_EQ(ScreenNow(), before);
  EXPECT_EQ(CursorX(), 40);
  EXPECT_EQ(CursorY(), 19);
  EXPECT_EQ(currentColour, 6);
}

// One run of the choice. There is one highlight for each key, since a shot is taken before a key
// is read and so shows the effect of the keys before it.
struct ChoiceCase {
  const char* name;
  int style;
  int start;                            // currentKeyboard, or the default of styles 1 and 2
  std::vector<KeyCode> keys;            // Enter ends
  std::vector<std::string> highlights;  // at each key wait
  int chosen;
};

class ChooseKeyboardKeys : public ChooseKeyboardTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChooseKeyboardKeys, HighlightAndNameLineAgreeAndTheChoiceIsKept) {
  const ChoiceCase& c = GetParam();
  currentKeyboard = static_cast<std::int16_t>(c.style == 0 ? c.start : 1);
  // The defaults that the style does not concern get the fixed values 3 and 4, so a write to the
  // wrong one is noticed below.
  keyboardSet.defaultNormal = static_cast<std::int16_t>(c.style == 1 ? c.start : 3);
  keyboardSet.defaultAlternate = static_cast<std::int16_t>(c.style == 2 ? c.start : 4);
  for (KeyCode k : c.keys) script.Key(k);
  ChooseKeyboard(c.style);

  ASSERT_EQ(script.shots.size(), c.highlights.size());
  for (std::size_t i = 0; i < c.highlights.size(); ++i) {
    std::string shown = Highlighted(script.shots[i]);
    // The highlight includes the padding, so the name is cut at the first blank. Without a blank,
    // find gives npos and substr keeps the whole string.
    EXPECT_EQ(shown.substr(0, shown.find(' ')), c.highlights[i]) << "at key " << i;
    // Looks up the keyboard by its highlighted short name, to check that the name line shows the
    // full name of that same keyboard.
    const KeyboardDef* kb = nullptr;
    for (int n = 1; n <= 4; ++n)
      if (KeyboardAt(n)->shortName.Text() == c.highlights[i]) kb = KeyboardAt(n);
    ASSERT_NE(kb, nullptr);
    EXPECT_EQ(NameLine(script.shots[i]), kb->name.Text()) << "at key " << i;
  }
  // The choice becomes the current keyboard in all three styles, not only in style 0.
  EXPECT_EQ(currentKeyboard, c.chosen);
  EXPECT_EQ(keyboardSet.defaultNormal, c.style == 1 ? c.chosen : 3);
  EXPECT_EQ(keyboardSet.defaultAlternate, c.style == 2 ? c.chosen : 4);
  EXPECT_EQ(script.bells, 0);
}

// In the alternate case the choice starts on 4, and Left passes 3, which is of kind 1, and lands
// on 2. Moving past either end wraps around. Esc does not cancel: after one Right it leaves
// keyboard 3 chosen, just as Enter would.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseKeyboardKeys,
    ::testing::Values(
        ChoiceCase{"AnyKindRightWrapsToTheFirst", 0, 3, {KeyRight, ' ', 13}, {"DVORAK", "HEB-STD", "ENG"}, 1},
        ChoiceCase{"AnyKindLeftWrapsToTheLast", 0, 1, {KeyLeft, 13}, {"ENG", "HEB-STD"}, 4},
        ChoiceCase{"NormalSkipsTheAlternates", 1, 1, {KeyRight, KeyRight, 13}, {"ENG", "DVORAK", "ENG"}, 1},
        ChoiceCase{"AlternateMovesLeftOverTheNormals", 2, 4, {KeyLeft, 13}, {"HEB-STD", "HEB"}, 2},
        ChoiceCase{"OtherKeysChangeNothing", 2, 2, {'x', KeyUp, 13}, {"HEB", "HEB", "HEB"}, 2},
        ChoiceCase{"EscKeepsTheKeyboardReached", 1, 1, {KeyRight, 27}, {"ENG", "DVORAK"}, 3},
        // A current keyboard that is not listed starts on the first listed one.
        ChoiceCase{"CurrentOutsideTheSlots", 0, 9, {13}, {"ENG"}, 1},
        ChoiceCase{"CurrentBelowOne", 0, -3, {KeyRight, 13}, {"ENG", "HEB"}, 2},
        ChoiceCase{"DefaultOfTheOtherKind", 2, 3, {KeyRight, 13}, {"HEB", "HEB-STD"}, 4},
        ChoiceCase{"DefaultIsAFreeSlot", 1, 5, {13}, {"ENG"}, 1}),
    NamedCase{});

// While another key is waiting, Esc counts as the start of a sequence and is passed over. The '['
// changes nothing, Right moves from 1 to 2, and the last Esc has no key behind it, so it ends the
// choice.
TEST_F(ChooseKeyboardTest, AnEscThatStartsAKeySequenceDoesNotEndTheChoice) {
  currentKeyboard = 1;
  // Esc with a further key waiting, then that key; a lone Esc at the end.
  script.Key(27).Char('[').Key(KeyRight).Key(27);
  ChooseKeyboard(0);
  EXPECT_EQ(currentKeyboard, 2);
  EXPECT_TRUE(script.keys.empty());
}

// The list stops at the first empty short name instead of skipping it. With only ENG listed, both
// Rights wrap back to it.
TEST_F(ChooseKeyboardTest, AnEmptyShortNameEndsTheList) {
  KeyboardAt(2)->shortName.Set("");
  currentKeyboard = 1;
  script.Key(KeyRight).Key(KeyRight).Key(13);
  ChooseKeyboard(0);
  EXPECT_EQ(ShotRow(script.shots[0], 24, 1, 24), "ENG" + std::string(21, ' '));
  EXPECT_EQ(currentKeyboard, 1);  // keyboards 3 and 4 are out of reach
}

// No keyboard is of kind 2, so the list for style 2 is empty. The starting value, default 7, is
// then taken as the result without a check against the slots, which is why currentKeyboard changes
// from 2 to 7.
TEST_F(ChooseKeyboardTest, NothingToListRestoresAtOnce) {
  for (int n = 1; n <= 4; ++n) KeyboardAt(n)->kind = 1;
  keyboardSet.defaultAlternate = 7;
  currentKeyboard = 2;
  const ScreenCopy before = ScreenNow();
  ChooseKeyboard(2);  // no alternate keyboard: no key is read
  EXPECT_TRUE(script.shots.empty());
  EXPECT_EQ(currentKeyboard, 7);
  EXPECT_EQ(keyboardSet.defaultAlternate, 7);  // written back unchanged
  EXPECT_EQ(ScreenNow(), before);
}

}  // namespace
