// Key codes, typed characters and Alt chords from the terminal are checked against the character
// and scan code pairs a PC keyboard reports, and PC screen attributes against the escape sequences
// that show them. Most tests walk a table of cases and print the failing one. NCURSES_WIDECHAR has
// to be defined before curses.h is read, since the header looks at it to decide whether to declare
// the wide-character functions.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <gtest/gtest.h>

#include "screenlib/terminal.h"

namespace {

struct KeyCase {
  int code;
  const char* name;  // keyname of the code, for the terminal's modified keys
  Byte ch, scan;
};

TEST(TerminalKeys, CursesKeysBecomePcReports) {
  // Codes above KEY_MAX have no fixed meaning in curses, so for those rows the name decides: a key
  // such as kLFT followed by a modifier digit, where 2 is Shift, 3 Alt, 5 Ctrl and 6 Ctrl+Shift.
  const KeyCase cases[] = {
      {KEY_F(1), "KEY_F(1)", 0, 0x3B},     {KEY_F(10), "KEY_F(10)", 0, 0x44},
      {KEY_F(11), "KEY_F(11)", 0, 0x85},   {KEY_F(12), "KEY_F(12)", 0, 0x86},
      {KEY_F(13), "KEY_F(13)", 0, 0x54},   // Shift+F1
      {KEY_F(25), "KEY_F(25)", 0, 0x5E},   // Ctrl+F1
      {KEY_F(49), "KEY_F(49)", 0, 0x68},   // Alt+F1
      {KEY_HOME, "KEY_HOME", 0, 0x47},     {KEY_UP, "KEY_UP", 0, 0x48},
      {KEY_PPAGE, "KEY_PPAGE", 0, 0x49},   {KEY_LEFT, "KEY_LEFT", 0, 0x4B},
      {KEY_RIGHT, "KEY_RIGHT", 0, 0x4D},   {KEY_END, "KEY_END", 0, 0x4F},
      {KEY_DOWN, "KEY_DOWN", 0, 0x50},     {KEY_NPAGE, "KEY_NPAGE", 0, 0x51},
      {KEY_IC, "KEY_IC", 0, 0x52},         {KEY_DC, "KEY_DC", 0, 0x53},
      {KEY_SLEFT, "KEY_SLEFT", 0, 0x4B},   {KEY_FIND, "KEY_FIND", 0, 0x47},
      {KEY_BTAB, "KEY_BTAB", 0, 0x0F},     {KEY_BACKSPACE, "KEY_BACKSPACE", 8, 0},
      {KEY_ENTER, "KEY_ENTER", 13, 0},
      {KEY_MAX + 10, "kLFT5", 0, 0x73},    // Ctrl+Left
      {KEY_MAX + 11, "kRIT3", 0, 0x9D},    // Alt+Right
      {KEY_MAX + 12, "kUP2", 0, 0x48},     // Shift+Up is Up
      {KEY_MAX + 13, "kDC6", 0, 0x93},     // Ctrl+Shift+Del as Ctrl+Del
  };
  for (const KeyCase& c : cases) {
    // Starting from 99 in both fields makes a field that the decoder forgets to set fail the
    // comparison.
    RawKey k{99, 99};
    ASSERT_TRUE(DecodeKeyCode(c.code, c.name, k)) << c.name;
    EXPECT_EQ(k.ch, c.ch) << c.name;
    EXPECT_EQ(k.scan, c.scan) << c.name;
  }
}

TEST(TerminalKeys, KeysWithoutAPcCounterpartAreIgnored) {
  RawKey k;
  EXPECT_FALSE(DecodeKeyCode(KEY_MOUSE, "KEY_MOUSE", k));
  EXPECT_FALSE(DecodeKeyCode(KEY_B2, "KEY_B2", k));
  EXPECT_FALSE(DecodeKeyCode(KEY_MAX + 20, "kxIN", k));
  // The modifier digit matters as well as the key: kLFT5 is decoded above, but kLFT9 is refused.
  EXPECT_FALSE(DecodeKeyCode(KEY_MAX + 21, "kLFT9", k));
}

// Modified function and cursor keys must never land on the plain keys'
// scan codes other than their own: the programs act on those.
TEST(TerminalKeys, ModifiedFunctionKeysStayOutsideThePlainRange) {
  // Curses numbers modified function keys in groups of twelve: 13 is Shift+F1, 25 is Ctrl+F1 and
  // 49 is Alt+F1, so 60 is Alt+F12. The name is empty here, so the code alone must be enough.
  for (int n = 11; n <= 60; ++n) {
    RawKey k;
    ASSERT_TRUE(DecodeKeyCode(KEY_F(n), "", k)) << n;
    EXPECT_EQ(k.ch, 0);
    EXPECT_FALSE(k.scan >= 0x3B && k.scan <= 0x53) << "F" << n << " gives " << int(k.scan);
  }
}

TEST(TerminalKeys, TypedCharacters) {
  struct Case {
    char32_t ch;
    int codePage;
    bool delivered;
    Byte b, scan;
  };
  // Line feed and carriage return both arrive as 13, and 127 as backspace. A character beyond
  // ASCII is delivered only if the code page has it: é is 0x82 in 437 but has no place in 862.
  const Case cases[] = {
      {10, 862, true, 13, 0},      {13, 862, true, 13, 0},      {8, 862, true, 8, 0},
      {127, 862, true, 8, 0},      {27, 862, true, 27, 0},      {3, 862, true, 3, 0},  // Ctrl+C is a key
      {9, 862, true, 9, 0},        {'a', 862, true, 'a', 0},    {0, 862, true, 0, 0x03},
      {U'א', 862, true, 0x80, 0},  {U'ת', 862, true, 0x9A, 0},  {U'é', 437, true, 0x82, 0},
      {U'é', 862, false, 0, 0},    {U'€', 862, false, 0, 0},    {0x85, 862, false, 0, 0},
  };
  for (const Case& c : cases) {
    RawKey k;
    EXPECT_EQ(DecodeTypedChar(c.ch, c.codePage, k), c.delivered) << std::hex << int(c.ch);
    if (!c.delivered) continue;
    EXPECT_EQ(k.ch, c.b) << std::hex << int(c.ch);
    EXPECT_EQ(k.scan, c.scan) << std::hex << int(c.ch);
  }
}

TEST(TerminalKeys, AltChords) {
  EXPECT_EQ(AltScanOfChar('a'), 0x1E);
  EXPECT_EQ(AltScanOfChar('A'), 0x1E);
  EXPECT_EQ(AltScanOfChar('q'), 0x10);
  EXPECT_EQ(AltScanOfChar('m'), 0x32);
  EXPECT_EQ(AltScanOfChar('1'), 0x78);
  // The digits follow the keyboard row, where 0 comes after 9: 0x78 + 9 = 0x81.
  EXPECT_EQ(AltScanOfChar('0'), 0x81);
  EXPECT_EQ(AltScanOfChar(27), 0);
  EXPECT_EQ(AltScanOfChar('!'), 0);
  EXPECT_EQ(AltScanOfScan(0x3B), 0x68);  // Alt+F1
  EXPECT_EQ(AltScanOfScan(0x86), 0x8C);  // Alt+F12
  EXPECT_EQ(AltScanOfScan(0x48), 0x98);  // Alt+Up
  EXPECT_EQ(AltScanOfScan(0x54), 0);     // Shift+F1 has no Alt form
  for (char c = 'a'; c <= 'z'; ++c) {
    Byte s = AltScanOfChar(c);
    EXPECT_NE(s, 0) << c;
    EXPECT_FALSE(s >= 0x3B && s <= 0x53) << c;
  }
}

TEST(TerminalColours, AttributesAsSgr) {
  struct Case {
    Byte attr;
    int colours;
    const char* sgr;
  };
  // The PC and the terminal swap the bits for red and blue. In 0x1E the background 1 becomes 4,
  // giving 44, and the foreground 14 is bright 6, which becomes bright 3, giving 93. With 8
  // colours brightness turns into bold, and with none 0x1F is left as bold and reverse.
  const Case cases[] = {
      {0x04, 256, "\x1b[0;31;40m"},    // red on black: PC red is the terminal's 1
      {0x01, 256, "\x1b[0;34;40m"},    // blue
      {0x1E, 256, "\x1b[0;93;44m"},    // yellow on blue
      {0x0F, 16, "\x1b[0;97;40m"},     {0x00, 256, "\x1b[0;30;40m"},  // black on black
      {0x8C, 256, "\x1b[0;5;91;40m"},  // blinking light red
      {0x0E, 8, "\x1b[0;1;33;40m"},    // yellow as bold brown
      {0x70, 8, "\x1b[0;30;47m"},      {0x1F, 0, "\x1b[0;1;7m"},
  };
  for (const Case& c : cases) EXPECT_EQ(SgrOfAttr(c.attr, c.colours), c.sgr) << int(c.attr) << "/" << c.colours;
}

}  // namespace
