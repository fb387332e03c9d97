// Drawing of the terminal backend: the terminal taken at start (its
// description from terminfo, the line discipline for keys) and given back at
// the end with the program's last screen left on it; the console's cells
// shown through the screen encoder, one write() per update.
#pragma once

#include <termios.h>

#include <memory>
#include <string>

#include "store/console.h"
#include "terminal/terminalencoder.h"

class TerminalScreen {
 public:
  // Takes the terminal on standard input and output. Ends the program with
  // run-time error 5 when the terminal type is unknown.
  explicit TerminalScreen(int codePage);
  // Gives the terminal back as it was found, the last screen left on it.
  ~TerminalScreen();
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  // Shows 4000 bytes of cells and the cursor (1-based).
  void Present(const Byte* cells, int cursorX, int cursorY);
  // The terminal changed size, or its screen is no longer known (back from
  // a suspension): drawn again whole, once.
  void Resized();
  bool TooSmall() const { return tooSmall_; }
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  void Bell();

  // What gives the terminal back to the shell, and what takes it again.
  std::string LeaveString() const;
  std::string EnterString() const;

 private:
  void Draw();
  void ReadSize();
  // The program's modes turned off again; the screen stays as drawn.
  std::string ModesOff() const;

  TerminalCaps caps_;
  std::unique_ptr<ScreenEncoder> encoder_;
  std::string keypadOn_, keypadOff_, cursorNormal_, sgr0_, bell_;
  struct termios shellModes_ {};
  bool haveShellModes_ = false;
  int rows_ = ScreenRows, columns_ = ScreenColumns;
  bool tooSmall_ = false;
  bool messageShown_ = false;
  bool haveCells_ = false;  // last_ holds a screen of the program
  Byte last_[ScreenColumns * ScreenRows * 2] = {};
  int cursorX_ = 1, cursorY_ = 1;
};

// The request to enlarge a terminal that is too small, word-wrapped to its width.
std::vector<std::string> TooSmallLines(int columns);
