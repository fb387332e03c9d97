// The help page editor on a text of 10,000 lines: the work per key, per page
// turn and per line deleted and inserted is to stay the same at line 1 and
// at line 9,900. In-process, the keys come from a backend that shows
// nothing, so the time is the editor's own; on the pty, the bytes the
// terminal receives per typed character are counted beside the cells that
// changed.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/ptyharness.h"
#include "drillset/helpeditor.h"
#include "screenlib/colours.h"
#include "screenlib/keys.h"
#include "screenlib/menu.h"
#include "store/backend.h"
#include "store/console.h"
#include "store/packedline.h"
#include "store/settings.h"

namespace {

constexpr int textLines = 10000;
constexpr int pageRows = 18;
constexpr Byte textAttr = 0x1F, wordAttr = 0x1E;

PackedLine TextLine(int n) {
  const std::string text = "Line " + std::to_string(n) + ": the arrows move the cursor, F7 and F8 delete and insert.";
  Byte cells[2 * 76];
  for (int i = 0; i < 76; ++i) {
    cells[2 * i] = i < static_cast<int>(text.size()) ? static_cast<Byte>(text[i]) : ' ';
    cells[2 * i + 1] = (i >= 6 && i < 12) ? wordAttr : textAttr;
  }
  PackedLine packed;
  PackCells(cells, 76, packed);
  return packed;
}

void BuildLongHelpText() {
  ClearSettings();
  for (int i = 0; i < ColourCount; ++i) colours[static_cast<size_t>(i)].attr = defaultColours[static_cast<size_t>(i)];
  KeyboardDef& kb = keyboardSet.keyboards[0];
  kb.name.Set("English");
  kb.shortName.Set("English");
  kb.kind = 1;
  kb.leftToRight = 1;
  for (int c = 0; c < 128; ++c) kb.charMap[static_cast<size_t>(c)] = static_cast<Byte>(c);
  keyboardSet.defaultNormal = 1;
  currentKeyboard = 1;
  HelpPageDef& help = helpPages[0];
  help.name.Set("Long help");
  help.background = textAttr;
  help.lineCount = textLines;
  help.lines.clear();
  help.lines.reserve(textLines);
  for (int n = 1; n <= textLines; ++n) help.lines.push_back(TextLine(n));
}

// The keys that bring the cursor from line 1 to `line`: page turns, then
// the arrow down.
std::vector<KeyCode> KeysToLine(int line) {
  std::vector<KeyCode> keys((line - 1) / pageRows, KeyPgDn);
  keys.insert(keys.end(), (line - 1) % pageRows, KeyDown);
  return keys;
}

// --- In-process: the editor's time per key ----------------------------------

// Hands the editor the keys to the measured line untimed, then the cycle of
// keys once per iteration; Esc when the iterations are done. Shows nothing.
class CycleBackend : public ConsoleBackend {
 public:
  benchmark::State* state = nullptr;
  std::vector<KeyCode> prelude, cycle;
  size_t next = 0, preludeNext = 0;
  long long keys = 0;

  void Present(const Byte*, int, int) override {}
  bool KeyAvailable() override { return false; }
  RawKey WaitKey() override {
    if (preludeNext < prelude.size()) return Raw(prelude[preludeNext++]);
    if (next == 0 && !state->KeepRunning()) return Raw(KeyEsc);
    const KeyCode k = cycle[next];
    next = (next + 1) % cycle.size();
    ++keys;
    return Raw(k);
  }
  void Bell() override {}
  void Sleep(int) override {}
  void Tone(int) override {}
  void Finish() override {}

 private:
  static RawKey Raw(KeyCode k) {
    if (k < 236) return {k, 0};
    for (int s = 0x3B; s <= 0x53; ++s)
      if (ExtendedKey(static_cast<Byte>(s)) == k) return {0, static_cast<Byte>(s)};
    return {k, 0};
  }
};

void RunInProcess(benchmark::State& state, std::vector<KeyCode> cycle) {
  InitConsole();
  BuildLongHelpText();
  CycleBackend backend;
  backend.state = &state;
  backend.prelude = KeysToLine(static_cast<int>(state.range(0)));
  backend.cycle = std::move(cycle);
  SetConsoleBackend(&backend);
  EditHelpPage(1);
  SetConsoleBackend(nullptr);
  state.counters["per_key"] =
      benchmark::Counter(static_cast<double>(backend.keys), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["text_lines"] = static_cast<double>(helpPages[0].lines.size());
}

// A character typed in insert mode, which moves the rest of the row, and the
// cursor back.
void BM_HelpEditorTyping(benchmark::State& state) { RunInProcess(state, {'x', KeyLeft, KeyDel}); }

// The next page and back: both pages are packed and stored, the other shown.
void BM_HelpEditorPageTurn(benchmark::State& state) { RunInProcess(state, {KeyPgDn, KeyPgUp}); }

// A line inserted (the last row goes to the next page) and deleted again (the
// first line of the next page comes up).
void BM_HelpEditorInsertDeleteLine(benchmark::State& state) { RunInProcess(state, {KeyF8, KeyF7}); }

// --- On the pty: the bytes per typed character ------------------------------

void HelpEditorScreen() {
  wideKeyBar = true;
  DrawKeyBar();
  EditHelpPage(1);
}

// Insert off, then one cell overwritten by turns with two letters.
void BM_TerminalHelpEditorOverwrite(benchmark::State& state) {
  RunOnPty(state, BuildLongHelpText, HelpEditorScreen,
           {{"a", nullptr, "a"}, {"left", "kcub1", "\x1bOD"}, {"b", nullptr, "b"}, {"left2", "kcub1", "\x1bOD"}},
           {{"ins", "kich1", "\x1b[2~"}});
}

// Insert on: a character typed at the start of a row moves the row, Del moves
// it back.
void BM_TerminalHelpEditorInsert(benchmark::State& state) {
  RunOnPty(state, BuildLongHelpText, HelpEditorScreen,
           {{"x", nullptr, "x"}, {"left", "kcub1", "\x1bOD"}, {"del", "kdch1", "\x1b[3~"}});
}

}  // namespace

BENCHMARK(BM_HelpEditorTyping)->Arg(1)->Arg(9900)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HelpEditorPageTurn)->Arg(1)->Arg(9900)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HelpEditorInsertDeleteLine)->Arg(1)->Arg(9900)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TerminalHelpEditorOverwrite)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TerminalHelpEditorInsert)->UseRealTime()->Unit(benchmark::kMicrosecond);
