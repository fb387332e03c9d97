/*
 * Resets the library through one call per module, so a global added to a module belongs in that
 * module's reset.
 */
#include "screenlib/libstate.h"

#include "screenlib/colours.h"
#include "screenlib/diskerror.h"
#include "screenlib/helppage.h"
#include "screenlib/menu.h"
#include "store/console.h"
#include "store/files/filelayer.h"
#include "store/settings.h"

void ResetLibraryState() {
  InitConsole();
  ClosePrinter();
  ClearSettings();
  ResetColourState();
  ResetMenuState();
  ResetHelpPageState();
  ResetDiskErrorState();
  ResetFileLayerState();
}
