/*
 * Drives InputField with scripted keys and pastes, then checks the returned text, the key that
 * ended the field, the bells and the screen. The fixture sets up two keyboards of opposite
 * directions, so that the same keys can be run under the plain, keyboard-bound and visual styles.
 * Keys must be queued in script before InputField is called, because the call itself reads them
 * until something ends the field. The screen at each key wait lands in script.shots, so shot n
 * shows the effect of the first n keys. FieldImage and ShowField are called directly, without
 * keys.
 */
#include "screenlib/field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screenlib/colours.h"
#include "screenlib/menu.h"
#include "store/settings.h"
#include "tests/support/screentest.h"
#include "tests/support/testkit.h"

namespace {

// Two attributes that differ, so a check can tell a field still being edited from one that has
// ended.
constexpr Byte Normal = 0x0F, Editing = 0x20;
// The prompt has 6 characters, so the field starts at 5 + 6 = 11.
constexpr int FieldX = 11, FieldY = 19;  // after the prompt "Name: " at column 5

class FieldTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // InputField draws in colour 5 while it runs and leaves the final value in colour 1.
    ColourAt(1)->attr = Normal;
    ColourAt(5)->attr = Editing;
    // Must be set before DrawKeyBar, which draws the bar for the width chosen here. The label
    // checks below use the columns of the wide bar.
    wideKeyBar = true;
    DrawKeyBar();
    // Keyboard 1 left to right, 2 right to left; both map a to 0x80 (alef).
    for (int n = 1; n <= 2; ++n) {
      KeyboardDef& kb = *KeyboardAt(n);
      kb.name.Set(n == 1 ? "Latin" : "Hebrew");
      kb.shortName.Set(n == 1 ? "LAT" : "HEB");
      kb.kind = static_cast<std::int16_t>(n);
      kb.leftToRight = n == 1;
      // An identity map with one exception: a typed letter other than a comes through unchanged,
      // so 0x80 in a result proves that the keyboard translated the key.
      for (int c = 0; c < 128; ++c) kb.charMap[static_cast<std::size_t>(c)] = static_cast<Byte>(c);
      kb.charMap['a'] = 0x80;
    }
    // The two defaults point to different keyboards, so FieldNormal and FieldAlternate can be told
    // apart from a field that follows currentKeyboard.
    keyboardSet.defaultNormal = 1;
    keyboardSet.defaultAlternate = 2;
    currentKeyboard = 1;
  }
  std::string Run(const std::string& initial, int length, FieldType type, FieldStyle style, KeyCode& key) {
    // Enter and Esc are the keys that may end the field. The one that did comes back in key.
    return InputField("Name: ", initial, 5, FieldY, length, KeySet{13, 27}, key, type, style);
  }
  // The field's cells in a shot, as bytes.
  static std::string Shown(const ScreenCopy& shot, int length) {
    // Both column bounds are inclusive, hence the - 1: a length of 5 reads columns 11 to 15.
    return ShotRow(shot, FieldY, FieldX, FieldX + length - 1);
  }
};

struct TypingCase {
  const char* name;
  std::string initial;
  int length;
  FieldType type;
  FieldStyle style;
  int keyboard;               // currentKeyboard at the start
  std::vector<KeyCode> keys;  // the last one ends the field
  std::string result;
  int bells;
};

class FieldTyping : public FieldTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(FieldTyping, ReturnsTheEditedText) {
  const TypingCase& c = GetParam();
  currentKeyboard = static_cast<std::int16_t>(c.keyboard);
  // The whole input is queued first, since Run does not return before the field has ended.
  for (KeyCode k : c.keys) script.Key(k);
  KeyCode key = 0;
  EXPECT_EQ(Run(c.initial, c.length, c.type, c.style, key), c.result);
  EXPECT_EQ(key, c.keys.back());
  EXPECT_EQ(script.bells, c.bells);
  // Keys left over would mean that the field ended too early, before the last key of the case.
  EXPECT_TRUE(script.keys.empty());
  // Whatever happened, nothing was written beyond the field.
  EXPECT_EQ(CharAt(FieldX + c.length, FieldY), ' ');
  // The cell right after the field, column 16 for a length of 5, must keep the attribute it had
  // before the field ran. A field drawn one cell too wide would leave its editing colour here.
  EXPECT_EQ(AttrAt(FieldX + c.length, FieldY), 0x07);
}

