// A second terminal beside tmux: each program runs on the real terminal
// backend behind a pseudo-terminal under several terminal types, its output
// bytes go into libvterm, and libvterm's cells are compared with the screen
// the program drew -- glyphs and colours -- whenever it waits for a key, and
// at the end with what it leaves behind.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vterm.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "drillset/driver.h"
#include "fontload/fontnotice.h"
#include "store/backend.h"
#include "store/console.h"
#include "store/glyphs.h"
#include "terminal/terminal.h"
#include "terminal/terminaldraw.h"
#include "terminal/terminalencoder.h"
#include "waitnote/waitnotice.h"

// Last: its capability macros must not reach the headers above.
#include <term.h>
#undef lines
#undef columns

namespace {

constexpr int VisibleBytes = ScreenColumns * ScreenRows * 2;
// Written to the slave behind the program's output: once it is read back,
// all the program wrote before it has been read. An APC string, dropped
// before the bytes go to libvterm.
constexpr char Marker[] = "\x1b_vterm-test\x1b\\";

// --- The pseudo-terminal and libvterm beside it ------------------------------

class Terminal {
 public:
  explicit Terminal(const std::string& type) {
    struct winsize ws {};
    ws.ws_row = ScreenRows;
    ws.ws_col = ScreenColumns;
    ok_ = openpty(&master_, &slave_, nullptr, nullptr, &ws) == 0;
    if (!ok_) return;
    savedIn_ = dup(STDIN_FILENO);
    savedOut_ = dup(STDOUT_FILENO);
    dup2(slave_, STDIN_FILENO);
    dup2(slave_, STDOUT_FILENO);
    const char* term = std::getenv("TERM");
    hadTerm_ = term != nullptr;
    savedTerm_ = term ? term : "";
    setenv("TERM", type.c_str(), 1);
    vt_ = vterm_new(ScreenRows, ScreenColumns);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~Terminal() {
    GiveBack();
    if (vt_) vterm_free(vt_);
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  // Standard input and output as they were (the test's reports go there).
  void GiveBack() {
    if (savedIn_ >= 0) dup2(savedIn_, STDIN_FILENO), close(savedIn_);
    if (savedOut_ >= 0) dup2(savedOut_, STDOUT_FILENO), close(savedOut_);
    savedIn_ = savedOut_ = -1;
    if (!givenBack_) {
      if (hadTerm_) {
        setenv("TERM", savedTerm_.c_str(), 1);
      } else {
        unsetenv("TERM");
      }
    }
    givenBack_ = true;
  }
  bool Ok() const { return ok_; }

  // Everything written so far, into libvterm; the number of bytes.
  long Take() {
    (void)!write(slave_, Marker, sizeof Marker - 1);
    std::string got;
    const std::size_t m = sizeof Marker - 1;
    char buffer[8192];
    while (got.size() < m || got.compare(got.size() - m, m, Marker) != 0) {
      struct pollfd p {
        master_, POLLIN, 0
      };
      if (poll(&p, 1, 5000) <= 0) return -1;
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return -1;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    got.resize(got.size() - m);
    vterm_input_write(vt_, got.data(), got.size());
    return static_cast<long>(got.size());
  }
  void Type(const std::string& keys) { (void)!write(master_, keys.data(), keys.size()); }
  VTermScreenCell Cell(int x, int y) const {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{y, x}, &c);
    return c;
  }

 private:
  bool ok_ = false;
  int master_ = -1, slave_ = -1, savedIn_ = -1, savedOut_ = -1;
  std::string savedTerm_;
  bool hadTerm_ = false, givenBack_ = false;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
};

// --- What a cell should look like ---------------------------------------------

struct Look {
  int colours = 0;   // of the terminal type: 0, 8, 16
  bool bold = true;  // it has bold
  bool blink = true;
};

// The colour a libvterm colour is, as a palette index or RGB.
bool IsColour(const VTermColor& c, int index, std::uint32_t rgb) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return false;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx == index;
  return ((static_cast<std::uint32_t>(c.rgb.red) << 16) | (c.rgb.green << 8) | c.rgb.blue) == rgb;
}

bool IsDefault(const VTermColor& c) { return VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c); }

// Where the cell differs from the program's, what differs; empty where not.
std::string Differs(const VTermScreenCell& got, Byte ch, Byte attr, const Look& look) {
  const char32_t glyph = GlyphOf(ch, DisplayCodePage());
  const char32_t shown = got.chars[0] == 0 ? U' ' : got.chars[0];
  if (shown != glyph)
    return "glyph " + std::to_string(static_cast<unsigned>(shown)) + " in place of " +
           std::to_string(static_cast<unsigned>(glyph));
  const int fg = attr & 0x0F, bg = (attr >> 4) & 7;
  const int fgIndex = pcToTerminalColour[static_cast<std::size_t>(fg & 7)] + (fg >= 8 ? 8 : 0);
  const int bgIndex = pcToTerminalColour[static_cast<std::size_t>(bg)];
  const bool blank = glyph == U' ';
  if (look.colours >= 8) {
    if (!IsColour(got.bg, bgIndex, pcColourRgb[static_cast<std::size_t>(bg)])) return "background";
    if (blank) return "";
    if (look.colours >= 16) {
      if (!IsColour(got.fg, fgIndex, pcColourRgb[static_cast<std::size_t>(fg)])) return "foreground";
    } else {
      if (!IsColour(got.fg, fgIndex & 7, pcColourRgb[static_cast<std::size_t>(fg & 7)])) return "foreground";
      if (look.bold && (got.attrs.bold != 0) != (fg >= 8)) return "bold";
    }
  } else {
    if ((got.attrs.reverse != 0) != (bg != 0)) return "reverse";
    if (!blank && look.bold && (got.attrs.bold != 0) != (fg >= 8)) return "bold";
  }
  if (!blank && look.blink && (got.attrs.blink != 0) != ((attr & 0x80) != 0)) return "blink";
  return "";
}

// The first few cells where libvterm shows other than the cells.
std::vector<std::string> Compare(const Terminal& t, const Byte* cells, const Look& look) {
  std::vector<std::string> faults;
  for (int y = 0; y < ScreenRows && faults.size() < 4; ++y)
    for (int x = 0; x < ScreenColumns && faults.size() < 4; ++x) {
      const int o = CellOffset(x + 1, y + 1);
      std::string d = Differs(t.Cell(x, y), cells[o], cells[o + 1], look);
      if (!d.empty()) faults.push_back("cell " + std::to_string(x + 1) + "," + std::to_string(y + 1) + ": " + d);
    }
  return faults;
}

// --- A program on the terminal, checked at each wait for a key ----------------

// One step of a run: the keys typed once the screen before has been checked
// (a label names the screen in failures).
struct Step {
  std::string label;
  std::string keys;
  int count = 1;  // the keys it types (waits after the first pass unchecked)
};

// A screen checked: its cells, cursor and the bytes that made it.
struct Shot {
  std::vector<Byte> cells;
  int cursorX = 1, cursorY = 1;
  long bytes = 0;
};

struct ProgramRun {
  Terminal* terminal = nullptr;
  ConsoleBackend* backend = nullptr;
  Look look;
  std::vector<Step> steps;
  std::size_t next = 0;
  int checked = 0;
  std::vector<Shot> shots;
  // Reported once standard output is the test's again.
  std::vector<std::string> faults;
  // Keys typed at once with a step's: their waits pass through unchecked.
  int passThrough = 0;
};

ProgramRun* run = nullptr;

class CheckingBackend : public ConsoleBackend {
 public:
  void Present(const Byte* cells, int x, int y) override { run->backend->Present(cells, x, y); }
  bool KeyAvailable() override { return run->backend->KeyAvailable(); }
  RawKey WaitKey() override {
    ProgramRun& r = *run;
    if (r.passThrough > 0) {
      --r.passThrough;
      return r.backend->WaitKey();
    }
    // What was put off goes out now, as it would before the wait blocks.
    r.backend->Sleep(0);
    const long bytes = r.terminal->Take();
    if (bytes < 0) r.faults.push_back("the output did not come back");
    r.shots.push_back({std::vector<Byte>(ScreenCells, ScreenCells + VisibleBytes), CursorX(), CursorY(), bytes});
    const std::string label = r.next < r.steps.size() ? r.steps[r.next].label : "after the last step";
    for (const std::string& f : Compare(*r.terminal, ScreenCells, r.look)) r.faults.push_back(label + ": " + f);
    ++r.checked;
    if (r.next >= r.steps.size()) {
      std::string rows;
      for (int y = 1; y <= ScreenRows; ++y) {
        rows += '\n';
        for (int x = 1; x <= ScreenColumns; ++x)
          AppendUtf8(rows, GlyphOf(ScreenCells[CellOffset(x, y)], DisplayCodePage()));
      }
      throw ProgramHalt{99, "the program waits for a key after its last step, on:" + rows};
    }
    const Step& s = r.steps[r.next++];
    r.passThrough = s.count - 1;
    r.terminal->Type(s.keys);
    return r.backend->WaitKey();
  }
  void Bell() override { run->backend->Bell(); }
  void Sleep(int ms) override { run->backend->Sleep(ms); }
  void Tone(int hz) override { run->backend->Tone(hz); }
  void Finish() override { run->backend->Finish(); }
};

// Runs the program the way the programs' start does, checking the screens;
// returns the cells of the last screen it drew.
std::vector<Byte> RunChecked(Terminal& t, ProgramRun& r, const std::function<void()>& program) {
  r.terminal = &t;
  run = &r;
  CheckingBackend checking;
  std::vector<Byte> last(VisibleBytes);
  try {
    r.backend = StartTerminalBackend();
    if (tigetnum("colors") >= 16) {
      r.look.colours = 16;
    } else if (tigetnum("colors") >= 8) {
      r.look.colours = 8;
    }
    const TerminalCaps caps = TerminalCapsFromTerminfo();
    r.look.bold = caps.bold;
    r.look.blink = caps.blink;
    InitConsole();
    SetConsoleBackend(&checking);
    program();
    PresentScreen();
  } catch (const ProgramHalt& halt) {
    r.faults.push_back("the program ended with " + std::to_string(halt.code) + " " + halt.report);
  }
  std::memcpy(last.data(), ScreenCells, VisibleBytes);
  if (r.backend) r.backend->Finish();
  SetConsoleBackend(nullptr);
  if (t.Take() < 0) r.faults.push_back("the output at the end did not come back");
  t.GiveBack();
  run = nullptr;
  for (const std::string& f : r.faults) ADD_FAILURE() << f;
  return last;
}

const char* const terminalTypes[] = {"xterm-256color", "xterm", "screen-256color", "linux", "vt100", "xterm-direct"};

class OnVterm : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    // Built from the terminfo database on the test machine (ncurses-term
    // has the direct-colour ones).
    int error = 0;
    if (setupterm(GetParam(), -1, &error) != 0) GTEST_FAIL() << GetParam() << " is not in the terminfo database";
    del_curterm(cur_term);
    dir_ = std::filesystem::temp_directory_path() / ("drill-vterm-" + std::to_string(getpid()) + "-" + Name());
    std::filesystem::create_directories(dir_);
    std::filesystem::copy_file(std::filesystem::path(DRILL_BINARY_DIR) / "samples" / "HEBREW.FIL", dir_ / "HEBREW.FIL");
    was_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    if (!was_.empty()) std::filesystem::current_path(was_, ec);
    std::filesystem::remove_all(dir_, ec);
  }
  std::string Name() const {
    std::string n = GetParam();
    for (char& c : n)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
  }
  // The end: the last screen as drawn, or (where nothing is on it) the
  // terminal cleared in its own colours.
  void ExpectLeftBehind(const Terminal& t, const std::vector<Byte>& last, const ProgramRun& r) {
    bool blank = true;
    for (int i = 0; i < VisibleBytes; i += 2) blank = blank && last[static_cast<std::size_t>(i)] == ' ';
    if (!blank) {
      for (const std::string& f : Compare(t, last.data(), r.look)) ADD_FAILURE() << "left behind: " << f;
      return;
    }
    int faults = 0;
    for (int y = 0; y < ScreenRows; ++y)
      for (int x = 0; x < ScreenColumns; ++x) {
        const VTermScreenCell c = t.Cell(x, y);
        if ((c.chars[0] != 0 && c.chars[0] != ' ') || !IsDefault(c.fg) || !IsDefault(c.bg) || c.attrs.reverse)
          if (++faults <= 3)
            ADD_FAILURE() << "left behind: cell " << x + 1 << "," << y + 1 << " not cleared in the terminal's colours";
      }
  }

  std::filesystem::path dir_, was_;
};

