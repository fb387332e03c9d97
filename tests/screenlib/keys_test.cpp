#include <gtest/gtest.h>

#include "screenlib/colours.h"
#include "screenlib/helpkey.h"
#include "screenlib/helppage.h"
#include "screenlib/keys.h"
#include "screenlib/menu.h"
#include "store/backend.h"
#include "store/console.h"
#include "store/settings.h"
#include "tests/support/screentest.h"

namespace {

class KeysTest : public ScreenTest {};

TEST_F(KeysTest, GetKeyCodeMapsScanCodesBellsOnUnknownAndSkipsEmptyEntries) {
  struct Case {
    Byte scan;
    int bells;
  } unknown[] = {{0x1E, 1},  // Alt+A
                 {0x54, 1},  // Shift+F1
                 {0x3A, 1}, {0x45, 0}, {0x46, 0}, {0x4A, 0}, {0x4C, 0}, {0x4E, 0}};
  for (const Case& c : unknown) {
    script.bells = 0;
    script.Scan(c.scan).Char(13);
    EXPECT_EQ(GetKeyCode(), 13) << std::hex << int(c.scan);
    EXPECT_EQ(script.bells, c.bells) << std::hex << int(c.scan);
  }
  struct Known {
    Byte scan;
    KeyCode key;
  } known[] = {{0x3B, 0xF5},     {0x44, KeyF10}, {0x47, KeyHome}, {0x48, KeyUp},   {0x49, KeyPgUp}, {0x4B, KeyLeft},
               {0x4D, KeyRight}, {0x4F, KeyEnd}, {0x50, KeyDown}, {0x51, KeyPgDn}, {0x52, KeyIns},  {0x53, KeyDel}};
  for (const Known& k : known) {
    script.Scan(k.scan);
    EXPECT_EQ(GetKeyCode(), k.key) << std::hex << int(k.scan);
  }
  script.Char('a').Char(200);
  EXPECT_EQ(GetKeyCode(), 'a');
  EXPECT_EQ(GetKeyCode(), 200);
  EXPECT_EQ(script.bells, 0);
}

// Shift with an arrow is the arrow to every reader but those that ask for
// it; the block chords ring the bell as any Alt chord where nobody asks.
TEST_F(KeysTest, ShiftedArrowsAreArrowsAndChordsEndTheWaitOnlyWhereAskedFor) {
  const struct {
    Byte scan;
    KeyCode arrow;
  } shifted[] = {{ScanShiftUp, KeyUp}, {ScanShiftDown, KeyDown}, {ScanShiftLeft, KeyLeft}, {ScanShiftRight, KeyRight}};
  for (const auto& c : shifted) {
    script.Scan(c.scan);
    EXPECT_EQ(GetKeyCode(), c.arrow) << std::hex << int(c.scan);
  }
  script.Scan(ChordCopy).Scan(ChordCut).Scan(ChordPaste).Char('z');
  EXPECT_EQ(GetKeyCode(), 'z');
  EXPECT_EQ(script.bells, 3);

  const KeySet chords{ScanShiftUp, ChordCopy};
  Byte chord = 0xAA;
  script.Scan(ScanShiftUp).Scan(ScanShiftDown).Scan(ChordCut).Scan(ChordCopy).Char('q');
  EXPECT_EQ(GetKeyCodeOrChord(chords, chord), 0);
  EXPECT_EQ(chord, ScanShiftUp);
  EXPECT_EQ(GetKeyCodeOrChord(chords, chord), KeyDown);  // not asked for: the arrow
  EXPECT_EQ(chord, 0);
  EXPECT_EQ(GetKeyCodeOrChord(chords, chord), 0);  // Alt+X rang the bell on the way
  EXPECT_EQ(chord, ChordCopy);
  EXPECT_EQ(script.bells, 4);
  KeyCode key = 0;
  GetKeyOrChord(key, chord, chords);
  EXPECT_EQ(key, 'q');
  EXPECT_EQ(chord, 0);
}

// The byte after the 27 of ReadKbdChar is read as a character: a shifted
// arrow gives the arrow's there, as on a PC.
TEST_F(KeysTest, AShiftedArrowAfterReadKbdCharGivesTheArrowsByte) {
  script.Scan(ScanShiftUp).Scan(ScanShiftRight);
  EXPECT_EQ(ReadKbdChar(), 27);
  EXPECT_EQ(ReadKbdChar(), 0x48);
  EXPECT_EQ(ReadRawKey(), 0);
  EXPECT_EQ(ReadRawKey(), ScanShiftRight);
}

TEST_F(KeysTest, F1InGetKeyShowsHelpThenKeepsWaitingWithCursorAndColourRestored) {
  for (ColourEntry& c : colours) c.attr = 0x1E;
  HelpPageDef& page = helpPages[2];
  page.title.Set("Keys help");
  page.background = 0x30;
  page.lineCount = 1;
  page.lines = {PackedText("first help line", 0x31, 76)};
  currentHelpPage = 3;
  SetColour(5);
  MoveCursor(10, 5);
  PutText("before");
  MoveCursor(10, 5);
  ScreenCopy before;
  SaveScreen(before);

  script.Key(KeyF1).Key(KeyEsc).Char('x');
  KeyCode key = 0;
  GetKey(key);
  EXPECT_EQ(key, 'x');
  ASSERT_EQ(script.shots.size(), 3u);
  EXPECT_EQ(ShotRow(script.shots[1], 3, 3, 17), "first help line");
  EXPECT_EQ(ShotRow(script.shots[1], 1, 4, 12), "Keys help");
  EXPECT_EQ(CursorX(), 10);
  EXPECT_EQ(CursorY(), 5);
  EXPECT_EQ(currentColour, 5);
  ScreenCopy after;
  SaveScreen(after);
  EXPECT_EQ(after, before);
}

TEST_F(KeysTest, F1WithoutAHelpPageIsSwallowed) {
  for (int page : {0, 31, -2}) {
    currentHelpPage = static_cast<std::int16_t>(page);
    script.Key(KeyF1).Char('y');
    KeyCode key = 0;
    GetKey(key);
    EXPECT_EQ(key, 'y') << page;
  }
  // GetKeyCode hands F1 back as a key.
  script.Key(KeyF1);
  EXPECT_EQ(GetKeyCode(), 0xF5);
}

TEST_F(KeysTest, TranslateKeyUsesTheCurrentKeyboardAndLeavesControlKeysAlone) {
  KeyboardDef& kb = keyboardSet.keyboards[1];
  kb.name.Set("Hebrew");
  for (int c = 0; c < 128; ++c) kb.charMap[c] = static_cast<Byte>(c + 100);
  kb.charMap['a'] = 0x80;
  kb.charMap['q'] = 13;
  currentKeyboard = 2;
  struct Case {
    Byte in, out;
  } cases[] = {{13, 13},    {8, 8},    {27, 27}, {0xF5, 0xF5}, {200, 200}, {128, 128},
               {'a', 0x80}, {'q', 13}, {0, 100}, {127, 227},   {' ', 132}};
  for (const Case& c : cases) EXPECT_EQ(TranslateKey(c.in), c.out) << int(c.in);
  // A keyboard number outside 1..5, or a free slot (here one whose map is
  // all zeros, as a delete leaves it), translates nothing and writes left to right.
  keyboardSet.keyboards[2] = KeyboardDef{};
  for (int n : {0, 6, -1, 3}) {
    currentKeyboard = static_cast<std::int16_t>(n);
    EXPECT_EQ(TranslateKey('a'), 'a') << n;
    EXPECT_TRUE(KeyboardLeftToRight(n)) << n;
  }
  // A named keyboard gives its own direction.
  kb.leftToRight = 0;
  EXPECT_FALSE(KeyboardLeftToRight(2));
}

}  // namespace
