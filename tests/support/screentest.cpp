/*
 * Resets library state around each test and detaches the fixture's backend before it is destroyed.
 */
#include "tests/support/screentest.h"

#include "screenlib/libstate.h"
#include "store/console.h"
#include "store/settings.h"

void ScreenTest::SetUp() {
  ResetLibraryState();
  InitConsole();
  SetConsoleBackend(&script);
}

void ScreenTest::TearDown() {
  SetConsoleBackend(nullptr);
  ResetLibraryState();
}
