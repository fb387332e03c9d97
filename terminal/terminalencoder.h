// The screen encoder of the terminal backend: keeps the screen last sent and
// turns the next one into the bytes that change the terminal's screen into
// it -- only the changed cells, a cursor move only where the next changed
// cell is not where the cursor already is, one SGR per attribute change
// naming only what changed, the glyphs in UTF-8 through the code page, then
// the cursor. Pure (no I/O), so its output can be checked byte for byte.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "store/console.h"

// What the encoder needs to know of the terminal (from its description).
struct TerminalCaps {
  int colours = 0;                                 // 0 (none), 8, or 16 and more
  bool ansiSgr = true;                             // attributes in one ECMA-48 SGR (ESC [ ... m)
  bool sgrOff = true;                              // SGR 22, 25, 27 turn bold, blink, reverse off
  bool ansiCursor = true;                          // ESC [ row ; column H and the relative moves
  bool columnMove = false;                         // ESC [ n G moves within the row
  bool bold = true, blink = true, reverse = true;  // the terminal has them
  // After the last of 80 columns the cursor stays on the row (the terminal
  // is wider, or holds the wrap back as xterm does).
  bool marginHolds = true;
  // Otherwise the terminal's own strings (padding removed):
  std::string sgr0 = "\x1b[m", boldString, blinkString, reverseString;
  std::array<std::string, 16> setaf;
  std::array<std::string, 8> setab;
  std::vector<std::string> cup;         // [row * ScreenColumns + column], 0-based
  std::string clear = "\x1b[H\x1b[2J";  // clears and homes the cursor
};

class ScreenEncoder {
 public:
  ScreenEncoder(const TerminalCaps& caps, int codePage);

  // The bytes that show cells (4000 bytes) with the cursor at cursorX,
  // cursorY (1-based). The first update, and the first after Invalidate,
  // clears the terminal and sends every cell.
  std::string Update(const Byte* cells, int cursorX, int cursorY);
  // The terminal's screen is no longer known (resized, handed back, drawn
  // over): the next update repaints it whole.
  void Invalidate() { valid_ = false; }

  // What fits of cells on a terminal of rows and columns smaller than the
  // screen, from the top left, drawn whole; the cursor where it falls inside.
  std::string Clipped(const Byte* cells, int rows, int columns, int cursorX, int cursorY);
  // A screen of plain text lines from the top left (the request to enlarge
  // the terminal), after which the next update repaints whole.
  std::string PlainText(const std::vector<std::string>& lines);

 private:
  // What the terminal shows a cell with.
  struct Pen {
    int fg = -1, bg = -1;  // terminal colour numbers, -1 for its default
    bool bold = false, blink = false, reverse = false;
    bool operator==(const Pen&) const = default;
  };
  Pen PenOf(Byte attr) const;
  void SetPen(std::string& out, const Pen& to);
  void MoveTo(std::string& out, int x, int y, const Byte* cells);
  std::string Cup(int x, int y) const;
  void Reset(std::string& out);

  TerminalCaps caps_;
  std::array<std::string, 256> glyphs_;
  std::array<Pen, 256> pens_;
  bool valid_ = false;
  Byte shown_[ScreenColumns * ScreenRows * 2] = {};
  Pen pen_;                // the terminal's current attributes
  int tx_ = -1, ty_ = -1;  // the terminal's cursor (0-based), -1 when not known
};

// The bytes of a terminfo string without its padding ("$<5>").
std::string WithoutPadding(const char* s);
