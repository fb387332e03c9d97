// A small HEBREW.FIL for the tests that run drillset whole in-process.
#pragma once

#include <string>
#include <vector>

#include "screenlib/colours.h"
#include "store/settings.h"
#include "tests/support/scriptbackend.h"
#include "tools/settingsimage.h"

// A small HEBREW.FIL as the settings tool builds it, with a main menu of
// `mainItems` items and the keyboard menu.
inline std::vector<Byte> MakeSettingsFile(int mainItems) {
  ClearSettings();
  for (int i = 0; i < ColourCount; ++i) {
    colours[i].name.Set("Colour " + std::to_string(i + 1));
    colours[i].attr = defaultColours[i];
  }
  colours[20].name.raw[25] = 0xAB;  // filler bytes survive
  keyboardSet.normalLabel.Set("Normal");
  keyboardSet.alternateLabel.Set("Hebrew");
  keyboardSet.defaultNormal = 2;
  keyboardSet.defaultAlternate = 1;
  keyboardSet.keyboards[0].name.Set("Hebrew keys");
  keyboardSet.keyboards[1].name.Set("Latin keys");
  for (int c = 0; c < 128; ++c) keyboardSet.keyboards[1].charMap[c] = static_cast<Byte>(c);
  keyboardSet.keyboards[1].spare = 7;
  keyboardSet.keyboards[1].leftToRight = 1;
  prompts.countA = 1;
  prompts.pairs[0].lineA.Set("Translate:");
  panels[0].name.Set("Main panel");
  panels[0].background = 0x1F;
  panels[0].lines = {PackedText("Welcome", 0x1E, 32), PackedText("to the editor", 0x1B, 32)};
  panels[2].name.Set("Empty panel");
  helpPages[0].name.Set("Main help");
  helpPages[0].title.Set("About the main menu");
  helpPages[0].lines = {PackedText("Choose what to edit.", 0x1F, 76)};

  MenuDef& main = menus[3];
  main.title.Set("Settings Editor");
  const char* texts[] = {"Panels", "Help pages", "Keyboards", "Prompts A", "Prompts B", "Colours", "Nothing"};
  for (int i = 0; i < mainItems; ++i) {
    MenuItem item;
    item.text.Set(texts[i]);
    item.page = 1;
    main.items.push_back(item);
  }
  MenuDef& keyboard = menus[4];
  keyboard.title.Set("Keyboard");
  for (const char* text : {"Key map", "Names", "Direction", "Type", "Role names", "Defaults"}) {
    MenuItem item;
    item.text.Set(text);
    item.page = 1;
    keyboard.items.push_back(item);
  }
  std::vector<Byte> file = BuildSettingsFile(FileExtras{});
  ClearSettings();  // the program loads it all itself
  return file;
}
