// Key decoding of the terminal backend: curses key codes and typed characters
// into PC key reports (a character, or 0 and a scan code).
#include <curses.h>

#include <array>
#include <string_view>

#include "screenlib/terminal.h"

namespace {

constexpr Byte ScanHome = 0x47, ScanUp = 0x48,
               ScanPgUp = 0x49, ScanLeft = 0x4B, ScanRight = 0x4D, ScanEnd = 0x4F, ScanDown = 0x50,
               ScanPgDn = 0x51, ScanIns = 0x52, ScanDel = 0x53;

// F1..F12 with no modifier, Shift, Ctrl and Alt, as the PC keyboard reports them.
constexpr Byte functionScans[4][12] = {
    {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x85, 0x86},
    {0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x87, 0x88},
    {0x5E, 0x5F, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x89, 0x8A},
    {0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71, 0x8B, 0x8C},
};
enum Modifier { None = 0, Shift = 1, Ctrl = 2, Alt = 3 };

// The cursor block: plain, Ctrl and Alt scan codes.
struct CursorKey {
  std::string_view capName;  // the terminfo stem of its modified forms
  Byte plain, ctrl, alt;
};
constexpr std::array<CursorKey, 10> cursorKeys = {{
    {"kHOM", ScanHome, 0x77, 0x97},
    {"kUP", ScanUp, 0x8D, 0x98},
    {"kPRV", ScanPgUp, 0x84, 0x99},
    {"kLFT", ScanLeft, 0x73, 0x9B},
    {"kRIT", ScanRight, 0x74, 0x9D},
    {"kEND", ScanEnd, 0x75, 0x9F},
    {"kDN", ScanDown, 0x91, 0xA0},
    {"kNXT", ScanPgDn, 0x76, 0xA1},
    {"kIC", ScanIns, 0x92, 0xA2},
    {"kDC", ScanDel, 0x93, 0xA3},
}};

// Alt with a character: the scan code of the key that types it.
struct AltChar {
  char ch;
  Byte scan;
};
constexpr AltChar altChars[] = {
    {'q', 0x10}, {'w', 0x11}, {'e', 0x12}, {'r', 0x13}, {'t', 0x14}, {'y', 0x15}, {'u', 0x16},
    {'i', 0x17}, {'o', 0x18}, {'p', 0x19}, {'[', 0x1A}, {']', 0x1B}, {'a', 0x1E}, {'s', 0x1F},
    {'d', 0x20}, {'f', 0x21}, {'g', 0x22}, {'h', 0x23}, {'j', 0x24}, {'k', 0x25}, {'l', 0x26},
    {';', 0x27}, {'\'', 0x28}, {'`', 0x29}, {'\\', 0x2B}, {'z', 0x2C}, {'x', 0x2D}, {'c', 0x2E},
    {'v', 0x2F}, {'b', 0x30}, {'n', 0x31}, {'m', 0x32}, {',', 0x33}, {'.', 0x34}, {'/', 0x35},
    {'1', 0x78}, {'2', 0x79}, {'3', 0x7A}, {'4', 0x7B}, {'5', 0x7C}, {'6', 0x7D}, {'7', 0x7E},
    {'8', 0x7F}, {'9', 0x80}, {'0', 0x81}, {'-', 0x82}, {'=', 0x83}, {8, 0x0E}, {127, 0x0E},
    {13, 0x1C}, {10, 0x1C}, {9, 0xA5},
};

bool Scan(Byte scan, RawKey& key) {
  key = {0, scan};
  return true;
}

// "kLFT5": the stem of a cursor key and xterm's modifier digit (2 Shift,
// 3 Alt, 5 Ctrl, combinations up to 8).
bool DecodeModifiedCursorKey(std::string_view name, RawKey& key) {
  if (name.size() < 3) return false;
  char digit = name.back();
  if (digit < '2' || digit > '8') return false;
  std::string_view stem = name.substr(0, name.size() - 1);
  int bits = digit - '1';
  for (const CursorKey& k : cursorKeys) {
    if (k.capName != stem) continue;
    if (bits & 4) return Scan(k.ctrl, key);
    if (bits & 2) return Scan(k.alt, key);
    return Scan(k.plain, key);
  }
  return false;
}

}  // namespace

bool DecodeTypedChar(char32_t ch, int codePage, RawKey& key) {
  if (ch == 10 || ch == 13) {
    key = {13, 0};
    return true;
  }
  if (ch == 8 || ch == 127) {
    key = {8, 0};
    return true;
  }
  // Ctrl+@ types the character 0, which the PC reports as a key of its own.
  if (ch == 0) return Scan(0x03, key);
  if (ch < 0x80) {
    key = {static_cast<Byte>(ch), 0};
    return true;
  }
  int b = ByteOfGlyph(ch, codePage);
  if (b < 0) return false;
  key = {static_cast<Byte>(b), 0};
  return true;
}

bool DecodeKeyCode(int code, std::string_view name, RawKey& key) {
  if (code >= KEY_F(1) && code <= KEY_F(48 + 12)) {
    // xterm's numbering: F13..F24 Shift, F25..F36 Ctrl, F37..F48 Ctrl+Shift,
    // F49..F60 Alt.
    int n = code - KEY_F(1);
    int group = n / 12, f = n % 12;
    Modifier m = group == 0 ? None : group == 1 ? Shift : group <= 3 ? Ctrl : Alt;
    return Scan(functionScans[m][f], key);
  }
  switch (code) {
    case KEY_BACKSPACE:
      key = {8, 0};
      return true;
    case KEY_ENTER:
      key = {13, 0};
      return true;
    case KEY_BTAB:
      return Scan(0x0F, key);
    case KEY_HOME:
    case KEY_SHOME:
    case KEY_FIND:
    case KEY_A1:
      return Scan(ScanHome, key);
    case KEY_UP:
    case KEY_SR:
      return Scan(ScanUp, key);
    case KEY_PPAGE:
    case KEY_SPREVIOUS:
    case KEY_A3:
      return Scan(ScanPgUp, key);
    case KEY_LEFT:
    case KEY_SLEFT:
      return Scan(ScanLeft, key);
    case KEY_RIGHT:
    case KEY_SRIGHT:
      return Scan(ScanRight, key);
    case KEY_END:
    case KEY_SEND:
    case KEY_SELECT:
    case KEY_C1:
      return Scan(ScanEnd, key);
    case KEY_DOWN:
    case KEY_SF:
      return Scan(ScanDown, key);
    case KEY_NPAGE:
    case KEY_SNEXT:
    case KEY_C3:
      return Scan(ScanPgDn, key);
    case KEY_IC:
    case KEY_SIC:
      return Scan(ScanIns, key);
    case KEY_DC:
    case KEY_SDC:
      return Scan(ScanDel, key);
    default:
      return DecodeModifiedCursorKey(name, key);
  }
}

Byte AltScanOfChar(char32_t ch) {
  if (ch >= 'A' && ch <= 'Z') ch += 'a' - 'A';
  for (const AltChar& a : altChars) {
    if (static_cast<char32_t>(a.ch) == ch) return a.scan;
  }
  return 0;
}

Byte AltScanOfScan(Byte scan) {
  for (int f = 0; f < 12; ++f) {
    if (functionScans[None][f] == scan) return functionScans[Alt][f];
  }
  for (const CursorKey& k : cursorKeys) {
    if (k.plain == scan) return k.alt;
  }
  return 0;
}
