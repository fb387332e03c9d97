/*
 * Clears the settings, then resets three screen globals by plain assignment.
 */
#include "screenlib/librarystate.h"

#include "screenlib/colours.h"
#include "screenlib/menu.h"
#include "screenlib/settings.h"

void ResetLibraryState() {
  ClearSettings();
  currentColour = 0;
  currentHelpPage = 0;
  wideKeyBar = false;
}
