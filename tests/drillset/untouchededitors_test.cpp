// Looking changes nothing: every editor opened on every entry of a settings
// file and left without a key that changes anything gives back the whole
// file byte for byte, so the save writes nothing. The files: the sample the
// build makes, and one of records that are valid but unusual (an empty
// panel, a panel of 14 lines, lines longer than their row or without their
// terminator, names with blanks around them or a length byte above their
// capacity, a kind and defaults that no keyboard answers to, a space that
// types something else).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "drillset/handover.h"
#include "drillset/sections.h"
#include "screenlib/keys.h"
#include "screenlib/menu.h"
#include "store/settings.h"
#include "store/settingsfile.h"
#include "tests/support/screentest.h"
#include "tests/support/testkit.h"
#include "tools/settingsimage.h"

namespace fs = std::filesystem;

namespace {

std::vector<Byte> SampleFile() { return ReadFileImage(fs::path(DRILL_BINARY_DIR) / "samples" / "HEBREW.FIL"); }

MenuItem Item(const std::string& text) {
  MenuItem item;
  item.text.Set(text);
  item.page = 1;
  return item;
}

std::vector<Byte> UnusualFile() {
  ClearSettings();
  for (const char* text : {"Panels", "Help pages", "Keyboards", "Prompts A", "Prompts B", "Colours"})
    menus[3].items.push_back(Item(text));
  for (const char* text : {"Keys", "Names", "Direction", "Kind", "Labels", "Defaults"})
    menus[4].items.push_back(Item(text));
  colours[0].name.Set("Text");
  colours[0].attr = 0x0F;
  colours[1].name.Set("  Blinking  ");
  colours[1].attr = 0x8E;
  colours[4].name.Set("Choice");
  colours[4].attr = 0x70;

  keyboardSet.normalLabel.Set("  Latin ");
  keyboardSet.alternateLabel.Set("Hebrew");
  keyboardSet.alternateLabel.raw[0] = 0xF0;  // a length above the capacity reads as 20
  keyboardSet.defaultNormal = 9;             // no such keyboard
  keyboardSet.defaultAlternate = 0;
  KeyboardDef& latin = keyboardSet.keyboards[0];
  latin.name.Set(" Latin keys ");
  latin.shortName.Set("Latin");
  latin.kind = 7;  // neither Normal nor Alternate
  for (int c = 0; c < 128; ++c) latin.charMap[static_cast<size_t>(c)] = static_cast<Byte>(c);
  latin.charMap[' '] = '_';  // space types something else
  latin.leftToRight = 5;     // true, but not 1
  KeyboardDef& hebrew = keyboardSet.keyboards[1];
  hebrew.name.Set("Hebrew keys");
  hebrew.name.raw[0] = 0xFF;
  hebrew.shortName.Set("HEB  ");
  hebrew.kind = 2;
  hebrew.spare = 0x99;
  KeyboardDef& third = keyboardSet.keyboards[3];  // after a free slot, so never listed
  third.name.Set("Unlisted");
  third.shortName.Set("UNL");
  third.kind = 0;

  prompts.countA = 3;
  prompts.countB = 25;  // above the limit
  prompts.pairs[0].lineA.Set("  Translate:  ");
  prompts.pairs[1].lineA.Set("Second");
  prompts.pairs[1].lineA.raw[0] = 0xC8;
  prompts.pairs[2].lineA.Set("Third");
  prompts.pairs[0].lineB.Set("B line");

  PanelDef& empty = panels[0];
  empty.name.Set("Empty panel");
  empty.background = 0x1E;
  PanelDef& tall = panels[1];
  tall.name.Set("Fourteen lines");
  tall.background = 0x17;
  for (int i = 1; i <= 14; ++i) tall.lines.push_back(PackedText("line " + std::to_string(i), 0x17, 32));
  PanelDef& odd = panels[4];
  odd.name.Set("Odd lines");
  odd.background = 0x20;
  odd.lines.push_back(std::string("\x4F\xFF\x00\x00", 4) + std::string(200, 'W'));  // runs and text past 32 cells
  odd.lines.push_back(std::string("\x4F", 1));                                      // no terminator
  odd.lines.push_back("");
  odd.lines.push_back(PackedText("", 0x20, 32));  // blank lines at the end
  odd.lines.push_back(PackedText("", 0x20, 32));

  HelpPageDef& none = helpPages[0];
  none.name.Set("No lines");
  none.background = 0x1F;
  HelpPageDef& text = helpPages[2];
  text.name.Set("Long text");
  text.background = 0x1F;
  for (int i = 1; i <= 40; ++i)
    text.lines.push_back(PackedText(i % 7 == 0 ? "" : "help " + std::to_string(i), 0x1F, 76));
  text.lines.push_back(std::string("\x1E\xFF\x00\x00", 4) + std::string(250, 'H'));
  text.lines.push_back(std::string("\x1E", 1));
  text.lines.push_back("");  // blank lines at the end
  text.lines.push_back(PackedText("", 0x1F, 76));
  std::vector<Byte> file = BuildSettingsFile(FileExtras{});
  ClearSettings();
  return file;
}

struct FileCase {
  const char* name;
  std::function<std::vector<Byte>()> make;
};

const FileCase files[] = {{"sample", SampleFile}, {"unusual", UnusualFile}};

// One editor, opened by the list screen's hand-over with `key` on each named
// entry of its list (or once, for a key that needs none), and left with
// `keys`.
struct EditorCase {
  const char* name;
  ListKind kind;
  KeyCode key;
  std::vector<KeyCode> keys;
  bool everyEntry = true;
};

// Names the case in the messages of a failed case.
void PrintTo(const EditorCase& c, std::ostream* os) { *os << c.name; }

std::vector<KeyCode> MenuItemThen(int n, std::vector<KeyCode> then) {
  std::vector<KeyCode> keys(static_cast<size_t>(n - 1), KeyDown);
  keys.push_back(KeyEnter);
  keys.insert(keys.end(), then.begin(), then.end());
  return keys;
}

const EditorCase editors[] = {
    {"panel left with Esc", ListKind::Panels, KeyEnter, {KeyEsc}},
    {"panel cursor moved, insert toggled, left with F10",
     ListKind::Panels,
     KeyEnter,
     {KeyRight, KeyDown, KeyDown, KeyEnter, KeyLeft, KeyIns, KeyBackspace, KeyF10}},
    {"panel background and paint colour pickers left as they opened",
     ListKind::Panels,
     KeyEnter,
     {KeyF4, KeyRight, KeyLeft, KeyEnter, KeyF5, KeyDown, KeyEsc, KeyEsc}},
    {"panel keyboard help and choice", ListKind::Panels, KeyEnter, {KeyF2, 'x', KeyF3, KeyRight, KeyEnter, KeyEsc}},
    {"help page left with Esc", ListKind::HelpPages, KeyEnter, {KeyEsc}},
    {"help page turned forward and back",
     ListKind::HelpPages,
     KeyEnter,
     {KeyPgDn, KeyPgDn, KeyPgDn, KeyDown, KeyPgUp, KeyPgUp, KeyPgDn, KeyF10}},
    {"help page background picker left as it opened",
     ListKind::HelpPages,
     KeyEnter,
     {KeyPgDn, KeyF4, KeyEnter, KeyPgUp, KeyF4, KeyEsc, KeyEsc}},
    {"keyboard menu left with Esc", ListKind::Keyboards, KeyEnter, {KeyEsc}},
    {"key map left at once", ListKind::Keyboards, KeyEnter, MenuItemThen(1, {KeyEnter})},
    {"key map: a key chosen, the grid left with Esc", ListKind::Keyboards, KeyEnter,
     MenuItemThen(1, {'q', KeyRight, KeyDown, KeyEsc, 'A', KeyEsc, KeyEsc})},
    {"names passed with Enter", ListKind::Keyboards, KeyEnter, MenuItemThen(2, {KeyEnter, KeyF3, KeyEnter, KeyEnter})},
    {"names left with Esc from the short name", ListKind::Keyboards, KeyEnter,
     MenuItemThen(2, {KeyEnter, KeyEsc, KeyEsc})},
    {"direction confirmed", ListKind::Keyboards, KeyEnter, MenuItemThen(3, {KeyEnter})},
    {"direction moved and left with Esc", ListKind::Keyboards, KeyEnter, MenuItemThen(3, {KeyRight, KeyEsc})},
    {"kind confirmed", ListKind::Keyboards, KeyEnter, MenuItemThen(4, {KeyEnter})},
    {"kind moved there and back, left with Esc", ListKind::Keyboards, KeyEnter,
     MenuItemThen(4, {KeyRight, KeyLeft, KeyEsc})},
    {"role labels passed with Enter", ListKind::Keyboards, KeyEnter, MenuItemThen(5, {KeyEnter, KeyEnter})},
    {"default keyboards confirmed", ListKind::Keyboards, KeyEnter, MenuItemThen(6, {KeyEnter, KeyEnter})},
    {"default keyboards moved there and back", ListKind::Keyboards, KeyEnter,
     MenuItemThen(6, {KeyRight, KeyLeft, KeyEnter, KeyLeft, KeyRight, KeyEsc})},
    {"keyboard delete answered N", ListKind::Keyboards, KeyF9, {'n', KeyEnter}},
    {"keyboard add left at its name", ListKind::Keyboards, KeyF10, {KeyEsc}, false},
    {"prompt A confirmed", ListKind::PromptsA, KeyEnter, {KeyEnter}},
    {"prompt A left with Esc after F2", ListKind::PromptsA, KeyEnter, {KeyF2, 'x', KeyEsc}},
    {"prompt B confirmed", ListKind::PromptsB, KeyEnter, {KeyEnter}},
    {"prompt delete answered with Esc", ListKind::PromptsA, KeyF9, {KeyEsc}},
    {"prompt add left empty", ListKind::PromptsB, KeyF10, {KeyEsc}, false},
    {"colour confirmed", ListKind::Colours, KeyEnter, {KeyEnter}},
    {"colour moved there and back, left with Esc",
     ListKind::Colours,
     KeyEnter,
     {KeyRight, KeyLeft, KeyDown, KeyLeft, KeyRight, KeyUp, KeyEsc}},
};

class UntouchedEditorTest : public ScreenTest, public ::testing::WithParamInterface<EditorCase> {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    script.typeAhead = false;  // a lone Esc is a key of its own
  }
  void Load(const std::vector<Byte>& bytes) {
    LoadSettingsFromImage(BlockFile{"HEBREW.FIL", bytes});
    currentKeyboard = keyboardSet.defaultNormal;
    wideKeyBar = true;
    DrawKeyBar();
  }
};

