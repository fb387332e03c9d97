// Drawing of the terminal backend: the console's cells on the terminal,
// through ncursesw, and the program's last screen left on the terminal's
// normal screen at the end.
#pragma once

#include <string>

#include "screenlib/console.h"

struct screen;

class TerminalScreen {
 public:
  // Takes the terminal (curses on standard input and output). Ends the
  // program with run-time error 5 when the terminal type is unknown.
  explicit TerminalScreen(int codePage);
  // Lets go of the terminal and leaves the last screen drawn on it.
  ~TerminalScreen();
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  // Shows 4000 bytes of cells and the cursor (1-based).
  void Present(const Byte* cells, int cursorX, int cursorY);
  // The terminal changed size, or was handed back after a suspension:
  // everything is drawn anew.
  void Resized();
  void Redraw();
  bool TooSmall() const { return tooSmall_; }
  void Bell();

  // What gives the terminal back to the shell, and what takes it again.
  std::string LeaveString() const;
  std::string EnterString() const;

 private:
  void Draw();
  void ShowTooSmall();
  void RepaintLastScreen();

  struct screen* screen_ = nullptr;
  int codePage_;
  int colours_ = 0;
  bool tooSmall_ = false;
  bool messageShown_ = false;
  bool shownValid_ = false;  // shown_ is what the terminal holds
  bool haveCells_ = false;   // last_ holds a screen of the program
  Byte shown_[ScreenColumns * ScreenRows * 2] = {};
  Byte last_[ScreenColumns * ScreenRows * 2] = {};
  int cursorX_ = 1, cursorY_ = 1;
};

// The SGR sequence that shows a PC attribute on a terminal with that many
// colours: 16 or more show bright foregrounds as such, 8 as bold, none as
// bold and reverse. Used to leave the last screen behind.
std::string SgrOfAttr(Byte attr, int colours);
