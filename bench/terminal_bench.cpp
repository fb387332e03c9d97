// What the user's terminal receives for each keystroke on typical
// screens of the settings editor: the real terminal backend runs behind a
// pseudo-terminal of 80x25, the keys arrive as the terminal's own escape
// sequences, and every byte the backend writes is counted on the far side.
// The output should grow with the cells that changed, not with the screen, so
// each run also reports the changed cells per key, the bytes of the first,
// full repaint, and the bytes of a plain minimal encoding of each change
// (bytes_vs_minimal at or below 1 means the backend sends no more than it).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/ptyharness.h"
#include "drillset/driver.h"
#include "drillset/keymapeditor.h"
#include "drillset/listscreen.h"
#include "drillset/pageeditor.h"
#include "screenlib/colours.h"
#include "screenlib/field.h"
#include "screenlib/keys.h"
#include "screenlib/menu.h"
#include "store/console.h"
#include "store/packedline.h"
#include "store/settings.h"

namespace {

constexpr int MainMenu = 4;
constexpr int ColourList = 6;

// --- The settings the screens show ------------------------------------------

PackedLine TextRow(const std::string& text, int width, Byte attr, Byte highlight) {
  std::vector<Byte> cells(static_cast<std::size_t>(2 * width));
  for (int i = 0; i < width; ++i) {
    cells[static_cast<std::size_t>(2 * i)] = i < static_cast<int>(text.size()) ? static_cast<Byte>(text[i]) : ' ';
    // A few highlighted words, as the help and panel texts have.
    cells[static_cast<std::size_t>(2 * i + 1)] = (i >= 2 && i < 8) ? highlight : attr;
  }
  PackedLine packed;
  PackCells(cells.data(), width, packed);
  return packed;
}

std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

void BuildSettings() {
  ClearSettings();
  for (int i = 0; i < ColourCount; ++i) {
    colours[static_cast<std::size_t>(i)].name.Set("Colour entry " + Two(i + 1) + " of the editor");
    colours[static_cast<std::size_t>(i)].attr = defaultColours[static_cast<std::size_t>(i)];
  }
  static const char* const itemTexts[6] = {"1. Panels",        "2. Help pages",    "3. Keyboards",
                                           "4. Prompt list A", "5. Prompt list B", "6. Colours"};
  MenuDef& menu = menus[MainMenu - 1];
  menu.name.Set("MAIN");
  menu.title.Set(" Settings editor ");
  menu.itemCount = 6;
  menu.itemWidth = 20;
  for (int i = 0; i < 6; ++i) {
    MenuItem item;
    item.text.Set(itemTexts[i]);
    item.page = static_cast<std::int16_t>(i + 1);
    menu.items.push_back(item);
  }
  for (int p = 1; p <= 6; ++p) {
    PanelDef& panel = panels[static_cast<std::size_t>(p - 1)];
    panel.background = 0x1F;
    panel.name.Set("Panel " + Two(p));
    panel.lineCount = 12;
    for (int l = 1; l <= 12; ++l)
      panel.lines.push_back(TextRow("  Panel " + Two(p) + " line " + Two(l) + ": what it edits", 32, 0x1F, 0x1E));
  }
  // A Latin keyboard and a Hebrew one that types the letters from the Latin
  // keys, right to left.
  for (int n = 1; n <= 2; ++n) {
    KeyboardDef& kb = *KeyboardAt(n);
    kb.name.Set(n == 1 ? "English" : "Hebrew");
    kb.shortName.Set(n == 1 ? "English" : "Hebrew");
    kb.kind = static_cast<std::int16_t>(n);
    kb.leftToRight = n == 1;
    for (int c = 0; c < 128; ++c) kb.charMap[static_cast<std::size_t>(c)] = static_cast<Byte>(c);
  }
  for (int c = 'a'; c <= 'z'; ++c)
    KeyboardAt(2)->charMap[static_cast<std::size_t>(c)] = static_cast<Byte>(0x80 + c - 'a');
  keyboardSet.defaultNormal = 1;
  keyboardSet.defaultAlternate = 2;
  currentKeyboard = 1;
  HelpPageDef& help = helpPages[0];
  help.background = 0x30;
  help.name.Set("Main menu help");
  help.title.Set(" Help on the main menu ");
  help.lineCount = 40;
  for (int l = 1; l <= 40; ++l)
    help.lines.push_back(TextRow(
        "  Help line " + Two(l) + ": the arrows move the bar, Enter opens the list, Esc quits.", 76, 0x30, 0x3E));
}

// The editor's frame and key bar, the work area clear.
void StartEditorScreen() {
  wideKeyBar = true;
  DrawEditorFrame();
  ClearWorkArea();
}

void MenuScreen() {
  StartEditorScreen();
  KeyCode key = 0;
  SetKeyLabel(11, " Quit ", "");
  ShowMenu(1, *MenuAt(MainMenu), key, KeySet{KeyEnter, KeyEsc});
}

void ListScreen() {
  StartEditorScreen();
  KeyCode key = 0;
  SetKeyLabel(11, " Go ", "Back");
  RunListScreen(ColourList, key);
}

// The prompt line editor's field (visual, through the English keyboard), or a
// 30-wide field mirrored for the Hebrew keyboard.
void FieldScreen(bool prompt) {
  StartEditorScreen();
  KeyCode key = 0;
  ShowPromptLine("");
  MoveCursor(3, 19);
  if (prompt) {
    PutText("Prompt line : ");
    InputField("", "Translate the word", 17, 19, 60, KeySet{KeyEnter, KeyEsc}, key, 'A', FieldVisual);
  } else {
    PutText("Keyboard Name : ");
    InputField("", "", 19, 19, 30, KeySet{KeyEnter, KeyEsc}, key, 'A', FieldAlternate);
  }
}
void PromptFieldScreen() { FieldScreen(true); }
void NameFieldScreen() { FieldScreen(false); }

void KeyMapScreen() {
  StartEditorScreen();
  KeyCode key = 0;
  CharMap map = KeyboardAt(2)->charMap;
  EditKeyMap(map, key);
}

// The menu bar moves one item down; the connector and the panel follow.
void BM_TerminalMenuDown(benchmark::State& state) {
  RunOnPty(state, BuildSettings, MenuScreen, {{"down", "kcud1", "\x1bOB"}});
}

// A list of 30 named entries, sixteen to a page: next page, then back.
void BM_TerminalListPaging(benchmark::State& state) {
  RunOnPty(state, BuildSettings, ListScreen, {{"pgdn", "knp", "\x1b[6~"}, {"pgup", "kpp", "\x1b[5~"}});
}

// F1 on the first menu item opens its 40-line help page; Esc restores the menu.
// A lone Esc is only known as such after the escape delay (25 ms), so the real
// time of this one is mostly waiting; the CPU time is the work.
void BM_TerminalHelpOpenClose(benchmark::State& state) {
  RunOnPty(state, BuildSettings, MenuScreen, {{"f1", "kf1", "\x1bOP"}, {"esc", nullptr, "\x1b"}});
}

// Typing a word into the prompt line and taking it back with Backspace.
void BM_TerminalFieldTyping(benchmark::State& state) {
  RunOnPty(state, BuildSettings, PromptFieldScreen,
           {{"h", nullptr, "h"},
            {"e", nullptr, "e"},
            {"l", nullptr, "l"},
            {"p", nullptr, "p"},
            {"bs1", "kbs", "\x7f"},
            {"bs2", "kbs", "\x7f"},
            {"bs3", "kbs", "\x7f"},
            {"bs4", "kbs", "\x7f"}});
}

// The same in a right-to-left field: each letter comes through the Hebrew
// map and stands left of the one before; Backspace shifts the text.
void BM_TerminalFieldTypingHebrew(benchmark::State& state) {
  RunOnPty(state, BuildSettings, NameFieldScreen,
           {{"s", nullptr, "s"},
            {"h", nullptr, "h"},
            {"l", nullptr, "l"},
            {"m", nullptr, "m"},
            {"bs1", "kbs", "\x7f"},
            {"bs2", "kbs", "\x7f"},
            {"bs3", "kbs", "\x7f"},
            {"bs4", "kbs", "\x7f"}});
}

// The highlight on the key assignment grid: a square of moves, and once
// round the edge from row 0 to the row of no assignment and back.
void BM_TerminalKeyMapGrid(benchmark::State& state) {
  RunOnPty(state, BuildSettings, KeyMapScreen,
           {{"right", "kcuf1", "\x1bOC"},
            {"down", "kcud1", "\x1bOB"},
            {"left", "kcub1", "\x1bOD"},
            {"up", "kcuu1", "\x1bOA"},
            {"up_wrap", "kcuu1", "\x1bOA"},
            {"down_wrap", "kcud1", "\x1bOB"}},
           {{"a", nullptr, "a"}}, {{27, 0}, {27, 0}});
}

// Painting in the page editor, paint on: each step paints one cell. F10
// leaves the editing loop and comes back with the other painting colour, so
// the cells painted on the way out are painted afresh on the way back, and
// every step changes a cell in every iteration.
void PaintScreen() {
  StartEditorScreen();
  DrawPageEditorFrame();
  const Area area = PanelEditorText;
  PageEditState state{area.x, area.y, 0x4E, true, false};
  KeyCode key = 0;
  do {
    EditPage(state, area, 0, 0x1F, KeySet{KeyEsc, KeyF10}, key);
    state.paintAttr ^= 0x5A;
  } while (key != KeyEsc);
}

// A drag with the left button held, as an xterm reports it (SGR form), over
// row 5 of the panel editor's text.
std::string DragTo(int x) { return "\x1b[<32;" + std::to_string(x) + ";5M"; }
const std::string dragSteps[] = {"\x1b[<0;43;5M", DragTo(44), DragTo(45), DragTo(46), DragTo(47),
                                 "\x1b[<0;47;5M", DragTo(46), DragTo(45), DragTo(44), DragTo(43)};

// A press, then a drag cell by cell to the right, and back after the colour
// changes.
void BM_TerminalPaintDrag(benchmark::State& state) {
  RunOnPty(state, BuildSettings, PaintScreen,
           {{"press", nullptr, dragSteps[0].c_str()},
            {"drag1", nullptr, dragSteps[1].c_str()},
            {"drag2", nullptr, dragSteps[2].c_str()},
            {"drag3", nullptr, dragSteps[3].c_str()},
            {"drag4", nullptr, dragSteps[4].c_str()},
            {"f10_a", "kf10", "\x1b[21~"},
            {"press_back", nullptr, dragSteps[5].c_str()},
            {"drag_back1", nullptr, dragSteps[6].c_str()},
            {"drag_back2", nullptr, dragSteps[7].c_str()},
            {"drag_back3", nullptr, dragSteps[8].c_str()},
            {"drag_back4", nullptr, dragSteps[9].c_str()},
            {"f10_b", "kf10", "\x1b[21~"}});
}

// The same cells painted with the arrow keys, for comparison.
void BM_TerminalPaintKeys(benchmark::State& state) {
  RunOnPty(state, BuildSettings, PaintScreen,
           {{"right1", "kcuf1", "\x1bOC"},
            {"right2", "kcuf1", "\x1bOC"},
            {"right3", "kcuf1", "\x1bOC"},
            {"right4", "kcuf1", "\x1bOC"},
            {"f10_a", "kf10", "\x1b[21~"},
            {"left1", "kcub1", "\x1bOD"},
            {"left2", "kcub1", "\x1bOD"},
            {"left3", "kcub1", "\x1bOD"},
            {"left4", "kcub1", "\x1bOD"},
            {"f10_b", "kf10", "\x1b[21~"}},
           {{"down", "kcud1", "\x1bOB"}});
}

// Twenty Downs on the main menu over a 9,600-baud line (960 bytes a second),
// all at once and 50 ms apart: the screens in between are not worth the
// line's time, the last one is.
void BM_TerminalMenuDownBurst(benchmark::State& state) {
  RunBurstOnPty(state, BuildSettings, MenuScreen, {"down", "kcud1", "\x1bOB"}, 20, static_cast<int>(state.range(0)),
                960);
}

// The whole editor on the sample settings: the title, the main menu up and
// down, a help page typed into, moved about in and rubbed out, the colour
// list, the help of the main menu, and Esc to the end: 187 keys.
void EditingSessionProgram() {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("drill-bench-session-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::copy_file(fs::path(DRILL_BINARY_DIR) / "samples" / "HEBREW.FIL", dir / "HEBREW.FIL",
                fs::copy_options::overwrite_existing);
  const fs::path was = fs::current_path();
  fs::current_path(dir);
  struct Back {
    fs::path was, dir;
    ~Back() {
      std::error_code ec;
      fs::current_path(was, ec);
      fs::remove_all(dir, ec);
    }
  } back{was, dir};
  RunDrillset();
}

std::vector<KeySpec> EditingSessionKeys() {
  const KeySpec down{"down", "kcud1", "\x1bOB"}, up{"up", "kcuu1", "\x1bOA"}, left{"left", "kcub1", "\x1bOD"},
      right{"right", "kcuf1", "\x1bOC"}, enter{"enter", nullptr, "\r"}, esc{"esc", nullptr, "\x1b"},
      bs{"bs", "kbs", "\x7f"};
  std::vector<KeySpec> keys;
  auto add = [&keys](const KeySpec& k, int n) { keys.insert(keys.end(), static_cast<std::size_t>(n), k); };
  add({"x", nullptr, "x"}, 1);
  add(down, 5);
  add(up, 5);
  add({"2", nullptr, "2"}, 1);
  add(enter, 1);
  add(down, 3);
  add(up, 3);
  add(enter, 1);
  static const std::string text =
      "The quick brown fox jumps over the lazy dog The quick brown fox jumps over the lazy dog ";
  static std::vector<std::string> letters;
  letters.assign(text.size(), "");
  for (std::size_t i = 0; i < text.size(); ++i) {
    letters[i] = std::string(1, text[i]);
    keys.push_back({"typed", nullptr, letters[i].c_str()});
  }
  add(left, 10);
  add(right, 10);
  add(down, 5);
  add(up, 5);
  add({"pgdn", "knp", "\x1b[6~"}, 1);
  add({"pgup", "kpp", "\x1b[5~"}, 1);
  add(bs, 20);
  add({"f10", "kf10", "\x1b[21~"}, 1);
  add(esc, 1);
  add({"6", nullptr, "6"}, 1);
  add(enter, 1);
  add(down, 10);
  add(up, 9);
  add(esc, 1);
  add({"f1", "kf1", "\x1bOP"}, 1);
  add(esc, 1);
  // The last key, Esc on the main menu, ends the program: 187 with it.
  return keys;
}

void BM_TerminalEditingSession(benchmark::State& state) {
  RunSessionOnPty(state, EditingSessionProgram, EditingSessionKeys());
}

}  // namespace

// Real time decides the number of iterations: the escape delay would
// otherwise make the help run last for minutes.
BENCHMARK(BM_TerminalMenuDown)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TerminalListPaging)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TerminalHelpOpenClose)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TerminalFieldTyping)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TerminalFieldTypingHebrew)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TerminalKeyMapGrid)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TerminalPaintDrag)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TerminalPaintKeys)->UseRealTime()->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_TerminalMenuDownBurst)
    ->ArgName("interval_ms")
    ->Arg(0)
    ->Arg(50)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerminalEditingSession)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