constexpr FieldType A = 'A';
// Two cases worth tracing are visual right to left. Typing leftwards: the cursor starts at the
// left end, three Rights put it on the fourth cell, x goes there and y into the third, and
// trimming the blanks gives "yx". Backspace: two Rights in "abcde" put the cursor on c, and the
// cell behind it in writing direction is d, which is blanked without closing the gap, giving "abc
// e". The other styles remove the character instead, so "abc" becomes "ac".
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldTyping,
    ::testing::Values(
        TypingCase{"EnterAtOnceKeepsTheDefault", "abc", 5, A, FieldPlain, 1, {13}, "abc", 0},
        TypingCase{"TypingOverwrites", "abc", 5, A, FieldPlain, 1, {'x', 27}, "xbc", 0},
        TypingCase{"DigitFieldRefusesALetterAndTrimsOuterBlanks",
                   "",
                   5,
                   'I',
                   FieldPlain,
                   1,
                   {'1', 'q', ' ', '2', 13},
                   "1 2",
                   1},
        TypingCase{"TypeZIsTypeI", "", 5, 'Z', FieldPlain, 1, {'7', 'q', 13}, "7", 1},
        TypingCase{"YesNoUpperCases", "", 1, 'Y', FieldPlain, 1, {'x', 'y', 13}, "Y", 1},
        TypingCase{"BackspaceAtTheStartRings", "abc", 5, A, FieldPlain, 1, {8, 13}, "abc", 1},
        TypingCase{
            "BackspaceRemovesTheCharacterBefore", "abc", 5, A, FieldPlain, 1, {KeyRight, KeyRight, 8, 13}, "ac", 0},
        TypingCase{"DelAtTheLastPositionRemovesTheLast",
                   "abcde",
                   5,
                   A,
                   FieldPlain,
                   1,
                   {KeyRight, KeyRight, KeyRight, KeyRight, KeyRight, KeyDel, 13},
                   "abcd",
                   0},
        TypingCase{"DefaultLongerThanTheFieldIsCut", "abcdefgh", 5, A, FieldPlain, 1, {13}, "abcde", 0},
        TypingCase{"PlainFieldTranslatesNothing", "", 3, A, FieldPlain, 2, {'a', 13}, "a", 0},
        TypingCase{"PlainFieldIgnoresF2AndF3", "", 3, A, FieldPlain, 1, {KeyF2, KeyF3, 13}, "", 0},
        TypingCase{"KeyboardFieldTranslates",
                   "",
                   3,
                   A,
                   FieldCurrent,
                   1,
                   {'a', 'b', 13},
                   "\x80"
                   "b",
                   0},
        TypingCase{"RightToLeftKeepsTypingOrder",
                   "",
                   5,
                   A,
                   FieldCurrent,
                   2,
                   {'a', 'b', 'c', 13},
                   "\x80"
                   "bc",
                   0},
        TypingCase{"RightToLeftRightArrowStopsAtTheStart", "abc", 5, A, FieldCurrent, 2, {KeyRight, 'x', 13}, "xbc", 0},
        TypingCase{"RightToLeftLeftArrowMovesOn", "abc", 5, A, FieldCurrent, 2, {KeyLeft, 'x', 13}, "axc", 0},
        TypingCase{"RightToLeftBackspace", "abc", 5, A, FieldCurrent, 2, {KeyLeft, KeyLeft, 8, 13}, "ac", 0},
        TypingCase{"AlternateStyleTypesWithTheDefault", "", 3, A, FieldAlternate, 1, {'a', 13}, "\x80", 0},
        TypingCase{"VisualRightToLeftTypesLeftwards",
                   "",
                   5,
                   A,
                   FieldVisual,
                   2,
                   {KeyRight, KeyRight, KeyRight, 'x', 'y', 13},
                   "yx",
                   0},
        TypingCase{"VisualRightToLeftBackspaceBlanksToTheRight",
                   "abcde",
                   5,
                   A,
                   FieldVisual,
                   2,
                   {KeyRight, KeyRight, 8, 13},
                   "abc e",
                   0},
        // At the right end there is no cell behind the cursor.
        TypingCase{"VisualRightToLeftBackspaceAtTheRightEndRings",
                   "abcde",
                   5,
                   A,
                   FieldVisual,
                   2,
                   {KeyRight, KeyRight, KeyRight, KeyRight, 8, 13},
                   "abcde",
                   1},
        TypingCase{
            "VisualRightToLeftTypingAtTheLeftEndStaysInside", "", 3, A, FieldVisual, 2, {'x', 'y', 'z', 13}, "z", 0},
        TypingCase{"VisualLeftToRightBackspaceBlanksTheCellBefore",
                   "abc",
                   5,
                   A,
                   FieldVisual,
                   1,
                   {KeyRight, KeyRight, 8, 13},
                   "a c",
                   0}),
    NamedCase{});

