#include "tests/support/screentest.h"

#include "screenlib/console.h"
#include "screenlib/libstate.h"
#include "screenlib/settings.h"

void ScreenTest::SetUp() {
  ResetLibraryState();
  InitConsole();
  SetConsoleBackend(&script);
}

void ScreenTest::TearDown() {
  SetConsoleBackend(nullptr);
  ResetLibraryState();
}
