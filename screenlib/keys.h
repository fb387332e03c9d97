// Key codes, key reading, and translation through the current keyboard
// definition.
#pragma once

#include <initializer_list>

#include "screenlib/areas.h"
#include "store/console.h"
#include "store/settings.h"

using KeyCode = Byte;
constexpr KeyCode KeyUp = 0xFF, KeyDown = 0xFE, KeyRight = 0xFD, KeyLeft = 0xFC, KeyPgUp = 0xFB, KeyHome = 0xFA,
                  KeyPgDn = 0xF9, KeyEnd = 0xF8, KeyDel = 0xF7, KeyIns = 0xF6, KeyF1 = 0xF5, KeyF2 = 0xF4, KeyF3 = 0xF3,
                  KeyF4 = 0xF2, KeyF5 = 0xF1, KeyF6 = 0xF0, KeyF7 = 0xEF, KeyF8 = 0xEE, KeyF9 = 0xED, KeyF10 = 0xEC;
constexpr KeyCode KeyBackspace = 8, KeyEnter = 13, KeyEsc = 27;

// A set of key codes.
struct KeySet {
  bool has[256] = {};
  KeySet() = default;
  KeySet(std::initializer_list<KeyCode> keys) {
    for (KeyCode k : keys) has[k] = true;
  }
  bool Contains(KeyCode k) const { return has[k]; }
  void Add(KeyCode k) { has[k] = true; }
};

bool IsControlKey(KeyCode k);    // 8, 13, 27 and 236..255
KeyCode ExtendedKey(Byte scan);  // 0 where the scan code names no key
KeyCode GetKeyCode();
// Alt chords that name no key, by their scan codes, and Shift with the arrows
// (store/backend.h), which every other reader takes as the arrows. A loop
// that acts on some of them reads with GetKeyCodeOrChord; every other reader
// rings the bell for the Alt chords as for any.
constexpr Byte ChordQuit = 0x10, ChordRedo = 0x12, ChordUndo = 0x16;  // Alt+Q, Alt+E, Alt+U
constexpr Byte ChordCut = 0x2D, ChordCopy = 0x2E, ChordPaste = 0x2F;  // Alt+X, Alt+C, Alt+V
// GetKeyCode, but a chord of `chords` (a set of scan codes) ends the wait
// too: then 0 is returned and chord holds its scan code (else chord is 0).
// With mouse, the mouse events of GetKeyCodeOrMouse return 0 as well (chord
// 0).
KeyCode GetKeyCodeOrChord(const KeySet& chords, Byte& chord, bool mouse = false);
Byte TranslateKey(Byte ch);
// Keyboard n when it is a keyboard in use (1..5 with a name); null otherwise,
// and then keys pass untranslated and text runs left to right.
const KeyboardDef* UsableKeyboard(int n);
// The writing direction of keyboard n; left to right for no usable keyboard.
bool KeyboardLeftToRight(int n);

// --- The mouse ----------------------------------------------------------------
// A press of the left button on a box of the function-key bar shown on the
// screen reads as that box's key (F1..F10, Esc) wherever a key is read; every
// other mouse event is passed by in silence, except by the screens that read
// with GetKeyCodeOrMouse: there a press or drag of the left button, or a turn
// of the wheel, returns 0 and MouseEventRead() tells it.
KeyCode GetKeyCodeOrMouse();
// The key of the function-key bar box shown at the cell, or 0 where the
// screen shows no box of the bar there (covered, or never drawn).
KeyCode KeyBarKeyAt(int x, int y);
// A press of the left button, and where it is.
bool IsClick(const MouseEvent& e);
bool IsClickIn(const MouseEvent& e, const Area& a);
bool IsClickAt(const MouseEvent& e, int x, int y, int width = 1);
// The wheel as the page keys: up PgUp, down PgDn; 0 for any other event.
KeyCode WheelPageKey(const MouseEvent& e);