// A paste into a one-line field stops at its first line break, which ends
// the field as Enter; the rest of that paste is dropped with one bell, and
// what is typed after the paste stays for the next screen.
TEST_F(FieldTest, PasteStopsAtItsFirstLineBreak) {
  struct Case {
    const char* name;
    std::string initial, paste;
    std::string result;
    int bells;
  };
  // In the first case the newline after ab ends the field, and the rest rings once although it
  // holds two more breaks. In the second, xy overwrites ab and leaves c; the \r\n counts as one
  // break, so nothing remains to drop and no bell rings. In the third, the break comes before any
  // text, so the default stands.
  const Case cases[] = {
      {"LinesAfterTheBreakDropped", "", "ab\ncd\r\nef\n", "ab", 1},
      {"BreakAtTheEndDropsNothing", "abc", "xy\r\n", "xyc", 0},
      {"BreakFirstLeavesTheDefault", "abc", "\rzz", "abc", 1},
  };
  for (const Case& c : cases) {
    // The script is shared by the rounds: the 't' left by one round would otherwise be the first
    // key of the next, and the bells would add up.
    script.keys.clear();
    script.bells = 0;
    script.Paste(c.paste).Char('t');
    KeyCode key = 0;
    EXPECT_EQ(Run(c.initial, 5, A, FieldPlain, key), c.result) << c.name;
    EXPECT_EQ(key, 13) << c.name;
    EXPECT_EQ(script.bells, c.bells) << c.name;
    // ASSERT rather than EXPECT, because front() on an empty queue is undefined.
    ASSERT_EQ(script.keys.size(), 1u) << c.name;
    EXPECT_EQ(script.keys.front().key.ch, 't') << c.name;
  }
  // A typed Enter after pasted text is Enter as ever, and drops nothing.
  script.keys.clear();
  script.bells = 0;
  // The Enter here is a key of its own, not part of the paste, so 't' must survive and no bell may
  // ring.
  script.Paste("pq").Key(13).Char('t');
  KeyCode key = 0;
  EXPECT_EQ(Run("", 5, A, FieldPlain, key), "pq");
  EXPECT_EQ(script.bells, 0);
  EXPECT_EQ(script.keys.size(), 1u);
}

// The text is kept in typing order and mirrored for display: "abc" in 5 cells shows as "  cba".
// Left moves from a to b, x replaces b, and the text "axc" shows as "  cxa".
TEST_F(FieldTest, RightToLeftFieldShowsMirroredWithTheCursorOnTheRight) {
  currentKeyboard = 2;
  script.Key(KeyLeft).Char('x').Key(13);
  KeyCode key = 0;
  Run("abc", 5, A, FieldCurrent, key);

  // One shot per key wait: before Left, before x and before Enter. The last one therefore shows
  // the field after x.
  ASSERT_EQ(script.shots.size(), 3u);
  EXPECT_EQ(ShotRow(script.shots[0], FieldY, 5, FieldX + 4), "Name:   cba");
  EXPECT_EQ(ShotAttr(script.shots[0], 5, FieldY), Editing);
  EXPECT_EQ(ShotAttr(script.shots[0], FieldX + 4, FieldY), Editing);
  EXPECT_EQ(Shown(script.shots[2], 5), "  cxa");
  // The final value stands in normal colour; the key labels are gone.
  EXPECT_EQ(RowText(FieldY, 5, FieldX + 4), "Name:   cxa");
  EXPECT_EQ(AttrAt(FieldX, FieldY), Normal);
  EXPECT_EQ(RowText(23, 9, 14), "      ");
  EXPECT_EQ(RowText(24, 16, 21), "      ");
}

