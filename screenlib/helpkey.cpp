#include "screenlib/helpkey.h"

#include "screenlib/colours.h"
#include "screenlib/helppage.h"

namespace {

// A key as GetKey gives it; with mouse, a mouse event for the screen gives 0.
void ReadKey(KeyCode& key, bool mouse) {
  int x = CursorX(), y = CursorY();
  int colour = currentColour;
  for (;;) {
    key = mouse ? GetKeyCodeOrMouse() : GetKeyCode();
    const bool help = key == KeyF1;
    if (help) ShowHelpPage();
    SetColour(colour);
    MoveCursor(x, y);
    if (!help) return;
  }
}

}  // namespace

void GetKey(KeyCode& key) { ReadKey(key, false); }
void GetKeyOrMouse(KeyCode& key) { ReadKey(key, true); }
