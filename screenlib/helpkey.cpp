#include "screenlib/helpkey.h"

#include "screenlib/colours.h"
#include "screenlib/helppage.h"

void GetKey(KeyCode& key) {
  static const KeySet noChords;
  Byte chord = 0;
  GetKeyOrChord(key, chord, noChords);
}

void GetKeyOrChord(KeyCode& key, Byte& chord, const KeySet& chords) {
  int x = CursorX(), y = CursorY();
  int colour = currentColour;
  do {
    key = GetKeyCodeOrChord(chords, chord);
    if (key == KeyF1) {
      ShowHelpPage();
      key = 0;
    }
    SetColour(colour);
    MoveCursor(x, y);
  } while (key == 0 && chord == 0);
}