// The script backend that also notes the cursor column each time the screen
// is shown, which is before every key wait.
struct CursorScript : ScriptBackend {
  std::vector<int> columns;
  void Present(const Byte* cells, int x, int y) override {
    // The base class still does its own work, so the recorder serves keys just like the plain
    // script.
    ScriptBackend::Present(cells, x, y);
    columns.push_back(x);
  }
};

// Right to left in 5 cells starts at column 11 + 4 = 15, and both Left and typing move to a lower
// column. Left to right, Left at the start has nowhere to go, so the cursor stays at 11 until x
// moves it to 12. The plain style does so even with the right-to-left keyboard current.
TEST_F(FieldTest, CursorFollowsTheDirection) {
  struct Case {
    FieldStyle style;
    int keyboard;
    std::vector<int> columns;  // at each key wait: start, after Left, after x
  } cases[] = {
      {FieldPlain, 2, {FieldX, FieldX, FieldX + 1}},
      {FieldCurrent, 2, {FieldX + 4, FieldX + 3, FieldX + 2}},
      {FieldCurrent, 1, {FieldX, FieldX, FieldX + 1}},
      // Visual right to left: typing moves left, and at the left end it stays.
      {FieldVisual, 2, {FieldX, FieldX, FieldX}},
      {FieldVisual, 1, {FieldX, FieldX, FieldX + 1}},
  };
  for (const Case& c : cases) {
    currentKeyboard = static_cast<std::int16_t>(c.keyboard);
    // A fresh recorder for each case, so its columns start empty.
    CursorScript recorder;
    recorder.Key(KeyLeft).Char('x').Key(13);
    SetConsoleBackend(&recorder);
    KeyCode key = 0;
    Run("abc", 5, A, c.style, key);
    // Put the fixture's script back while the recorder still exists, so the console is not left
    // pointing at a destroyed local.
    SetConsoleBackend(&script);
    EXPECT_EQ(recorder.columns, c.columns) << "style " << c.style << ", keyboard " << c.keyboard;
  }
}

TEST_F(FieldTest, LabelsOfF2AndF3WhileAKeyboardFieldRuns) {
  script.Key(13);
  KeyCode key = 0;
  Run("", 3, A, FieldVisual, key);
  // Columns 9 to 14 are the F2 box, 15 is the wall and 16 to 21 are the F3 box. The literal is
  // split because the C of Change is a hex digit and would be read as part of the \xB3 escape.
  EXPECT_EQ(ShotRow(script.shots[0], 23, 9, 21),
            " Help \xB3"
            "Change");
  EXPECT_EQ(ShotRow(script.shots[0], 24, 9, 21),
            "Keybrd\xB3"
            "Keybrd");
}

TEST_F(FieldTest, F3ChangesTheKeyboardAndTheDirectionWithTheNextKey) {
  // F3, Right to the Hebrew keyboard, Enter; then type a and b.
  script.Key(KeyF3).Key(KeyRight).Key(13).Char('a').Char('b').Key(13);
  KeyCode key = 0;
  // The b stands in a literal of its own, since it is a hex digit that \x80 would otherwise take
  // in.
  EXPECT_EQ(Run("", 5, A, FieldCurrent, key),
            "\x80"
            "b");
  EXPECT_EQ(currentKeyboard, 2);
  // Row 24 held the keyboard choice while it ran and has its labels back.
  EXPECT_EQ(ShotRow(script.shots[1], 24, 1, 15), "LAT         HEB");
  // Shot 0 is the empty field, 1 and 2 are the keyboard choice, 3 is the field again, 4 follows a
  // and 5 follows b. The new direction already applies: the alef typed first stands at the right
  // end.
  EXPECT_EQ(Shown(script.shots[5], 5), "   b\x80");
}

// A normal field offers just the keyboards of kind 1 and starts from defaultNormal, not from the
// current keyboard 2. One Right therefore goes from 1 past Hebrew to 3, and the choice is stored
// both as the default and as the current keyboard. The last Enter ends the field itself.
TEST_F(FieldTest, F3InANormalFieldSetsTheDefaultNormalKeyboard) {
  KeyboardAt(3)->name.Set("Latin 2");
  KeyboardAt(3)->shortName.Set("LAT2");
  KeyboardAt(3)->kind = 1;
  KeyboardAt(3)->leftToRight = 1;
  currentKeyboard = 2;
  script.Key(KeyF3).Key(KeyRight).Key(13).Key(13);
  KeyCode key = 0;
  Run("", 5, A, FieldNormal, key);
  EXPECT_EQ(keyboardSet.defaultNormal, 3);
  EXPECT_EQ(currentKeyboard, 3);
}

