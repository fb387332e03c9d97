#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "terminal/terminaldraw.h"
#include "terminal/terminalencoder.h"

namespace {

constexpr int VisibleBytes = ScreenColumns * ScreenRows * 2;

struct Cells {
  Byte b[VisibleBytes];
  explicit Cells(Byte attr = 0x07) {
    for (int i = 0; i < VisibleBytes; i += 2) {
      b[i] = ' ';
      b[i + 1] = attr;
    }
  }
  void Put(int x, int y, const std::string& text, Byte attr) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      int o = CellOffset(x + static_cast<int>(i), y);
      b[o] = static_cast<Byte>(text[i]);
      b[o + 1] = attr;
    }
  }
};

TerminalCaps Xterm256() {
  TerminalCaps c;
  c.colours = 16;
  c.columnMove = true;
  return c;
}

// An encoder that has sent the blank screen already, cursor at the top left.
struct Sent {
  ScreenEncoder encoder;
  Cells cells;
  explicit Sent(const TerminalCaps& caps, Byte attr = 0x07) : encoder(caps, 862), cells(attr) {
    encoder.Update(cells.b, 1, 1);
  }
  std::string Next(int cursorX = 1, int cursorY = 1) { return encoder.Update(cells.b, cursorX, cursorY); }
};

TEST(ScreenEncoder, FirstUpdateClearsAndSendsEveryCell) {
  ScreenEncoder encoder(Xterm256(), 862);
  Cells cells(0x1F);
  cells.Put(1, 1, "\x80", 0x1F);  // alef
  std::string out = encoder.Update(cells.b, 1, 1);
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[H\x1b[2J\x1b[97;44m\xd7\x90 ", 0), 0u);
  // One SGR for the whole screen, 2000 glyphs, a line break after each row
  // but the last, then the cursor home again.
  EXPECT_EQ(out.size(), std::string("\x1b[0m\x1b[H\x1b[2J\x1b[97;44m").size() + 2 + 1999 + 24 * 2 + 3);
  EXPECT_EQ(out.substr(out.size() - 3), "\x1b[H");
  // Nothing changed: nothing sent.
  EXPECT_EQ(encoder.Update(cells.b, 1, 1), "");
}

TEST(ScreenEncoder, OnlyChangedCellsWithTheCheapestMoves) {
  struct Case {
    const char* name;
    void (*change)(Cells&);
    int cursorX, cursorY;
    std::string bytes;
  };
  const Case cases[] = {
      {"OneCell", [](Cells& c) { c.Put(10, 5, "x", 0x07); }, 11, 5, "\x1b[5;10Hx"},
      {"CursorOnly", [](Cells&) {}, 3, 2, "\n\x1b[2C"},
      {"OneLeftIsABackspace", [](Cells& c) { c.Put(10, 5, "x", 0x07); }, 10, 5, "\x1b[5;10Hx\b"},
      {"UpAndBack", [](Cells& c) { c.Put(10, 5, "x", 0x07); }, 9, 4, "\x1b[5;10Hx\x1b[A\b\b"},
      {"TwoRunsOnARow",
       [](Cells& c) {
         c.Put(1, 1, "ab", 0x07);
         c.Put(10, 1, "cd", 0x07);
       },
       1, 1, "ab\x1b[7Ccd\r"},
      {"ShortGapResent",
       [](Cells& c) {
         c.Put(1, 1, "a", 0x07);
         c.Put(3, 1, "b", 0x07);
       },
       4, 1, "a b"},
      {"NextRowStart",
       [](Cells& c) {
         c.Put(80, 1, "a", 0x07);
         c.Put(1, 2, "b", 0x07);
       },
       2, 2, "\x1b[79Ca\r\nb"},
      {"DownTheColumn",
       [](Cells& c) {
         c.Put(40, 3, "a", 0x07);
         c.Put(41, 4, "b", 0x07);
       },
       42, 4, "\x1b[3;40Ha\nb"},
      {"ColourChangeNamesOnlyWhatChanged",
       [](Cells& c) {
         c.Put(1, 1, "a", 0x17);
         c.Put(2, 1, "b", 0x1E);
       },
       3, 1, "\x1b[44ma\x1b[93mb"},
  };
  for (const Case& c : cases) {
    Sent s(Xterm256());
    c.change(s.cells);
    EXPECT_EQ(s.Next(c.cursorX, c.cursorY), c.bytes) << c.name;
  }
}

TEST(ScreenEncoder, AttributesOnEachKindOfTerminal) {
  struct Case {
    const char* name;
    int colours;
    bool sgrOff;
    Byte from, to;
    std::string sgr;
  };
  const Case cases[] = {
      {"SixteenBright", 16, true, 0x07, 0x0E, "\x1b[93m"},
      {"SixteenRedIsTerminalOne", 16, true, 0x07, 0x04, "\x1b[31m"},
      {"SixteenBlinkOn", 16, true, 0x07, 0x87, "\x1b[5m"},
      {"SixteenBlinkOff", 16, true, 0x87, 0x07, "\x1b[25m"},
      {"EightBrightAsBold", 8, true, 0x07, 0x0E, "\x1b[1;33m"},
      {"EightBoldOff", 8, true, 0x0E, 0x06, "\x1b[22m"},
      {"NoColourBackgroundAsReverse", 0, false, 0x07, 0x70, "\x1b[7m"},
      {"NoColourOffByReset", 0, false, 0x7F, 0x70, "\x1b[0;7m"},
      {"NoColourNothingToChange", 0, false, 0x07, 0x01, ""},
  };
  for (const Case& c : cases) {
    TerminalCaps caps;
    caps.colours = c.colours;
    caps.sgrOff = c.sgrOff;
    Sent s(caps, c.from);
    s.cells.Put(1, 1, "a", c.to);
    EXPECT_EQ(s.Next(2, 1), c.sgr + "a") << c.name;
  }
}

// A terminal whose strings are not the ECMA-48 forms gets its own.
TEST(ScreenEncoder, TerminalsOwnStrings) {
  TerminalCaps caps;
  caps.colours = 8;
  caps.ansiSgr = false;
  caps.ansiCursor = false;
  caps.sgr0 = "<0>";
  caps.boldString = "<b>";
  for (int i = 0; i < 8; ++i) {
    caps.setaf[static_cast<std::size_t>(i)] = "<f" + std::to_string(i) + ">";
    caps.setab[static_cast<std::size_t>(i)] = "<g" + std::to_string(i) + ">";
  }
  caps.cup.resize(VisibleBytes / 2);
  for (int i = 0; i < VisibleBytes / 2; ++i) caps.cup[static_cast<std::size_t>(i)] = "<@" + std::to_string(i) + ">";
  Sent s(caps);
  s.cells.Put(3, 2, "a", 0x0E);
  s.cells.Put(4, 2, "b", 0x06);
  // Down by a line feed and along by resending the blanks; back home by the
  // terminal's own cursor address.
  EXPECT_EQ(s.Next(1, 1), "\n  <b><f3>a<0><f3><g0>b<@0>");
}

// Blank runs are erased where the terminal can, and that is shorter, in the
// background they are drawn in: the characters, the row's end, the screen's
// end. A terminal without background-colour erase erases in its own default
// background, which no PC colour is: blanks are sent there.
TEST(ScreenEncoder, BlankRunsErased) {
  TerminalCaps erasing = Xterm256();
  erasing.eraseChars = erasing.eraseLine = erasing.eraseDown = erasing.backgroundErase = true;
  TerminalCaps noBce = erasing;
  noBce.backgroundErase = false;
  TerminalCaps repeating = erasing;
  repeating.repeat = true;
  struct Case {
    const char* name;
    const TerminalCaps& caps;
    void (*change)(Cells&);
    std::string bytes;
  };
  const std::string ten(10, ' ');
  const Case cases[] = {
      {"RunInsideARow", erasing, [](Cells& c) { c.Put(1, 1, "abcdefghijkl", 0x07); }, "abcdefghijkl\r"},
      {"ShortRunSent", erasing, [](Cells& c) { c.Put(1, 2, "ab    cd", 0x17); }, "\n\x1b[44mab    cd\x1b[H"},
      {"LongRunErased", erasing, [](Cells& c) { c.Put(1, 2, "ab            cd", 0x17); },
       "\n\x1b[44mab\x1b[12X\x1b[12Ccd\x1b[H"},
      {"RowEnd", erasing, [](Cells& c) { c.Put(70, 3, "           ", 0x17); }, "\x1b[3;70H\x1b[44m\x1b[K\x1b[H"},
      {"ScreenEnd", erasing, [](Cells& c) { c.Put(1, 20, std::string(80 * 6, ' '), 0x17); },
       "\x1b[20H\x1b[44m\x1b[J\x1b[H"},
      {"RepeatedCharacter", repeating, [](Cells& c) { c.Put(1, 2, "------|", 0x17); }, "\n\x1b[44m-\x1b[5b|\x1b[H"},
      {"OnlyOneByteCharactersRepeated", repeating, [](Cells& c) { c.Put(1, 2, "\xcd\xcd\xcd|", 0x17); },
       "\n\x1b[44m\xe2\x95\x90\xe2\x95\x90\xe2\x95\x90|\x1b[H"},
      {"BlanksRepeatedWhereMoreFollows", repeating, [](Cells& c) { c.Put(1, 2, "ab            cd", 0x17); },
       "\n\x1b[44mab \x1b[11bcd\x1b[H"},
      {"NoBceSendsBlanks", noBce, [](Cells& c) { c.Put(1, 2, "ab            cd", 0x17); },
       "\n\x1b[44mab            cd\x1b[H"},
      // Blanks in another foreground on the same background: erased with
      // the pen as it is, which is then not changed there and back.
      {"ErasedInTheCurrentPen", erasing,
       [](Cells& c) {
         c.Put(1, 2, "ab", 0x1F);
         c.Put(3, 2, "     ", 0x17);
         c.Put(8, 2, "cd", 0x1F);
       },
       "\n\x1b[97;44mab\x1b[5X\x1b[5Ccd\x1b[H"},
  };
  for (const Case& c : cases) {
    Sent s(c.caps);
    // Row 1 shows "x" at its start, so the checks see the erases alone.
    s.cells.Put(1, 1, "x", 0x07);
    s.Next();
    c.change(s.cells);
    EXPECT_EQ(s.Next(), c.bytes) << c.name;
  }
}

// A row whose runs alternate between two pens (a key bar's labels between
// its frame lines) is drawn in two passes, each pen set once; runs that
// alternate too seldom are drawn in one.
TEST(ScreenEncoder, AlternatingPensInTwoPasses) {
  Sent s(Xterm256());
  s.cells.Put(1, 2, "|", 0x07);
  for (int i = 0; i < 3; ++i) {
    s.cells.Put(2 + i * 3, 2, "Ab", 0x1F);
    s.cells.Put(4 + i * 3, 2, "|", 0x07);
  }
  EXPECT_EQ(s.Next(), "\n|\x1b[2C|\x1b[2C|\x1b[2C|\r|\x1b[97;44mAb\x1b[CAb\x1b[CAb\x1b[H");
  Sent once(Xterm256());
  once.cells.Put(1, 2, "|", 0x07);
  once.cells.Put(2, 2, "Ab", 0x1F);
  once.cells.Put(4, 2, "|", 0x07);
  EXPECT_EQ(once.Next(), "\n|\x1b[97;44mAb\x1b[37;40m|\x1b[H");
}

// A row whose cells moved one place along is moved by the terminal, on a
// terminal as wide as the screen (else the cell pushed out would show).
TEST(ScreenEncoder, RowMovedByInsertOrDelete) {
  TerminalCaps caps = Xterm256();
  caps.insertChars = caps.deleteChars = true;
  struct Case {
    const char* name;
    int columns;
    const char* before;
    const char* after;
    std::string bytes;  // the pushed-out or opened cells drawn again after the move
  };
  const Case cases[] = {
      {"Insert", 80, "|abcdefghijkl   |", "|xabcdefghijkl  |", "\n\x1b[C\x1b[@x\x1b[14C| \x1b[H"},
      {"Delete", 80, "|abcdefghijkl   |", "|bcdefghijkl    |", "\n\x1b[C\x1b[P\x1b[14C |\x1b[62C \x1b[H"},
      {"InsertOnAWiderTerminalResends", 100, "|abcdefghijkl   |", "|xabcdefghijkl  |", "\n|xabcdefghijkl\x1b[H"},
      {"ShortChangeAsItIs", 80, "|abc|", "|xab|", "\n|xab\x1b[H"},
  };
  for (const Case& c : cases) {
    Sent s(caps);
    s.encoder.SetTerminalColumns(c.columns);
    s.cells.Put(1, 2, c.before, 0x07);
    s.Next();
    s.cells.Put(1, 2, c.after, 0x07);
    EXPECT_EQ(s.Next(), c.bytes) << c.name;
  }
}

// A screen cleared in one colour costs a few bytes, repainted whole or not.
TEST(ScreenEncoder, ClearedScreenIsOneErase) {
  TerminalCaps caps = Xterm256();
  caps.eraseChars = caps.eraseLine = caps.eraseDown = caps.backgroundErase = true;
  ScreenEncoder encoder(caps, 862);
  Cells drawn(0x1F);
  drawn.Put(1, 1, "Title", 0x4E);
  drawn.Put(1, 25, "Keys", 0x70);
  encoder.Update(drawn.b, 1, 1);
  Cells blank(0x0F);
  EXPECT_EQ(encoder.Update(blank.b, 1, 1), "\x1b[40m\x1b[J");
  encoder.Invalidate();
  EXPECT_EQ(encoder.Update(blank.b, 1, 1), "\x1b[0m\x1b[H\x1b[2J\x1b[97;40m\x1b[J");
  EXPECT_EQ(encoder.ClearToDefault(), "\x1b[0m\x1b[H\x1b[2J");
}

// The colour parameters the description gave are the ones sent.
TEST(ScreenEncoder, ColourParametersOfTheTerminal) {
  TerminalCaps caps = Xterm256();
  caps.fgSgr[12] = "38;5;12";
  caps.bgSgr[1] = "48;2;170;0;0";
  Sent s(caps);
  s.cells.Put(1, 1, "a", 0x49);  // light blue on red
  EXPECT_EQ(s.Next(2, 1), "\x1b[38;5;12;48;2;170;0;0ma");
}

TEST(ScreenEncoder, InvalidateRepaintsWholeOnce) {
  Sent s(Xterm256());
  s.encoder.Invalidate();
  std::string full = s.Next();
  EXPECT_GT(full.size(), 2000u);
  EXPECT_EQ(s.Next(), "");
  std::string text = s.encoder.PlainText({"Please", "enlarge"});
  EXPECT_EQ(text, "\x1b[0m\x1b[H\x1b[2JPlease\r\nenlarge");
  EXPECT_GT(s.Next().size(), 2000u);
}

TEST(TerminalScreen, TheEnlargeRequestWrapsToTheWidth) {
  EXPECT_EQ(TooSmallLines(79),
            (std::vector<std::string>{"Please enlarge the terminal to at least 80 columns and 25 rows."}));
  EXPECT_EQ(TooSmallLines(20),
            (std::vector<std::string>{"Please enlarge the", "terminal to at least", "80 columns and 25", "rows."}));
  // Words longer than the terminal is wide are cut, never run past it.
  for (const std::string& line : TooSmallLines(5)) EXPECT_LE(line.size(), 5u) << line;
}

TEST(ScreenEncoder, PaddingLeftOut) {
  EXPECT_EQ(WithoutPadding("\x1b[H\x1b[J$<50>"), "\x1b[H\x1b[J");
  EXPECT_EQ(WithoutPadding("a$<2*/>b$x"), "ab$x");
  EXPECT_EQ(WithoutPadding(nullptr), "");
}

}  // namespace