TEST_P(OnVterm, WaitnoteLeavesItsNotice) {
  Terminal t(GetParam());
  ASSERT_TRUE(t.Ok());
  ProgramRun r;
  const std::vector<Byte> last = RunChecked(t, r, RunWaitnote);
  ExpectLeftBehind(t, last, r);
}

TEST_P(OnVterm, FontloadsNoticeAndItsAnswer) {
  Terminal t(GetParam());
  ASSERT_TRUE(t.Ok());
  ProgramRun r;
  // Right moves to "No", Enter takes it: the program ends with its notice.
  r.steps = {{"the notice", "\x1b[C"}, {"No chosen", "\r"}};
  const std::vector<Byte> last = RunChecked(t, r, RunFontload);
  EXPECT_EQ(r.checked, 2);
  ExpectLeftBehind(t, last, r);
}

TEST_P(OnVterm, DrillsetsScreens) {
  Terminal t(GetParam());
  ASSERT_TRUE(t.Ok());
  ProgramRun r;
  const std::string down = "\x1b[B", up = "\x1b[A";
  r.steps = {
      {"title", "x"},
      {"main menu", down},
      {"main menu, second item", "2\r", 2},
      {"help page list", "\r"},
      {"help page editor", "Typed words", 11},
      {"help page editor, typed", "\x7f\x7f\x7f\x1b[D\x1b[D\x1b[3~", 6},
      {"help page editor, rubbed out", "\x1b[21~"},
      {"help page list again", "\x1b"},
      {"main menu again", "6\r", 2},
      {"colour list", "\x1b[6~"},
      {"colour list, next page", "\x1b"},
      {"main menu before the end", "\x1b"},
  };
  const std::vector<Byte> last = RunChecked(t, r, RunDrillset);
  EXPECT_EQ(r.checked, static_cast<int>(r.steps.size()));
  ExpectLeftBehind(t, last, r);
}

