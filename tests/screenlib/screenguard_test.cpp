/*
 * A ScreenGuard saves the screen when it is made and puts it back when its scope ends, unless it
 * was released. Each test draws over the screen inside such a scope and looks at the cells, cursor
 * or colour afterwards.
 */
#include "screenlib/screenguard.h"

#include <gtest/gtest.h>

#include "screenlib/colours.h"
#include "store/console.h"
#include "tests/support/screentest.h"

namespace {

class ScreenGuardTest : public ScreenTest {
 protected:
  void Scribble() {
    SetColour(3);
    MoveCursor(10, 10);
    PutText("over the screen");
  }
};

TEST_F(ScreenGuardTest, PutsTheCellsBackOnEveryWayOut) {
  MoveCursor(1, 1);
  PutText("before");
  ScreenCopy before;
  SaveScreen(before);
  {
    ScreenGuard guard;
    Scribble();
  }
  ScreenCopy after;
  SaveScreen(after);
  EXPECT_EQ(after, before);

  try {
    // Halt leaves by throwing ProgramHalt, so unwinding destroys the guard before the handler
    // runs.
    ScreenGuard guard;
    Scribble();
    Halt(3);
  } catch (const ProgramHalt&) {
  }
  SaveScreen(after);
  EXPECT_EQ(after, before);
}

TEST_F(ScreenGuardTest, CellsOnlyLeavesCursorAndColourAsDrawn) {
  SetColour(1);
  {
    ScreenGuard guard;
    Scribble();
  }
  // Scribble starts at column 10 and writes 15 characters, which leaves the cursor at 10 + 15 =
  // 25.
  EXPECT_EQ(CursorX(), 25);
  EXPECT_EQ(currentColour, 3);
}

TEST_F(ScreenGuardTest, CanPutBackCursorAndColourToo) {
  MoveCursor(5, 7);
  SetColour(2);
  {
    ScreenGuard guard(ScreenGuard::CellsCursorColour);
    Scribble();
  }
  EXPECT_EQ(CursorX(), 5);
  EXPECT_EQ(CursorY(), 7);
  EXPECT_EQ(currentColour, 2);
  EXPECT_EQ(CharAt(10, 10), ' ');
}

TEST_F(ScreenGuardTest, ReleasedKeepsWhatWasDrawn) {
  {
    ScreenGuard guard;
    Scribble();
    guard.Release();
  }
  EXPECT_EQ(RowText(10, 10, 24), "over the screen");
}

}  // namespace
