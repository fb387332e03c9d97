// Reading a key where F1 shows the help page: what every screen that offers
// help reads its keys with. It sits above both the key reader and the help
// page.
#pragma once

#include "screenlib/keys.h"

// The next key but F1, which shows the current help page; the cursor and the
// colour are as they were before it.
void GetKey(KeyCode& key);
// The same for a screen that takes the mouse: 0 for a mouse event, which
// MouseEventRead() tells (see GetKeyCodeOrMouse).
void GetKeyOrMouse(KeyCode& key);
// GetKey, but a chord of `chords` (GetKeyCodeOrChord) ends the wait too: key
// is then 0 and chord its scan code; else chord is 0. With mouse, a mouse
// event gives key 0 and chord 0, as GetKeyOrMouse does.
void GetKeyOrChord(KeyCode& key, Byte& chord, const KeySet& chords, bool mouse = false);