TEST_F(FieldTest, F2ShowsTheKeyboardAndPutsTheFieldBack) {
  currentKeyboard = 2;
  // The blank closes the keyboard picture and must not reach the field, so shot 3, after the
  // picture, has to equal shot 1, before it.
  script.Char('a').Key(KeyF2).Char(' ').Key(13);
  KeyCode key = 0;
  Run("", 5, A, FieldCurrent, key);
  ASSERT_EQ(script.shots.size(), 4u);
  EXPECT_EQ(ShotChar(script.shots[2], 22, 11), 0x80);  // alef on the A key
  EXPECT_EQ(script.shots[3], script.shots[1]);
}

// A yes/no field must have length 1, and an unsupported type is refused whatever its length.
TEST_F(FieldTest, WrongTypeOrLengthEndsTheProgram) {
  struct Case {
    FieldType type;
    int length;
    const char* line;
  } cases[] = {
      {'Y', 2, "ERROR: ILEAGAL LENGTH FOR Y/N INPUT IN PROCEDURE INPUT"},
      {'D', 3, "ERROR: ILLEGAL TYPE -(D,I,A,Y) IN PROCEDURE INPUT"},
  };
  for (const Case& c : cases) {
    // The message is written where the cursor stands, so it is put at a known place first.
    MoveCursor(1, 5);
    KeyCode key = 0;
    // The end of the program arrives here as a ProgramHalt exception, which lets the test go on
    // and look at the screen.
    try {
      InputField("", "", 5, FieldY, c.length, KeySet{13}, key, c.type, FieldPlain);
      ADD_FAILURE() << c.type << " did not end the program";
    } catch (const ProgramHalt& halt) {
      EXPECT_EQ(halt.code, 0);
    }
    // At the cursor, in the field's colour.
    EXPECT_EQ(RowText(5, 1, static_cast<int>(std::string(c.line).size())), c.line) << c.type;
    EXPECT_EQ(AttrAt(1, 5), Editing);
  }
}

// The image is padded to the length and then mirrored, so the blanks of "ab" in 4 cells come
// first. A text that is too long is cut before it is mirrored: "abcdef" in 3 cells becomes "abc"
// and then "cba", not "fed". The visual style is not mirrored, even with a right-to-left keyboard.
TEST_F(FieldTest, FieldImageMirrorsOnlyRightToLeftStyles) {
  currentKeyboard = 2;
  EXPECT_EQ(FieldImage("ab", 4, FieldCurrent), "  ba");
  EXPECT_EQ(FieldImage("ab", 4, FieldVisual), "ab  ");
  EXPECT_EQ(FieldImage("ab", 4, FieldPlain), "ab  ");
  EXPECT_EQ(FieldImage("ab", 4, FieldNormal), "ab  ");
  EXPECT_EQ(FieldImage("ab", 4, FieldAlternate), "  ba");
  EXPECT_EQ(FieldImage("abcdef", 3, FieldAlternate), "cba");
  // A default keyboard that is not in use writes left to right.
  keyboardSet.defaultAlternate = 4;
  EXPECT_EQ(FieldImage("ab", 4, FieldAlternate), "ab  ");
}

// Codes 7, 8, 10 and 13 would ring or move the cursor if they were sent as control codes. Here
// each takes one cell: 2 for the prompt, 6 for the text and 2 blanks fill the field of 8, which
// makes 10 columns.
TEST_F(FieldTest, ControlCodesInTheTextShowAsGlyphs) {
  MoveCursor(1, 3);
  ShowField("P:",
            std::string("a\x07\x08\x0A\x0D"
                        "b",
                        6),
            8, 1, 3, FieldPlain);
  EXPECT_EQ(RowText(3, 1, 10), std::string("P:a\x07\x08\x0A\x0D"
                                           "b  ",
                                           10));
  EXPECT_EQ(script.bells, 0);
}

}  // namespace
