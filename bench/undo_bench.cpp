// The undo history: what it holds after 10,000 characters typed in a help
// page and after 1,000 changes made from the lists, and the time of one
// undo (and its redo) on a help text of 30,000 lines beside a plain key.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/benchrows.h"
#include "drillset/helpeditor.h"
#include "drillset/pageeditor.h"
#include "drillset/undo.h"
#include "screenlib/colours.h"
#include "screenlib/keys.h"
#include "store/backend.h"
#include "store/console.h"
#include "store/settings.h"

namespace {

constexpr int longText = 30000;

void Keyboards() {
  for (int i = 0; i < ColourCount; ++i) colours[static_cast<size_t>(i)].attr = defaultColours[static_cast<size_t>(i)];
  KeyboardDef& kb = keyboardSet.keyboards[0];
  kb.name.Set("English");
  kb.leftToRight = 1;
  for (int c = 0; c < 128; ++c) kb.charMap[static_cast<size_t>(c)] = static_cast<Byte>(c);
  keyboardSet.defaultNormal = 1;
  currentKeyboard = 1;
}

// Keys by their reports: characters, keys of the extended table, or an Alt
// chord (its scan code, above 0xFF here).
class KeysBackend : public ConsoleBackend {
 public:
  benchmark::State* state = nullptr;
  std::vector<int> prelude, cycle;
  int limit = -1;  // keys of the cycle, without a state
  size_t next = 0, preludeNext = 0;
  long long keys = 0;

  void Present(const Byte*, int, int) override {}
  bool KeyAvailable() override { return false; }
  RawKey WaitKey() override {
    if (preludeNext < prelude.size()) return Raw(prelude[preludeNext++]);
    const bool more = state ? (next != 0 || state->KeepRunning()) : keys < limit;
    if (!more) return Raw(KeyEsc);
    const int k = cycle[next];
    next = (next + 1) % cycle.size();
    ++keys;
    return Raw(k);
  }
  void Bell() override {}
  void Sleep(int) override {}
  void Tone(int) override {}
  void Finish() override {}

  static int Chord(Byte scan) { return 0x100 + scan; }

 private:
  static RawKey Raw(int k) {
    if (k >= 0x100) return {0, static_cast<Byte>(k - 0x100)};
    if (k < 236) return {static_cast<Byte>(k), 0};
    for (int s = 0x3B; s <= 0x53; ++s)
      if (ExtendedKey(static_cast<Byte>(s)) == k) return {0, static_cast<Byte>(s)};
    return {static_cast<Byte>(k), 0};
  }
};

// 10,000 characters typed into the rows of a help page, each a step: the
// bytes the page history holds then.
void BM_HistoryAfterTypingInAHelpPage(benchmark::State& state) {
  InitConsole();
  ClearSettings();
  Keyboards();
  std::size_t bytes = 0, steps = 0;
  for (auto _ : state) {
    KeysBackend backend;
    for (int i = 0; i < 26; ++i) backend.cycle.push_back('a' + i);
    backend.cycle.push_back(KeyEnter);             // a new row every 26 characters
    backend.limit = 10000 / 26 * 27 + 10000 % 26;  // 10,000 of them characters
    SetConsoleBackend(&backend);
    PageHistory history;
    PageEditState edit{3, 1, 0x1F, false, true, &history};
    KeyCode key = 0;
    EditPage(edit, HelpEditorText, 1, 0x1F, KeySet{KeyEsc}, key);
    SetConsoleBackend(nullptr);
    bytes = history.bytes;
    steps = history.done.size();
  }
  state.counters["history_bytes"] = static_cast<double>(bytes);
  state.counters["steps"] = static_cast<double>(steps);
  state.counters["bytes_per_step"] = static_cast<double>(bytes) / static_cast<double>(steps);
}

// 1,000 changes made from the lists, each of one kind: a colour picked, a
// key assigned (the keyboard set copied), a prompt line stored (both lists
// copied).
void BM_HistoryAfterListChanges(benchmark::State& state) {
  ClearSettings();
  Keyboards();
  for (auto _ : state) {
    ResetSettingsHistory();
    for (int i = 0; i < 1000; ++i) {
      switch (state.range(0)) {
        case 0: {
          SettingsStep before = BeforeColour(1 + i % ColourCount);
          ++ColourAt(1 + i % ColourCount)->attr;
          RecordChange(std::move(before));
          break;
        }
        case 1: {
          SettingsStep before = BeforeKeyboards("key q assigned");
          ++keyboardSet.keyboards[0].charMap['q'];
          RecordChange(std::move(before));
          break;
        }
        default: {
          SettingsStep before = BeforePrompts("prompt 1 of list A");
          prompts.pairs[0].lineA.Set("Prompt line " + std::to_string(i));
          RecordChange(std::move(before));
          break;
        }
      }
    }
  }
  state.counters["history_bytes"] = static_cast<double>(SettingsHistoryBytes());
  state.SetLabel(state.range(0) == 0 ? "colours" : state.range(0) == 1 ? "keys assigned" : "prompt lines");
}

// The help page editor on 30,000 lines, at the line of the argument: a
// plain key (a character typed, a step of the history) beside an undo and a
// redo of one.
void RunLongText(benchmark::State& state, std::vector<int> cycle) {
  InitConsole();
  ClearSettings();
  Keyboards();
  ResetSettingsHistory();
  HelpPageDef& help = helpPages[0];
  help.name.Set("Long help");
  help.background = 0x1F;
  help.lineCount = longText;
  for (int n = 0; n < longText; ++n) help.lines.push_back(BenchRow(76, n));
  KeysBackend backend;
  backend.state = &state;
  const int line = static_cast<int>(state.range(0));
  backend.prelude.assign(static_cast<size_t>((line - 1) / 18), KeyPgDn);
  backend.prelude.push_back('x');
  backend.cycle = std::move(cycle);
  SetConsoleBackend(&backend);
  EditHelpPage(1);
  SetConsoleBackend(nullptr);
  state.counters["per_key"] =
      benchmark::Counter(static_cast<double>(backend.keys), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // The step the editor left: the record as it opened.
  state.counters["record_step_bytes"] = static_cast<double>(SettingsHistoryBytes());
}

void BM_LongHelpTextPlainKey(benchmark::State& state) { RunLongText(state, {'y', 'z'}); }
void BM_LongHelpTextUndoRedo(benchmark::State& state) {
  RunLongText(state, {KeysBackend::Chord(ChordUndo), KeysBackend::Chord(ChordRedo)});
}

}  // namespace

BENCHMARK(BM_HistoryAfterTypingInAHelpPage)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryAfterListChanges)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongHelpTextPlainKey)->Arg(1)->Arg(29900)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LongHelpTextUndoRedo)->Arg(1)->Arg(29900)->Unit(benchmark::kMicrosecond);
