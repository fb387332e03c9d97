#include "screenlib/libstate.h"

#include "screenlib/colours.h"
#include "screenlib/console.h"
#include "screenlib/diskerror.h"
#include "screenlib/filelayer.h"
#include "screenlib/helppage.h"
#include "screenlib/menu.h"
#include "screenlib/settings.h"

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