TEST_P(UntouchedEditorTest, LeavesTheWholeFileAsLoaded) {
  const EditorCase& c = GetParam();
  for (const FileCase& file : files) {
    const std::vector<Byte> bytes = file.make();
    ASSERT_FALSE(bytes.empty()) << file.name;
    Load(bytes);
    ASSERT_EQ(SaveSettingsToImage().bytes, bytes) << file.name << ": a load and save alone changes the file";
    int opened = 0;
    for (int n = 1; n <= Section(c.kind).capacity; ++n) {
      Load(bytes);
      if (EntryText(c.kind, n).empty()) continue;
      SCOPED_TRACE(std::string(file.name) + " file, entry " + std::to_string(n));
      for (KeyCode k : c.keys) script.Key(k);
      HandToEditor(c.kind, c.key, n, 1);
      EXPECT_TRUE(script.keys.empty()) << "the editor left before its keys";
      script.keys.clear();
      EXPECT_EQ(SaveSettingsToImage().bytes, bytes);
      ++opened;
      if (!c.everyEntry) break;
    }
    EXPECT_GT(opened, 0) << file.name << " has no entry for this editor";
  }
}

INSTANTIATE_TEST_SUITE_P(Editors, UntouchedEditorTest, ::testing::ValuesIn(editors), NamedCase{});

// The same through the files: the settings loaded from HEBREW.FIL, every
// editor opened and left, and the save leaves the file alone, with no backup.
TEST_F(UntouchedEditorTest, TheSaveWritesNothing) {
  ScratchFolder dir;
  const std::vector<Byte> bytes = UnusualFile();
  WriteFileBytes("HEBREW.FIL", std::string(bytes.begin(), bytes.end()));
  struct stat before {};
  ASSERT_EQ(::stat("HEBREW.FIL", &before), 0);
  LoadSettings();
  wideKeyBar = true;
  DrawKeyBar();
  for (const EditorCase& c : editors) {
    for (int n = 1; n <= Section(c.kind).capacity; ++n) {
      if (EntryText(c.kind, n).empty()) continue;
      for (KeyCode k : c.keys) script.Key(k);
      HandToEditor(c.kind, c.key, n, 1);
      if (!c.everyEntry) break;
    }
  }
  SaveSettings();
  struct stat after {};
  ASSERT_EQ(::stat("HEBREW.FIL", &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(ReadFileImage("HEBREW.FIL"), bytes);
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(".")) names.insert(e.path().filename().string());
  EXPECT_EQ(names, std::set<std::string>{"HEBREW.FIL"});
}

}  // namespace
