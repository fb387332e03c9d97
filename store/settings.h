// The settings records: the global data that the settings editor loads from
// HEBREW.FIL and the library reads while drawing and translating keys. Each
// fixed section converts explicitly to and from its exact byte image.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/console.h"
#include "store/float48.h"
#include "store/linelist.h"

// A length-counted string of capacity N held as its N+1 stored bytes, so the
// filler after the text survives a load and save untouched.
template <int N>
struct PString {
  std::array<Byte, N + 1> raw{};

  // A stored length above the capacity reads as the capacity.
  int Length() const { return raw[0] > N ? N : raw[0]; }
  bool Empty() const { return Length() == 0; }
  std::string Text() const { return std::string(reinterpret_cast<const char*>(raw.data()) + 1, Length()); }
  // Longer values are cut; bytes after the new text are left as they were.
  void Set(std::string_view s) {
    int n = s.size() > static_cast<size_t>(N) ? N : static_cast<int>(s.size());
    raw[0] = static_cast<Byte>(n);
    for (int i = 0; i < n; ++i) raw[1 + i] = static_cast<Byte>(s[i]);
  }
};

// One row of screen cells packed into at most 255 content bytes (the stored
// length byte is the size). A list of them is a LineList.
using PackedLine = std::string;

struct MenuItem {
  PString<80> text;
  std::int16_t page = 0;
};

struct MenuDef {
  PString<30> name;
  PString<30> title;
  Float48 itemsPos;
  std::int16_t itemCount = 0;
  std::int16_t itemWidth = 0;
  std::array<Byte, 4> itemsLink{};  // the stored list-head bytes, meaningless
  std::vector<MenuItem> items;      // in menu order; the menu wraps around
};

struct ColourEntry {
  PString<30> name;
  Byte attr = 0;
};

struct KeyboardDef {
  PString<30> name;
  PString<10> shortName;
  std::int16_t kind = 0;  // 1 Normal, 2 Alternate
  std::array<Byte, 128> charMap{};
  Byte spare = 0;
  Byte leftToRight = 0;  // boolean: non-zero is true
};

struct KeyboardSet {
  PString<20> normalLabel;
  PString<20> alternateLabel;
  std::int16_t defaultNormal = 0;
  std::int16_t defaultAlternate = 0;
  std::array<KeyboardDef, 5> keyboards{};  // keyboards[0] is keyboard 1
};

struct PromptPair {
  PString<60> lineA;
  PString<60> lineB;
};

struct PromptLists {
  std::int16_t countA = 0;
  std::int16_t countB = 0;
  std::array<PromptPair, 20> pairs{};
};

struct PanelDef {
  Byte background = 0;
  PString<30> name;
  Float48 linesPos;
  std::int16_t lineCount = 0;
  std::array<Byte, 4> linesLink{};
  LineList lines;  // display order; a panel area has 12 rows
};

struct HelpPageDef {
  Byte background = 0;
  PString<30> name;
  PString<30> title;
  Float48 linesPos;
  std::int16_t lineCount = 0;
  std::array<Byte, 4> linesLink{};
  LineList lines;  // display order
};

constexpr int MenuCount = 20, ColourCount = 30, KeyboardCount = 5, PromptCount = 20, PanelCount = 30,
              HelpPageCount = 30;

// Section sizes as stored.
constexpr int MenuBytes = 76, MenusBytes = 1520;
constexpr int ColourBytes = 32, ColoursBytes = 960;
constexpr int KeyboardBytes = 174, KeyboardSetBytes = 916;
constexpr int PromptPairBytes = 122, PromptsBytes = 2444;
constexpr int PanelBytes = 44, PanelsBytes = 1320;
constexpr int HelpPageBytes = 75, HelpPagesBytes = 2250;
constexpr int MenuItemBytes = 43;

// The settings data. Arrays are held 0-based: entry n of the system is [n-1];
// use the accessors below wherever an index comes from the file or the user.
extern std::array<MenuDef, MenuCount> menus;
extern std::array<ColourEntry, ColourCount> colours;
extern KeyboardSet keyboardSet;
extern PromptLists prompts;
extern std::array<PanelDef, PanelCount> panels;
extern std::array<HelpPageDef, HelpPageCount> helpPages;
extern std::int16_t currentKeyboard;

// Entry n (1-based) or null when n is outside the array.
ColourEntry* ColourAt(int n);
KeyboardDef* KeyboardAt(int n);
PanelDef* PanelAt(int n);
HelpPageDef* HelpPageAt(int n);
MenuDef* MenuAt(int n);

// All settings back to their start-up state: zero bytes, empty lists,
// currentKeyboard 0.
void ClearSettings();

// Byte images of the six sections (exact sizes above). Encoding writes the
// list-head bytes of panels and help pages as zeros; decoding ignores list
// heads and leaves every list empty.
void EncodeMenus(Byte* out);
void DecodeMenus(const Byte* in);
void EncodeColours(Byte* out);
void DecodeColours(const Byte* in);
void EncodeKeyboardSet(Byte* out);
void DecodeKeyboardSet(const Byte* in);
void EncodePrompts(Byte* out);
void DecodePrompts(const Byte* in);
void EncodePanels(Byte* out);
void DecodePanels(const Byte* in);
void EncodeHelpPages(Byte* out);
void DecodeHelpPages(const Byte* in);
// A menu item entry: String[40] text and the page word.
void EncodeMenuItem(const MenuItem& item, Byte* out);
MenuItem DecodeMenuItem(const Byte* in);
