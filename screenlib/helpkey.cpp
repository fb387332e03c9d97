#include "screenlib/helpkey.h"

#include "screenlib/colours.h"
#include "screenlib/helppage.h"

namespace {

const KeySet noChords;

// A key as GetKey gives it; with mouse, a mouse event for the screen gives 0,
// and a chord of chords 0 with chord set.
void ReadKey(KeyCode& key, bool mouse, const KeySet& chords, Byte& chord) {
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

}  // namespace

void GetKey(KeyCode& key) {
  Byte chord = 0;
  ReadKey(key, false, noChords, chord);
}
void GetKeyOrMouse(KeyCode& key) {
  Byte chord = 0;
  ReadKey(key, true, noChords, chord);
}
void GetKeyOrChord(KeyCode& key, Byte& chord, const KeySet& chords, bool mouse) { ReadKey(key, mouse, chords, chord); }
