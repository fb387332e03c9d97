// What the user's terminal receives for each keystroke on typical
// screens of the settings editor: the real terminal backend runs behind a
// pseudo-terminal of 80x25, the keys arrive as the terminal's own escape
// sequences, and every byte the backend writes is counted on the far side.
// The output should grow with the cells that changed, not with the screen, so
// each run also reports the changed cells per key, the bytes of the first,
// full repaint, and the bytes of a plain minimal encoding of each change
// (bytes_vs_minimal at or below 1 means the backend sends no more than it).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "drillset/driver.h"
#include "drillset/keymapeditor.h"
#include "drillset/listscreen.h"
#include "screenlib/backend.h"
#include "screenlib/colours.h"
#include "screenlib/console.h"
#include "screenlib/field.h"
#include "screenlib/glyphs.h"
#include "screenlib/keys.h"
#include "screenlib/menu.h"
#include "screenlib/packedline.h"
#include "screenlib/settings.h"
#include "screenlib/terminal.h"

// Last: its capability macros must not reach the headers above.
#include <term.h>
#undef lines
#undef columns

namespace {

constexpr int VisibleBytes = ScreenColumns * ScreenRows * 2;
constexpr int MainMenu = 4;
constexpr int ColourList = 6;
// Written to the slave after each step; once it is read back, everything the
// backend wrote before it has been read too (the pty hands bytes over late).
constexpr char Marker[] = "\x1b_tbench\x1b\\";
constexpr int MarkerLength = sizeof Marker - 1;

// --- The pseudo-terminal in place of standard input and output --------------

struct SavedEnv {
  std::string name;
  std::optional<std::string> value;
};

struct PtySession {
  int master = -1;
  int slave = -1;
  int savedIn = -1;
  int savedOut = -1;
  std::vector<SavedEnv> env;
};

void SetEnv(PtySession& s, const char* name, const char* value) {
  const char* old = std::getenv(name);
  s.env.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
  if (value) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

bool OpenPty(PtySession& s, std::string& error) {
  struct winsize ws {};
  ws.ws_row = ScreenRows;
  ws.ws_col = ScreenColumns;
  if (openpty(&s.master, &s.slave, nullptr, nullptr, &ws) != 0) {
    error = std::string("openpty: ") + std::strerror(errno);
    return false;
  }
  // openpty sets the size already; set it again the way a terminal would.
  ioctl(s.slave, TIOCSWINSZ, &ws);
  std::fflush(stdout);
  s.savedIn = dup(STDIN_FILENO);
  s.savedOut = dup(STDOUT_FILENO);
  if (s.savedIn < 0 || s.savedOut < 0 || dup2(s.slave, STDIN_FILENO) < 0 || dup2(s.slave, STDOUT_FILENO) < 0) {
    error = std::string("dup2: ") + std::strerror(errno);
    return false;
  }
  SetEnv(s, "TERM", "xterm-256color");
  // Either would override the size the pty reports.
  SetEnv(s, "LINES", nullptr);
  SetEnv(s, "COLUMNS", nullptr);
  return true;
}

void ClosePty(PtySession& s) {
  std::fflush(stdout);
  if (s.savedIn >= 0) {
    dup2(s.savedIn, STDIN_FILENO);
    close(s.savedIn);
  }
  if (s.savedOut >= 0) {
    dup2(s.savedOut, STDOUT_FILENO);
    close(s.savedOut);
  }
  for (auto it = s.env.rbegin(); it != s.env.rend(); ++it) {
    if (it->value) {
      setenv(it->name.c_str(), it->value->c_str(), 1);
    } else {
      unsetenv(it->name.c_str());
    }
  }
  if (s.slave >= 0) close(s.slave);
  if (s.master >= 0) close(s.master);
  s = PtySession{};
}

void WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t w = write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    done += static_cast<std::size_t>(w);
  }
}

