// A routine that draws over the screen and puts it back holds a ScreenGuard:
// the constructor saves the 4096 screen bytes (and, when asked, the cursor
// and the current colour), the destructor copies them back, on every way out.
// Release() keeps what is on the screen for the cases that must leave it
// there (the abort box that ends the program).
#pragma once

#include <cstdint>

#include "screenlib/colours.h"
#include "store/console.h"

class ScreenGuard {
 public:
  enum What { CellsOnly, CellsCursorColour };

  explicit ScreenGuard(What what = CellsOnly) : what_(what) {
    SaveScreen(cells_);
    if (what_ == CellsCursorColour) {
      cursorX_ = CursorX();
      cursorY_ = CursorY();
      colour_ = currentColour;
    }
  }
  ~ScreenGuard() {
    if (released_) return;
    // The cursor and colour first: the cells come last, as they were saved.
    if (what_ == CellsCursorColour) {
      MoveCursor(cursorX_, cursorY_);
      SetColour(colour_);
    }
    RestoreScreen(cells_);
  }
  ScreenGuard(const ScreenGuard&) = delete;
  ScreenGuard& operator=(const ScreenGuard&) = delete;

  void Release() { released_ = true; }

 private:
  ScreenCopy cells_;
  What what_;
  int cursorX_ = 1, cursorY_ = 1;
  std::int16_t colour_ = 0;
  bool released_ = false;
};
