#include "screenlib/helpkey.h"

#include "screenlib/colours.h"
#include "screenlib/helppage.h"

void GetKey(KeyCode& key) {
  int x = CursorX(), y = CursorY();
  int colour = currentColour;
  do {
    key = GetKeyCode();
    if (key == KeyF1) {
      ShowHelpPage();
      key = 0;
    }
    SetColour(colour);
    MoveCursor(x, y);
  } while (key == 0);
}
