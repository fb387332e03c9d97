#include "screenlib/helpkey.h"

#include "screenlib/colours.h"
#include "screenlib/helppage.h"

void GetKey(KeyCode& key) {
  static const KeySet noChords;
  Byte chord = 0;
  GetKeyOrChord(key, chord, noChords);
}

void GetKeyOrMouse(KeyCode& key) {
  static const KeySet noChords;
  Byte chord = 0;
  GetKeyOrChord(key, chord, noChords, true);
}

// F1 shows the help page and reads on; a chord, or with mouse a mouse event,
// ends the wait with key 0.
void GetKeyOrChord(KeyCode& key, Byte& chord, const KeySet& chords, bool mouse) {
  int x = CursorX(), y = CursorY();
  int colour = currentColour;
  for (;;) {
    key = GetKeyCodeOrChord(chords, chord, mouse);
    const bool help = key == KeyF1;
    if (help) ShowHelpPage();
    SetColour(colour);
    MoveCursor(x, y);
    if (!help) return;
  }
}