// The bytes the terminal received since the last drain, or -1 when the marker
// does not come back.
long Drain(const PtySession& s) {
  WriteAll(s.slave, Marker);
  std::string got;
  char buffer[8192];
  for (;;) {
    if (got.size() >= static_cast<std::size_t>(MarkerLength) &&
        got.compare(got.size() - MarkerLength, MarkerLength, Marker) == 0)
      return static_cast<long>(got.size()) - MarkerLength;
    struct pollfd p {s.master, POLLIN, 0};
    int r = poll(&p, 1, 5000);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return -1;
    ssize_t n = read(s.master, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    got.append(buffer, static_cast<std::size_t>(n));
  }
}

// The sequence the terminal description names for a key (null cap: none).
std::string KeySequence(const char* cap, const char* fallback) {
  const char* s = cap ? tigetstr(cap) : nullptr;
  return s == nullptr || s == reinterpret_cast<const char*>(-1) ? fallback : s;
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

int ChangedCells(const Byte* a, const Byte* b) {
  int n = 0;
  for (int i = 0; i < VisibleBytes; i += 2)
    if (a[i] != b[i] || a[i + 1] != b[i + 1]) ++n;
  return n;
}

// The bytes of a plain minimal encoding of the change from a to b, on a
// terminal of 16 colours: an absolute cursor move per run of changed cells,
// one SGR per attribute change naming only what changed, the glyphs in
// UTF-8, then the cursor. pen is the attribute the terminal holds (-1: none).
long MinimalBytes(const Byte* a, const Byte* b, int cursorX, int cursorY, int& pen) {
  auto digits = [](int n) { return n >= 10 ? 2 : 1; };
  long bytes = 0;
  int atX = -1, atY = -1;  // where the cursor is after the last glyph
  for (int y = 1; y <= ScreenRows; ++y) {
    for (int x = 1; x <= ScreenColumns; ++x) {
      int o = CellOffset(x, y);
      if (a[o] == b[o] && a[o + 1] == b[o + 1]) continue;
      if (atX != x || atY != y) bytes += 4 + digits(y) + digits(x);  // ESC [ y ; x H
      int attr = b[o + 1];
      if (attr != pen) {
        int params = 0, length = 0;
        if (pen < 0 || (attr & 0x0F) != (pen & 0x0F)) ++params, length += 2;
        if (pen < 0 || (attr & 0x70) != (pen & 0x70)) ++params, length += 2;
        if (pen < 0 || (attr & 0x80) != (pen & 0x80)) ++params, length += (attr & 0x80) ? 1 : 2;
        bytes += 3 + length + params - 1;  // ESC [ params m
        pen = attr;
      }
      std::string glyph;
      AppendUtf8(glyph, GlyphOf(b[o], 862));
      bytes += static_cast<long>(glyph.size());
      atX = x + 1;
      atY = y;
    }
  }
  if (atX != cursorX || atY != cursorY) bytes += 4 + digits(cursorY) + digits(cursorX);
  return bytes;
}

// --- The keystrokes of one benchmark ----------------------------------------

struct KeySpec {
  const char* label;
  const char* cap;       // terminfo name of the key
  const char* fallback;  // xterm's sequence, when the description has none
};

struct KeyStep {
  std::string label;
  std::string bytes;  // what the terminal sends for the key
};

struct KeyRun {
  benchmark::State* state = nullptr;
  ConsoleBackend* terminal = nullptr;
  const PtySession* pty = nullptr;
  std::vector<KeyStep> cycle;    // one iteration
  std::vector<KeyStep> prelude;  // typed once before the first iteration, not counted
  std::vector<RawKey> exitKeys{{27, 0}};  // leave the screen once the iterations are done
  std::size_t next = 0, preludeNext = 0, exitNext = 0;
  bool finished = false;
  bool started = false;  // the first screen has been shown
  bool timing = false;
  bool pressed = false;  // a key was sent and its output not yet counted
  bool failed = false;
  long fullRepaint = 0;
  long long bytes = 0, keys = 0, changed = 0, minimal = 0;
  int cursorX = 1, cursorY = 1, pen = -1;
  std::vector<long long> bytesOfStep;
  double cpuSeconds = 0, stepStart = 0;
  Byte presented[VisibleBytes] = {};
  Byte atLastKey[VisibleBytes] = {};
};

KeyRun run;

// Sits between the console and the terminal backend: each wait for a key is
// the end of one keystroke's work, where the output is counted and the next
// key is typed.
class MeasuringBackend : public ConsoleBackend {
 public:
  void Present(const Byte* cells, int cursorX, int cursorY) override {
    std::memcpy(run.presented, cells, VisibleBytes);
    run.cursorX = cursorX;
    run.cursorY = cursorY;
    run.terminal->Present(cells, cursorX, cursorY);
  }
  bool KeyAvailable() override { return run.terminal->KeyAvailable(); }
  RawKey WaitKey() override;
  void Bell() override { run.terminal->Bell(); }
  void Sleep(int ms) override { run.terminal->Sleep(ms); }
  void Tone(int hz) override { run.terminal->Tone(hz); }
  void Finish() override { run.terminal->Finish(); }
};

// The keys that leave the screen, the last one repeated while it still waits.
RawKey NextExitKey() {
  const RawKey k = run.exitKeys[std::min(run.exitNext, run.exitKeys.size() - 1)];
  ++run.exitNext;
  return k;
}

RawKey MeasuringBackend::WaitKey() {
  if (run.failed || run.finished) return NextExitKey();
  if (run.timing) {
    run.cpuSeconds += ThreadCpuSeconds() - run.stepStart;
    run.state->PauseTiming();
  }
  long n = Drain(*run.pty);
  if (n < 0) {
    run.failed = true;
    run.state->SkipWithError("the terminal output did not come back from the pty");
    return NextExitKey();
  }
  if (!run.started) {
    run.fullRepaint = n;
    run.started = true;
  } else if (run.pressed) {
    run.bytes += n;
    run.bytesOfStep[(run.next + run.cycle.size() - 1) % run.cycle.size()] += n;
    run.changed += ChangedCells(run.presented, run.atLastKey);
    run.minimal += MinimalBytes(run.atLastKey, run.presented, run.cursorX, run.cursorY, run.pen);
    ++run.keys;
  }
  std::memcpy(run.atLastKey, run.presented, VisibleBytes);
  run.pressed = false;

  if (run.preludeNext < run.prelude.size()) {
    WriteAll(run.pty->master, run.prelude[run.preludeNext++].bytes);
    return run.terminal->WaitKey();
  }
  if (run.next == 0) {
    if (run.timing) run.state->ResumeTiming();
    if (!run.state->KeepRunning()) {
      run.timing = false;
      run.finished = true;
      return NextExitKey();
    }
    run.timing = true;
  } else {
    run.state->ResumeTiming();
  }
  WriteAll(run.pty->master, run.cycle[run.next].bytes);
  run.next = (run.next + 1) % run.cycle.size();
  run.pressed = true;
  run.stepStart = ThreadCpuSeconds();
  return run.terminal->WaitKey();
}

MeasuringBackend measuring;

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
  static const char* const itemTexts[6] = {"1. Panels",        "2. Help pages",   "3. Keyboards",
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
  for (int c = 'a'; c <= 'z'; ++c) KeyboardAt(2)->charMap[static_cast<std::size_t>(c)] = static_cast<Byte>(0x80 + c - 'a');
  keyboardSet.defaultNormal = 1;
  keyboardSet.defaultAlternate = 2;
  currentKeyboard = 1;
  HelpPageDef& help = helpPages[0];
  help.background = 0x30;
  help.name.Set("Main menu help");
  help.title.Set(" Help on the main menu ");
  help.lineCount = 40;
  for (int l = 1; l <= 40; ++l)
    help.lines.push_back(TextRow("  Help line " + Two(l) + ": the arrows move the bar, Enter opens the list, Esc quits.",
                                 76, 0x30, 0x3E));
}


enum class Screen { Menu, List, PromptField, NameField, KeyMap };

// Runs one screen of the editor on the terminal backend behind a pty, typing
// the prelude once and then the keys once each per iteration.
void RunOnPty(benchmark::State& state, Screen screen, const std::vector<KeySpec>& keys,
              const std::vector<KeySpec>& prelude = {}, const std::vector<RawKey>& exitKeys = {{27, 0}}) {
  PtySession pty;
  std::string error;
  if (!OpenPty(pty, error)) {
    ClosePty(pty);
    state.SkipWithError(error.c_str());
    return;
  }
  ConsoleBackend* terminal = nullptr;
  std::string report;
  try {
    terminal = StartTerminalBackend();
    InitConsole();
    BuildSettings();
    run = KeyRun{};
    run.state = &state;
    run.terminal = terminal;
    run.pty = &pty;
    for (const KeySpec& k : keys) run.cycle.push_back({k.label, KeySequence(k.cap, k.fallback)});
    for (const KeySpec& k : prelude) run.prelude.push_back({k.label, KeySequence(k.cap, k.fallback)});
    run.exitKeys = exitKeys;
    run.bytesOfStep.assign(run.cycle.size(), 0);
    if (Drain(pty) < 0) throw ProgramHalt{5, "the terminal's start-up output did not come back"};
    SetConsoleBackend(&measuring);

    wideKeyBar = true;
    DrawEditorFrame();
    KeyCode key = 0;
    if (screen == Screen::Menu) {
      SetKeyLabel(11, " Quit ", "");
      ClearWorkArea();
      ShowMenu(1, *MenuAt(MainMenu), key, KeySet{KeyEnter, KeyEsc});
    } else if (screen == Screen::List) {
      ClearWorkArea();
      SetKeyLabel(11, " Go ", "Back");
      RunListScreen(ColourList, key);
    } else if (screen == Screen::PromptField || screen == Screen::NameField) {
      // The prompt line editor's field (visual, through the English keyboard),
      // or a 30-wide field mirrored for the Hebrew keyboard.
      ClearWorkArea();
      ShowPromptLine("");
      MoveCursor(3, 19);
      if (screen == Screen::PromptField) {
        PutText("Prompt line : ");
        InputField("", "Translate the word", 17, 19, 60, KeySet{KeyEnter, KeyEsc}, key, 'A', FieldVisual);
      } else {
        PutText("Keyboard Name : ");
        InputField("", "", 19, 19, 30, KeySet{KeyEnter, KeyEsc}, key, 'A', FieldAlternate);
      }
    } else {
      ClearWorkArea();
      CharMap map = KeyboardAt(2)->charMap;
      EditKeyMap(map, key);
    }
    PresentScreen();
  } catch (const ProgramHalt& halt) {
    report = halt.report.empty() ? "the program ended with code " + std::to_string(halt.code) : halt.report;
  }
  if (terminal) {
    terminal->Finish();
    Drain(pty);
  }
  SetConsoleBackend(nullptr);
  ClosePty(pty);
  if (!report.empty() && !run.failed) {
    state.SkipWithError(report.c_str());
    return;
  }
  if (run.failed || run.keys == 0) return;

  const double keysDone = static_cast<double>(run.keys);
  state.counters["bytes_per_key"] = static_cast<double>(run.bytes) / keysDone;
  state.counters["minimal_bytes_per_key"] = static_cast<double>(run.minimal) / keysDone;
  if (run.minimal > 0) state.counters["bytes_vs_minimal"] = static_cast<double>(run.bytes) / static_cast<double>(run.minimal);
  state.counters["changed_cells"] = static_cast<double>(run.changed) / keysDone;
  state.counters["full_repaint_bytes"] = static_cast<double>(run.fullRepaint);
  state.counters["cpu_us_per_key"] = run.cpuSeconds * 1e6 / keysDone;
  if (run.changed > 0) state.counters["bytes_per_cell"] = static_cast<double>(run.bytes) / static_cast<double>(run.changed);
  if (run.cycle.size() > 1) {
    const double perStep = keysDone / static_cast<double>(run.cycle.size());
    for (std::size_t i = 0; i < run.cycle.size(); ++i)
      state.counters["bytes_" + run.cycle[i].label] = static_cast<double>(run.bytesOfStep[i]) / perStep;
  }
}

// The menu bar moves one item down; the connector and the panel follow.
void BM_TerminalMenuDown(benchmark::State& state) {
  RunOnPty(state, Screen::Menu, {{"down", "kcud1", "\x1bOB"}});
}

// A list of 30 named entries, sixteen to a page: next page, then back.
void BM_TerminalListPaging(benchmark::State& state) {
  RunOnPty(state, Screen::List, {{"pgdn", "knp", "\x1b[6~"}, {"pgup", "kpp", "\x1b[5~"}});
}

// F1 on the first menu item opens its 40-line help page; Esc restores the menu.
// A lone Esc is only known as such after the escape delay (25 ms), so the real
// time of this one is mostly waiting; the CPU time is the work.
void BM_TerminalHelpOpenClose(benchmark::State& state) {
  RunOnPty(state, Screen::Menu, {{"f1", "kf1", "\x1bOP"}, {"esc", nullptr, "\x1b"}});
}

// Typing a word into the prompt line and taking it back with Backspace.
void BM_TerminalFieldTyping(benchmark::State& state) {
  RunOnPty(state, Screen::PromptField,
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
  RunOnPty(state, Screen::NameField,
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
  RunOnPty(state, Screen::KeyMap,
           {{"right", "kcuf1", "\x1bOC"},
            {"down", "kcud1", "\x1bOB"},
            {"left", "kcub1", "\x1bOD"},
            {"up", "kcuu1", "\x1bOA"},
            {"up_wrap", "kcuu1", "\x1bOA"},
            {"down_wrap", "kcud1", "\x1bOB"}},
           {{"a", nullptr, "a"}}, {{27, 0}, {27, 0}});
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
