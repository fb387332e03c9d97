#include "screenlib/settings.h"

std::array<MenuDef, MenuCount> menus;
std::array<ColourEntry, ColourCount> colours;
KeyboardSet keyboardSet;
PromptLists prompts;
std::array<PanelDef, PanelCount> panels;
std::array<HelpPageDef, HelpPageCount> helpPages;
std::int16_t currentKeyboard = 0;

namespace {
template <typename T, size_t N>
T* EntryAt(std::array<T, N>& a, int n) {
  return n >= 1 && n <= static_cast<int>(N) ? &a[n - 1] : nullptr;
}
}  // namespace

ColourEntry* ColourAt(int n) { return EntryAt(colours, n); }
KeyboardDef* KeyboardAt(int n) { return EntryAt(keyboardSet.keyboards, n); }
PanelDef* PanelAt(int n) { return EntryAt(panels, n); }
HelpPageDef* HelpPageAt(int n) { return EntryAt(helpPages, n); }
MenuDef* MenuAt(int n) { return EntryAt(menus, n); }

void ClearSettings() {
  menus = {};
  colours = {};
  keyboardSet = {};
  prompts = {};
  panels = {};
  helpPages = {};
  currentKeyboard = 0;
}
