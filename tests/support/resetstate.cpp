/*
 * Gives tests the same settings, colour, help page and key bar.
 */
#include "screenlib/colours.h"
#include "screenlib/menu.h"
#include "screenlib/settings.h"
#include "tests/support/scriptbackend.h"

void ResetLibraryState() {
  ClearSettings();
  currentColour = 0;
  currentHelpPage = 0;
  wideKeyBar = false;
}
