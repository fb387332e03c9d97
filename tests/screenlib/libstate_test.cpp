/*
 * Dirties the hook, colour, keyboard, help and window state that the screen library keeps in
 * globals, then checks that one call to ResetLibraryState puts it back.
 */
#include "screenlib/libstate.h"
#include "screenlib/helppage.h"

#include <gtest/gtest.h>

#include "screenlib/colours.h"
#include "screenlib/diskerror.h"
#include "screenlib/menu.h"
#include "store/console.h"
#include "store/settings.h"

namespace {

HookAnswer OtherHook(int) { return HookAnswer::Fail; }

TEST(ResetLibraryState, PutsEveryLibraryGlobalBack) {
  ResetLibraryState();
  // Dirty everything the library keeps between calls.
  SetDiskErrorHook(OtherHook);
  InstallDiskErrorHandler();  // saves OtherHook
  colours[0].attr = 0x1F;
  SetColour(1);
  currentKeyboard = 3;
  wideKeyBar = true;
  currentHelpPage = 7;
  SetWindow(5, 5, 10, 10);
  MoveCursor(2, 2);
  PutText("x");

  ResetLibraryState();
  EXPECT_EQ(currentColour, 0);
  EXPECT_EQ(colours[0].attr, 0);
  EXPECT_EQ(currentKeyboard, 0);
  EXPECT_FALSE(wideKeyBar);
  EXPECT_EQ(currentHelpPage, 0);
  EXPECT_EQ(TextAttr, 14);
  EXPECT_EQ(CursorX(), 1);
  // The x was written at 2,2 inside a window whose corner is 5,5, so it stood at screen cell 5 + 2
  // - 1 = 6 in both directions.
  EXPECT_EQ(ScreenCells[CellOffset(6, 6)], ' ');
  EXPECT_EQ(GetDiskErrorHook(), DefaultDiskErrorHook);
  // The hook saved before the reset is gone too.
  RestoreDiskErrorHandler();
  EXPECT_EQ(GetDiskErrorHook(), DefaultDiskErrorHook);
}

}  // namespace
