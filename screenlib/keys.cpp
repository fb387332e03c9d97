#include "screenlib/keys.h"

#include <array>

#include "screenlib/colours.h"
#include "store/settings.h"

namespace {
// Scan codes 0x3B..0x53; 0 where the scan code names no key of the table.
constexpr std::array<KeyCode, 25> extendedKeyTable = {
    KeyF1,   KeyF2,  KeyF3,   KeyF4, KeyF5,    KeyF6,  KeyF7, KeyF8,  KeyF9,
    KeyF10,  0,      0,       KeyHome, KeyUp,  KeyPgUp, 0,    KeyLeft, 0,
    KeyRight, 0,     KeyEnd,  KeyDown, KeyPgDn, KeyIns, KeyDel};
}  // namespace

bool IsControlKey(KeyCode k) { return k == 8 || k == 13 || k == 27 || k >= 236; }

KeyCode ExtendedKey(Byte scan) {
  if (scan < 0x3B || scan > 0x53) return 0;
  return extendedKeyTable[scan - 0x3B];
}

KeyCode GetKeyCode() {
  static const KeySet noChords;
  Byte chord = 0;
  return GetKeyCodeOrChord(noChords, chord);
}

KeyCode GetKeyCodeOrChord(const KeySet& chords, Byte& chord) {
  chord = 0;
  for (;;) {
    Byte c = ReadRawKey();
    if (c != 0) return c;
    Byte s = ReadRawKey();
    if (s >= 0x3B && s <= 0x53) {
      if (KeyCode k = ExtendedKey(s)) return k;
      continue;
    }
    if (chords.Contains(s)) {
      chord = s;
      return 0;
    }
    SoundBell();
  }
}

Byte TranslateKey(Byte ch) {
  if (IsControlKey(ch) || ch >= 128) return ch;
  const KeyboardDef* kb = UsableKeyboard(currentKeyboard);
  return kb ? kb->charMap[ch] : ch;
}

// A number outside 1..5 comes from a bad default; an unnamed slot is free (a
// deleted keyboard leaves zeros there, which would type nothing).
const KeyboardDef* UsableKeyboard(int n) {
  const KeyboardDef* kb = KeyboardAt(n);
  return kb && !kb->name.Empty() ? kb : nullptr;
}

bool KeyboardLeftToRight(int n) {
  const KeyboardDef* kb = UsableKeyboard(n);
  return !kb || kb->leftToRight != 0;
}
