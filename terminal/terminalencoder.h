// The screen encoder of the terminal backend: keeps the screen last sent and
// turns the next one into the bytes that change the terminal's screen into
// it -- only the changed cells, each cursor move the cheapest the terminal
// offers (worked out by arithmetic, never by building the candidates), runs
// of blanks erased where that is shorter, one SGR per attribute change naming
// only what changed, the glyphs in UTF-8 through the code page, then the
// cursor. Pure (no I/O), so its output can be checked byte for byte.
#pragma once

#include <array>
#include <cstdint>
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
  // BS moves one column left (cub1), LF one row down in the same column
  // (cud1; output post-processing is off while the terminal is ours).
  bool backspace = true, lineFeed = true;
  // ESC [ n X, ESC [ K, ESC [ J erase characters, to the row's end and to the
  // screen's end (ansiCursor terminals only).
  bool eraseChars = false, eraseLine = false, eraseDown = false;
  // Erasing fills with the current background (else with the default one).
  bool backgroundErase = false;
  // ESC [ @ and ESC [ P insert and delete a character, moving the rest of
  // the row (ansiCursor terminals only).
  bool insertChars = false, deleteChars = false;
  // ESC [ n b repeats the character just written n times (ansiCursor
  // terminals only).
  bool repeat = false;
  // With ansiSgr, the SGR parameters of the 16 colours as foregrounds and the
  // 8 as backgrounds ("31", "91", "38;5;9", "38;2;85;85;255"), by terminal
  // colour number (red first); empty ones take the ECMA-48 codes (30-37,
  // 90-97, 40-47).
  std::array<std::string, 16> fgSgr;
  std::array<std::string, 8> bgSgr;
  // Otherwise the terminal's own strings (padding removed), colours by
  // terminal colour number:
  std::string sgr0 = "\x1b[m", boldString, blinkString, reverseString;
  std::array<std::string, 16> setaf;
  std::array<std::string, 8> setab;
  std::vector<std::string> cup;         // [row * ScreenColumns + column], 0-based
  std::string clear = "\x1b[H\x1b[2J";  // clears and homes the cursor
};

// The 16 PC text colours as 24-bit RGB (0xRRGGBB), by PC colour number.
extern const std::array<std::uint32_t, 16> pcColourRgb;
// PC colour order (blue first) to the terminal's (red first), and back.
extern const std::array<int, 8> pcToTerminalColour;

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
  // The terminal's width: a character is inserted only where the row ends
  // at the screen's edge (else the cell pushed out would show beside it).
  void SetTerminalColumns(int columns) { exactWidth_ = columns == ScreenColumns; }

  // What fits of cells on a terminal of rows and columns smaller than the
  // screen, from the top left, drawn whole; the cursor where it falls inside.
  std::string Clipped(const Byte* cells, int rows, int columns, int cursorX, int cursorY);
  // A screen of plain text lines from the top left (the request to enlarge
  // the terminal), after which the next update repaints whole.
  std::string PlainText(const std::vector<std::string>& lines);
  // The terminal cleared in its own default colours, cursor at the top left
  // (handing back a screen with nothing on it).
  std::string ClearToDefault();

 private:
  // What the terminal shows a cell with.
  struct Pen {
    int fg = -1, bg = -1;  // terminal colour numbers, -1 for the terminal's default
    bool bold = false, blink = false, reverse = false;
    bool operator==(const Pen&) const = default;
  };
  Pen PenOf(Byte attr) const;
  void SetPen(std::string& out, const Pen& to);
  // The cheapest move from the terminal's cursor to x, y (0-based); cells,
  // where given, may be resent in between.
  void MoveTo(std::string& out, int x, int y, const Byte* cells);
  void Cup(std::string& out, int x, int y) const;
  int CupCost(int x, int y) const;
  // The identical cells after cell x of row that a repeat writes, where that
  // is shorter than writing them (0 where it is not).
  int RepeatRun(const Byte* row, const Byte* was, int x, bool full) const;
  void Reset(std::string& out);
  // An erase made with the pen shows the blanks of cells drawn with it.
  bool Erasable(const Pen& pen) const { return !pen.reverse && (caps_.backgroundErase || pen.bg < 0); }
  // Two pens show the same blank: an erase with either fills a cell alike.
  static bool SameBlank(const Pen& a, const Pen& b) { return a.bg == b.bg && !a.reverse && !b.reverse; }
  // The bytes of the SGR that changes the pen from one to the other (ECMA-48
  // terminals; 0 for the others, whose strings are not weighed).
  int SgrCost(const Pen& from, const Pen& to) const;
  // Erases from x, y (the cursor moved there) with a pen that shows attr's
  // blank: the current one where it does, which saves changing it twice.
  void EraseWith(std::string& out, int x, int y, Byte attr, const char* sequence, int count);
  void EncodeRow(std::string& out, const Byte* cells, int y, bool full, int blankFrom);
  // Encodes a changed row in two passes where that saves changing the pen
  // back and forth (false: left to EncodeRow alone).
  bool EncodeRowInTwoPasses(std::string& out, const Byte* cells, int y, int blankFrom);
  // Where a row's change is its cells moved one place along, the terminal
  // moves them (inserting or deleting a character) and shown_ follows.
  void ShiftRow(std::string& out, const Byte* cells, int y);

  // A glyph's UTF-8 bytes, appended without a string of its own.
  struct Glyph {
    char bytes[4] = {};
    std::size_t size = 0;
  };
  void Put(std::string& out, Byte ch) const { out.append(glyphs_[ch].bytes, glyphs_[ch].size); }

  TerminalCaps caps_;
  std::array<Glyph, 256> glyphs_;
  std::array<Pen, 256> pens_;
  std::array<bool, 256> blank_{};  // the glyph is a space
  bool valid_ = false;
  Byte shown_[ScreenColumns * ScreenRows * 2] = {};
  Pen pen_;                  // the terminal's current attributes
  int penAttr_ = -1;         // a cell attribute pen_ is the pen of, -1 when not known
  int tx_ = -1, ty_ = -1;    // the terminal's cursor (0-based), -1 when not known
  bool erasedDown_ = false;  // the rest of the screen was erased in this update
  bool exactWidth_ = true;
};

// The bytes of a terminfo string without its padding ("$<5>").
std::string WithoutPadding(const char* s);
