// Menus with their panel and connector, and the function-key bar.
#pragma once

#include <cstdint>
#include <string_view>

#include "screenlib/areas.h"
#include "screenlib/keys.h"
#include "store/settings.h"

extern bool wideKeyBar;
void ResetMenuState();  // the narrow key bar

void DrawKeyBar();
void SetKeyLabel(int k, std::string_view upper, std::string_view lower);
// A menu that also takes Alt chords: it ends on one of `chords` with key 0
// and the chord's scan code in chord; a note that is not empty stands on the
// prompt line in place of the menu's own prompt.
struct MenuChords {
  KeySet chords;
  Byte chord = 0;
  std::string_view note;
};
int ShowMenu(int initial, const MenuDef& menu, KeyCode& key, const KeySet& exits, MenuChords* withChords = nullptr);
void DrawMenuItems(int x, int y, const MenuDef& menu);
int RunMenu(int x, int y, int initial, const MenuDef& menu, KeyCode& key, const KeySet& exits,
            MenuChords* withChords = nullptr);
// Clears the panel area and draws panel `page` into it (nothing for a page
// outside 1..30).
void DrawMenuPanel(int page);
