// Drawing of the terminal backend: the terminal taken at start (its
// description from terminfo, the line discipline for keys) and given back at
// the end with the program's last screen left on it; the console's cells
// shown through the screen encoder, one write() per update.
#pragma once

#include <termios.h>

#include <memory>
#include <string>
#include <string_view>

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
  void Present(const Byte* cells, int cursorX, int cursorY) {
    Stage(cells, cursorX, cursorY);
    Flush();
  }
  // Takes the screen to show next without showing it yet; Flush shows it.
  void Stage(const Byte* cells, int cursorX, int cursorY);
  void Flush();
  bool Pending() const { return pending_; }
  // How long (ms) what was written already takes to reach the terminal: from
  // the tty's output queue, and on a line slower than a pseudo-terminal's
  // nominal 38,400 baud from the bytes written and its speed.
  long BacklogMs() const;
  bool SlowLine() const { return slowLine_; }
  // The terminal changed size, or its screen is no longer known (back from
  // a suspension): drawn again whole, once.
  void Resized();
  bool TooSmall() const { return tooSmall_; }
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  void Bell();
  // Offers text to the system clipboard with the clipboard sequence, on a
  // terminal that may be sent it.
  void OfferClipboard(std::string_view utf8);

  // What gives the terminal back to the shell, and what takes it again.
  std::string LeaveString() const;
  std::string EnterString() const;

 private:
  void Draw();
  void Write(const std::string& s);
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
  bool clipboard_ = false;  // the terminal may be sent the clipboard sequence
  bool messageShown_ = false;
  bool haveCells_ = false;  // last_ holds a screen of the program
  Byte last_[ScreenColumns * ScreenRows * 2] = {};
  int cursorX_ = 1, cursorY_ = 1;
  bool pending_ = false;     // last_ is not on the terminal yet
  long bytesPerSecond_ = 0;  // of the line, 0 where it is not known
  bool slowLine_ = false;
  long lineFreeAtMs_ = 0;  // when the bytes written so far have gone out (slow lines)
};

// A monotonic clock in milliseconds.
long TerminalNowMs();

// The description of the terminal set up with setupterm, as the encoder
// takes it.
TerminalCaps TerminalCapsFromTerminfo();

// The request to enlarge a terminal that is too small, word-wrapped to its width.
std::vector<std::string> TooSmallLines(int columns);