// Twenty Downs at once on the main menu: one update, about the change from
// the screen before them to the one after, and that screen right.
TEST_P(OnVterm, KeysTypedAtOnceMakeOneUpdate) {
  Terminal t(GetParam());
  ASSERT_TRUE(t.Ok());
  ProgramRun r;
  std::string downs;
  for (int i = 0; i < 20; ++i) downs += "\x1b[B";
  r.steps = {{"title", "x"}, {"main menu", downs, 20}, {"after the Downs", "\x1b"}};
  RunChecked(t, r, RunDrillset);
  ASSERT_EQ(r.checked, 3);
  const Shot& before = r.shots[1];
  const Shot& after = r.shots[2];
  ASSERT_TRUE(setupterm(GetParam(), -1, nullptr) == 0);
  ScreenEncoder encoder(TerminalCapsFromTerminfo(), DisplayCodePage());
  del_curterm(cur_term);
  encoder.Update(before.cells.data(), before.cursorX, before.cursorY);
  const long net = static_cast<long>(encoder.Update(after.cells.data(), after.cursorX, after.cursorY).size());
  EXPECT_GT(net, 0);
  // The pen and the cursor the terminal holds may cost a few bytes more.
  EXPECT_LE(after.bytes, net + net / 10 + 16) << "net change " << net;
}

INSTANTIATE_TEST_SUITE_P(Types, OnVterm, testing::ValuesIn(terminalTypes),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string n = info.param;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
