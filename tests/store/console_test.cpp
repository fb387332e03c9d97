/*
 * Drives the text console through its public calls and reads the results back from screen memory,
 * using scripted keys as input. The calls share TextAttr, the current window and the cursor, so
 * the order of calls within a test matters. Cursor positions count from 1 at the window's corner,
 * while RowText, CharAt and AttrAt take absolute screen positions. Calls that end the program
 * arrive here as a thrown ProgramHalt with an exit code.
 */
#include <gtest/gtest.h>

#include "store/console.h"
#include "tests/support/screentest.h"

namespace {

class ConsoleTest : public ScreenTest {};

TEST_F(ConsoleTest, StartsWithWholeScreenWindowAndYellowText) {
  EXPECT_EQ(TextAttr, 14);
  EXPECT_EQ(CursorX(), 1);
  EXPECT_EQ(CursorY(), 1);
  PutText("ab");
  EXPECT_EQ(RowText(1, 1, 3), "ab ");
  EXPECT_EQ(AttrAt(1, 1), 14);
}

TEST_F(ConsoleTest, ForegroundAndBackgroundBits) {
  TextAttr = 0x1F;
  SetForeground(20);
  EXPECT_EQ(TextAttr, 0x94);  // red, blink on, background kept
  // Colour 4 lacks the blink bit, so setting it also clears the blink that 20 (16 + 4) turned on.
  SetForeground(4);
  EXPECT_EQ(TextAttr, 0x14);
  SetBackground(10);
  EXPECT_EQ(TextAttr, 0x24);  // only the low three bits of the background
}

TEST_F(ConsoleTest, PutTextPadsInFrontAndWraps) {
  MoveCursor(78, 3);
  // Width 4 adds two blanks: they take columns 78 and 79, the x takes 80, and the y wraps to row
  // 4.
  PutText("xy", 4);
  EXPECT_EQ(RowText(3, 78, 80), "  x");
  EXPECT_EQ(CharAt(1, 4), 'y');
  EXPECT_EQ(CursorX(), 2);
  EXPECT_EQ(CursorY(), 4);
}

TEST_F(ConsoleTest, WritingTheLastCellOfTheWindowScrollsIt) {
  SetWindow(10, 5, 14, 7);
  PutText("top");
  // In this window of 5 by 3 cells, (5, 3) is screen cell (14, 7).
  MoveCursor(5, 3);
  TextAttr = 0x30;
  PutText("z");
  // The window moved up one row: "top" is gone, the z is on the middle row,
  // the new bottom row is blank in the text attribute.
  EXPECT_EQ(RowText(5, 10, 14), "     ");
  EXPECT_EQ(CharAt(14, 6), 'z');
  EXPECT_EQ(RowText(7, 10, 14), "     ");
  EXPECT_EQ(AttrAt(10, 7), 0x30);
  EXPECT_EQ(CursorX(), 1);
  EXPECT_EQ(CursorY(), 3);
  EXPECT_EQ(CharAt(9, 6), ' ');  // outside the window nothing moved
}

TEST_F(ConsoleTest, ControlCodes) {
  MoveCursor(5, 2);
  // The literal is split because a hex escape takes in every hex digit after it, so the c would
  // become part of the number. Backspace moves left without erasing, and the c then overwrites the
  // b.
  PutText(std::string("ab\x08") + "c\x07");
  EXPECT_EQ(RowText(2, 5, 7), "ac ");
  EXPECT_EQ(script.bells, 1);
  PutText("\r\n");
  EXPECT_EQ(CursorX(), 1);
  EXPECT_EQ(CursorY(), 3);
  PutText("\x08");
  EXPECT_EQ(CursorX(), 1);
}

TEST_F(ConsoleTest, WindowRelativeCursorAndIgnoredPositions) {
  SetWindow(11, 6, 20, 10);
  EXPECT_EQ(CursorX(), 1);
  MoveCursor(3, 2);
  PutText("q");
  EXPECT_EQ(CharAt(13, 7), 'q');
  MoveCursor(11, 1);  // outside the window: ignored
  EXPECT_EQ(CursorX(), 4);
  SetWindow(0, 1, 80, 25);  // does not fit the screen: ignored
  MoveCursor(1, 1);
  EXPECT_EQ(CursorY(), 1);
  // The w lands at the earlier window's corner, which shows that the refused SetWindow changed
  // nothing.
  PutText("w");
  EXPECT_EQ(CharAt(11, 6), 'w');
}

TEST_F(ConsoleTest, ClearToEolAndInsertLine) {
  SetWindow(1, 1, 12, 4);
  for (int y = 1; y <= 4; ++y) {
    MoveCursor(1, y);
    // Ten characters in twelve columns stop short of the last cell on row 4, so the window does
    // not scroll.
    PutText(std::string(10, static_cast<char>('0' + y)));
  }
  MoveCursor(4, 2);
  ClearToEol();
  EXPECT_EQ(RowText(2, 1, 10), "222       ");
  EXPECT_EQ(CursorX(), 4);
  MoveCursor(1, 2);
  InsertLine();
  EXPECT_EQ(RowText(1, 1, 10), "1111111111");
  EXPECT_EQ(RowText(2, 1, 10), "          ");
  EXPECT_EQ(RowText(3, 1, 10), "222       ");
  EXPECT_EQ(RowText(4, 1, 10), "3333333333");
}

TEST_F(ConsoleTest, KeysWithoutCharacterCome2StepsSharingThePendingScanCode) {
  script.Scan(0x3B).Scan(0x3B).Scan(0x48).Char('a');
  EXPECT_EQ(ReadRawKey(), 0);
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(ReadRawKey(), 0x3B);
  EXPECT_EQ(ReadKbdChar(), 27);
  EXPECT_EQ(ReadKbdChar(), 0x3B);
  EXPECT_EQ(ReadKbdChar(), 27);
  EXPECT_EQ(ReadRawKey(), 0x48);  // the pending code goes to whichever reads next
  EXPECT_EQ(ReadRawKey(), 'a');
  EXPECT_FALSE(KeyWaiting());
}

TEST_F(ConsoleTest, ScreenIsShownBeforeEveryBlockingRead) {
  script.Char('a');
  int before = script.presents;
  ReadRawKey();
  EXPECT_EQ(script.presents, before + 1);
}

TEST_F(ConsoleTest, SaveAndRestoreBringBackEveryByte) {
  // This byte lies past the 4000 bytes of 80 by 25 two-byte cells, so it tests that the copy
  // covers more than the visible cells.
  ScreenCells[4095] = 0x5A;
  ScreenCopy copy;
  SaveScreen(copy);
  TextAttr = 0x4E;
  ClearWindow();
  ScreenCells[4095] = 0;
  RestoreScreen(copy);
  EXPECT_EQ(ScreenCells[4095], 0x5A);
  EXPECT_EQ(AttrAt(40, 12), 0x07);
}

TEST_F(ConsoleTest, DeviceErrorsFailWith150PlusCodeUnderTheDefaultHook) {
  try {
    ReportDeviceError(9, "printer");
    FAIL() << "the default hook let the operation go on";
  } catch (const ProgramHalt& h) {
    EXPECT_EQ(h.code, 159);
    EXPECT_EQ(h.report.rfind("Runtime error 159", 0), 0u);
  }
}

TEST_F(ConsoleTest, RetryShowsTheScreenBeforeTheOperationGoesOn) {
  SetDiskErrorHook([](int) { return HookAnswer::Retry; });
  int before = script.presents;
  // On Retry the call returns normally, so the caller can repeat its operation.
  ReportDeviceError(2, "printer");
  EXPECT_EQ(script.presents, before + 1);
  SetDiskErrorHook([](int) { return HookAnswer::Terminate; });
  EXPECT_EQ(RunUntilHalt([] { ReportDeviceError(9, "printer"); }), 159);
}

TEST_F(ConsoleTest, SettingsErrorWritesItsLineAndEndsWithZero) {
  MoveCursor(3, 4);
  EXPECT_EQ(RunUntilHalt([] { FatalSettingsError("ERROR : X"); }), 0);
  EXPECT_EQ(RowText(4, 3, 11), "ERROR : X");
  EXPECT_EQ(CursorY(), 5);
}

}  // namespace
