#include "screenlib/keys.h"

#include <array>
#include <string>

#include "screenlib/colours.h"
#include "store/backend.h"
#include "store/settings.h"

namespace {
// Scan codes 0x3B..0x53; 0 where the scan code names no key of the table.
constexpr std::array<KeyCode, 25> extendedKeyTable = {
    KeyF1, KeyF2,   KeyF3, KeyF4,   KeyF5, KeyF6,    KeyF7, KeyF8,  KeyF9,   KeyF10,  0,      0,     KeyHome,
    KeyUp, KeyPgUp, 0,     KeyLeft, 0,     KeyRight, 0,     KeyEnd, KeyDown, KeyPgDn, KeyIns, KeyDel};
}  // namespace

bool IsControlKey(KeyCode k) { return k == 8 || k == 13 || k == 27 || k >= 236; }

KeyCode ExtendedKey(Byte scan) {
  if (scan < 0x3B || scan > 0x53) return 0;
  return extendedKeyTable[scan - 0x3B];
}

namespace {

bool ScreenTakes(const MouseEvent& e) {
  using Kind = MouseEvent::Kind;
  return ((e.kind == Kind::Press || e.kind == Kind::Drag) && e.button == 0) || e.kind == Kind::WheelUp ||
         e.kind == Kind::WheelDown;
}

// Keys until one is usable; with mouse, a mouse event for the screen gives
// 0; a chord of `chords` gives 0 and its scan code in chord.
KeyCode ReadKeyCode(bool mouse, const KeySet& chords, Byte& chord) {
  chord = 0;
  for (;;) {
    Byte c = ReadRawKey();
    if (c != 0) return c;
    Byte s = ReadRawKey();
    if (s == MouseReportScan) {
      const MouseEvent e = MouseEventRead();
      if (IsClick(e)) {
        if (KeyCode k = KeyBarKeyAt(e.x, e.y)) return k;
      }
      if (mouse && ScreenTakes(e)) return 0;
      continue;
    }
    if (s >= 0x3B && s <= 0x53) {
      if (KeyCode k = ExtendedKey(s)) return k;
      continue;
    }
    if (chords.Contains(s)) {
      chord = s;
      return 0;
    }
    // Shift with an arrow, where the reader does not ask for it: the arrow.
    if (UnshiftedScan(s) != s) return ExtendedKey(UnshiftedScan(s));
    SoundBell();
  }
}

const KeySet noChords;

// What the bar writes on its key-name row: F1..F10 and Esc in the wide
// bar's eleven boxes, F1..F3 and Esc in the narrow bar's four.
std::string WideBoxName(int k) { return k <= 10 ? "  F" + NumberText(k, 2, 0) + " " : " ESC  "; }
std::string NarrowBoxName(int box) { return box < 4 ? "    F" + NumberText(box, 2, 0) + "   " : "   ESC    "; }

bool RowShows(int x, int y, const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (ScreenCells[CellOffset(x + static_cast<int>(i), y)] != static_cast<Byte>(text[i])) return false;
  return true;
}

KeyCode BoxKey(int k) { return k <= 10 ? static_cast<KeyCode>(KeyF1 - (k - 1)) : KeyEsc; }

}  // namespace

KeyCode GetKeyCode() {
  Byte chord = 0;
  return ReadKeyCode(false, noChords, chord);
}
KeyCode GetKeyCodeOrMouse() {
  Byte chord = 0;
  return ReadKeyCode(true, noChords, chord);
}
KeyCode GetKeyCodeOrChord(const KeySet& chords, Byte& chord, bool mouse) { return ReadKeyCode(mouse, chords, chord); }

KeyCode KeyBarKeyAt(int x, int y) {
  if (y < KeyNameRow || y > KeyLowerLabelRow) return 0;
  // The box's inside, told by its key name on the screen.
  for (int k = 1; k <= 11; ++k) {
    const int left = (WideKeyBoxWidth + 1) * (k - 1) + 2 + (k > 10 ? 1 : 0);
    if (x >= left && x < left + WideKeyBoxWidth && RowShows(left, KeyNameRow, WideBoxName(k))) return BoxKey(k);
  }
  for (int box = 1; box <= 4; ++box) {
    const int left = NarrowKeyBarColumn + (NarrowKeyBoxWidth + 1) * (box - 1) + 1;
    if (x >= left && x < left + NarrowKeyBoxWidth && RowShows(left, KeyNameRow, NarrowBoxName(box)))
      return BoxKey(box < 4 ? box : 11);
  }
  return 0;
}

bool IsClick(const MouseEvent& e) { return e.kind == MouseEvent::Kind::Press && e.button == 0; }

bool IsClickIn(const MouseEvent& e, const Area& a) {
  return IsClick(e) && e.x >= a.x && e.x <= a.Right() && e.y >= a.y && e.y <= a.Bottom();
}

bool IsClickAt(const MouseEvent& e, int x, int y, int width) { return IsClickIn(e, Area{x, y, width, 1}); }

KeyCode WheelPageKey(const MouseEvent& e) {
  if (e.kind == MouseEvent::Kind::WheelUp) return KeyPgUp;
  if (e.kind == MouseEvent::Kind::WheelDown) return KeyPgDn;
  return 0;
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
