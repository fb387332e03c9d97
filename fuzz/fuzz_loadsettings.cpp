// Any bytes as HEBREW.FIL, all in memory: loading either fills the settings
// or ends with a run-time error, never touching memory outside its arrays.
// A file that loads is saved; the saved bytes load again to the same six
// sections and lists, and saving those gives the same bytes once more.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "store/settingsfile.h"

namespace {
// Everything a load fills: the six section images and the lists.
struct AllSettings {
  std::vector<Byte> sections;
  std::vector<std::vector<MenuItem>> items;
  std::array<LineList, PanelCount> panel;
  std::array<LineList, HelpPageCount> help;
};

AllSettings CurrentSettings() {
  AllSettings all;
  auto image = [&all](int bytes, void (*encode)(Byte*)) {
    const size_t at = all.sections.size();
    all.sections.resize(at + static_cast<size_t>(bytes));
    encode(all.sections.data() + at);
  };
  image(MenusBytes, EncodeMenus);
  image(ColoursBytes, EncodeColours);
  image(KeyboardSetBytes, EncodeKeyboardSet);
  image(PromptsBytes, EncodePrompts);
  image(PanelsBytes, EncodePanels);
  image(HelpPagesBytes, EncodeHelpPages);
  for (const MenuDef& m : menus) all.items.push_back(m.items);
  for (int i = 0; i < PanelCount; ++i) all.panel[i] = panels[i].lines;
  for (int i = 0; i < HelpPageCount; ++i) all.help[i] = helpPages[i].lines;
  return all;
}

bool Same(const AllSettings& a, const AllSettings& b) {
  if (a.sections != b.sections || a.panel != b.panel || a.help != b.help || a.items.size() != b.items.size())
    return false;
  for (size_t m = 0; m < a.items.size(); ++m) {
    if (a.items[m].size() != b.items[m].size()) return false;
    for (size_t j = 0; j < a.items[m].size(); ++j)
      if (a.items[m][j].text.raw != b.items[m][j].text.raw || a.items[m][j].page != b.items[m][j].page) return false;
  }
  return true;
}

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  ClearSettings();
  try {
    LoadSettingsFromImage(BlockFile{SettingsFileName, std::vector<Byte>(data, data + size)});
  } catch (const ProgramHalt&) {
    return 0;
  }
  try {
    const BlockFile saved = SaveSettingsToImage();
    const AllSettings before = CurrentSettings();
    ClearSettings();
    LoadSettingsFromImage(saved);
    if (!Same(CurrentSettings(), before)) Fail("a saved file loads to other settings");
    if (SaveSettingsToImage().bytes != saved.bytes) Fail("a second save gives other bytes");
  } catch (const ProgramHalt& halt) {
    Fail("a loaded file does not save and load again: " + halt.report);
  }
  return 0;
}
