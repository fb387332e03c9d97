// The terminal backend: the console's cells through ncursesw, the terminal's
// keys as PC key reports, and a terminal left as it was found (with the
// program's last screen on it) however the program ends.
#define NCURSES_WIDECHAR 1
#include "screenlib/terminal.h"

#include <curses.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <langinfo.h>
#include <string>

namespace {

constexpr int VisibleBytes = ScreenColumns * ScreenRows * 2;
constexpr char TooSmallText[] = "Please enlarge the terminal to at least 80 columns and 25 rows.";
// Bidirectional text: the programs lay out right-to-left text themselves, so
// the terminal must show the cells in the order they are written (explicit
// mode), and gets its implicit mode back at the end.
constexpr char BidiExplicit[] = "\x1b[8l";
constexpr char BidiImplicit[] = "\x1b[8h";

// PC colour order (blue first) to the terminal's (red first).
constexpr short pcToTerminal[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

enum class ColourMode {
  Full,   // 16 foregrounds on 8 backgrounds, one pair each (pairs 1..128)
  Eight,  // 8 colours, bright as bold; 64 pairs with grey on black as pair 0
  Mono,   // no colours: background as reverse, bright as bold
};

struct TerminalState {
  bool active = false;
  SCREEN* screen = nullptr;
  int codePage = 862;
  ColourMode colourMode = ColourMode::Mono;
  int colours = 0;
  bool tooSmall = false;
  bool messageShown = false;
  bool shownValid = false;     // shown[] is what the terminal holds
  Byte shown[VisibleBytes] = {};
  bool haveCells = false;      // last[] holds a screen of the program
  Byte last[VisibleBytes] = {};
  int cursorX = 1, cursorY = 1;
  std::deque<RawKey> held;     // decoded keys not yet delivered
  int failedReads = 0;
};

TerminalState term;

// --- Restoring the terminal from a signal handler ---------------------------
// Built while starting, so the handler only writes bytes and sets termios.
char resetBytes[256];
std::size_t resetLength = 0;
struct termios shellModes;
bool haveShellModes = false;

constexpr int fatalSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
struct sigaction previousActions[sizeof fatalSignals / sizeof fatalSignals[0]];

void WriteAll(const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = write(STDOUT_FILENO, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

void WriteAll(const std::string& s) { WriteAll(s.data(), s.size()); }

void AddResetBytes(const char* s) {
  std::size_t n = std::strlen(s);
  if (resetLength + n >= sizeof resetBytes) return;
  std::memcpy(resetBytes + resetLength, s, n);
  resetLength += n;
}

void AddResetCap(const char* cap, const char* fallback) {
  const char* s = tigetstr(cap);
  AddResetBytes(s == nullptr || s == reinterpret_cast<const char*>(-1) ? fallback : s);
}

void BuildResetBytes() {
  resetLength = 0;
  AddResetCap("sgr0", "\x1b[0m");
  AddResetCap("rmkx", "");
  AddResetCap("rmcup", "");
  AddResetCap("cnorm", "\x1b[?25h");
  AddResetBytes(BidiImplicit);
  AddResetBytes("\r\n");
}

void OnFatalSignal(int sig) {
  int savedErrno = errno;
  WriteAll(resetBytes, resetLength);
  if (haveShellModes) tcsetattr(STDIN_FILENO, TCSANOW, &shellModes);
  errno = savedErrno;
  // SA_RESETHAND put the default action back: the signal ends the process as
  // it would have without us once the handler returns.
  raise(sig);
}

void InstallSignalHandlers() {
  struct sigaction sa {};
  sa.sa_handler = OnFatalSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND;
  for (std::size_t i = 0; i < std::size(fatalSignals); ++i) sigaction(fatalSignals[i], &sa, &previousActions[i]);
}

void RemoveSignalHandlers() {
  for (std::size_t i = 0; i < std::size(fatalSignals); ++i) sigaction(fatalSignals[i], &previousActions[i], nullptr);
}

// --- Colours ----------------------------------------------------------------

short PairOf(int fg, int bg) {
  if (term.colourMode == ColourMode::Full) return static_cast<short>(1 + bg * 16 + fg);
  // Pair 0 is the terminal's own grey on black, so the 64 combinations fit
  // the 64 pairs of an 8-colour terminal.
  return static_cast<short>(bg * 8 + (7 - (fg & 7)));
}

void InitColours() {
  term.colourMode = ColourMode::Mono;
  term.colours = 0;
  if (!has_colors() || start_color() != OK) return;
  term.colours = COLORS;
  if (COLORS >= 16 && COLOR_PAIRS >= 129) {
    term.colourMode = ColourMode::Full;
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < 16; ++fg) {
        short f = fg < 8 ? pcToTerminal[fg] : static_cast<short>(8 + pcToTerminal[fg - 8]);
        init_pair(PairOf(fg, bg), f, pcToTerminal[bg]);
      }
    }
  } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    term.colourMode = ColourMode::Eight;
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < 8; ++fg) {
        short pair = PairOf(fg, bg);
        if (pair != 0) init_pair(pair, pcToTerminal[fg], pcToTerminal[bg]);
      }
    }
  } else {
    term.colours = 0;
  }
}

void CellOf(Byte ch, Byte attr, cchar_t& cell) {
  int fg = attr & 0x0F, bg = (attr >> 4) & 7;
  attr_t a = (attr & 0x80) ? A_BLINK : A_NORMAL;
  short pair = 0;
  switch (term.colourMode) {
    case ColourMode::Full:
      pair = PairOf(fg, bg);
      break;
    case ColourMode::Eight:
      pair = PairOf(fg, bg);
      if (fg >= 8) a |= A_BOLD;
      break;
    case ColourMode::Mono:
      if (bg != 0) a |= A_REVERSE;
      if (fg >= 8) a |= A_BOLD;
      break;
  }
  wchar_t text[2] = {static_cast<wchar_t>(GlyphOf(ch, term.codePage)), 0};
  setcchar(&cell, text, a, pair, nullptr);
}

// --- Drawing ----------------------------------------------------------------

void ShowTooSmall() {
  erase();
  // Word-wrapped to the width there is.
  int width = COLS > 0 ? COLS : 1, y = 0, x = 0;
  std::string_view text = TooSmallText;
  while (!text.empty() && y < LINES) {
    std::size_t end = text.find(' ');
    std::string_view word = text.substr(0, end);
    if (x > 0 && x + 1 + static_cast<int>(word.size()) > width) {
      ++y;
      x = 0;
    } else if (x > 0) {
      mvaddch(y, x++, ' ');
    }
    if (y >= LINES) break;
    mvaddnstr(y, x, word.data(), static_cast<int>(word.size()));
    x += static_cast<int>(word.size());
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  refresh();
  term.messageShown = true;
  term.shownValid = false;
}

void Draw() {
  term.tooSmall = LINES < ScreenRows || COLS < ScreenColumns;
  if (term.tooSmall) {
    ShowTooSmall();
    return;
  }
  if (term.messageShown) {
    erase();
    term.messageShown = false;
    term.shownValid = false;
  }
  if (term.haveCells) {
    for (int i = 0; i < VisibleBytes; i += 2) {
      if (term.shownValid && term.shown[i] == term.last[i] && term.shown[i + 1] == term.last[i + 1]) continue;
      cchar_t cell;
      CellOf(term.last[i], term.last[i + 1], cell);
      mvadd_wchnstr(i / 2 / ScreenColumns, i / 2 % ScreenColumns, &cell, 1);
    }
    std::memcpy(term.shown, term.last, VisibleBytes);
    term.shownValid = true;
  }
  move(term.cursorY - 1, term.cursorX - 1);
  refresh();
}

void OnResize() {
  // ncurses has resized its screens already; everything is drawn anew.
  erase();
  term.shownValid = false;
  term.messageShown = false;
  Draw();
}

// The last screen on the terminal's normal screen, in plain escape sequences,
// after ncurses has let go of the terminal.
void RepaintLastScreen() {
  std::string out = "\x1b[0m\x1b[H\x1b[2J";
  int rows = LINES < ScreenRows ? LINES : ScreenRows;
  int cols = COLS < ScreenColumns ? COLS : ScreenColumns;
  for (int y = 0; y < rows; ++y) {
    out += "\x1b[" + std::to_string(y + 1) + ";1H";
    int lastAttr = -1;
    for (int x = 0; x < cols; ++x) {
      int o = (y * ScreenColumns + x) * 2;
      if (term.last[o + 1] != lastAttr) {
        lastAttr = term.last[o + 1];
        out += SgrOfAttr(static_cast<Byte>(lastAttr), term.colours);
      }
      AppendUtf8(out, GlyphOf(term.last[o], term.codePage));
    }
  }
  int cx = term.cursorX <= cols ? term.cursorX : cols;
  int cy = term.cursorY <= rows ? term.cursorY : rows;
  out += "\x1b[0m\x1b[" + std::to_string(cy) + ";" + std::to_string(cx) + "H";
  WriteAll(out);
}

// --- Keys -------------------------------------------------------------------

void Hold(RawKey k) { term.held.push_back(k); }
void HoldScan(Byte scan) { Hold(RawKey{0, scan}); }

std::string_view KeyNameOf(wint_t code) {
  const char* name = keyname(static_cast<int>(code));
  return name ? name : "";
}

// Reads the next input without waiting; ERR when there is none.
int ReadNow(wint_t& wc) {
  timeout(0);
  return get_wch(&wc);
}

// An escape sequence the terminal description does not know is dropped whole
// rather than typed as text. A control sequence ends at its final byte; SS3
// ones are one byte long.
void DropSequence(bool csi, wint_t wc) {
  if (!csi) return;
  while (wc >= 0x20 && wc <= 0x3F) {
    if (ReadNow(wc) != OK) return;
  }
}

void DecodeAfterEsc() {
  wint_t wc;
  int r = ReadNow(wc);
  if (r == ERR) {
    Hold(RawKey{27, 0});
    return;
  }
  if (r == KEY_CODE_YES) {
    if (wc == KEY_RESIZE) {
      Hold(RawKey{27, 0});
      OnResize();
      return;
    }
    RawKey k;
    bool known = DecodeKeyCode(static_cast<int>(wc), KeyNameOf(wc), k);
    Byte alt = known && k.ch == 0 ? AltScanOfScan(k.scan) : 0;
    if (alt != 0) {
      HoldScan(alt);
      return;
    }
    Hold(RawKey{27, 0});
    if (known) Hold(k);
    return;
  }
  if (wc == '[' || wc == 'O') {
    wint_t next;
    if (ReadNow(next) == OK) {
      DropSequence(wc == '[', next);
      return;
    }
  }
  if (Byte alt = AltScanOfChar(wc)) {
    HoldScan(alt);
    return;
  }
  // Esc and a character with no Alt chord of its own: both keys, in order.
  Hold(RawKey{27, 0});
  RawKey k;
  if (DecodeTypedChar(wc, term.codePage, k)) Hold(k);
}

// Reads one input (waiting for it when wait is set) into the held keys.
void ReadInput(bool wait) {
  wint_t wc;
  timeout(wait ? -1 : 0);
  int r = get_wch(&wc);
  if (r == ERR) {
    // A blocking read only fails when the terminal is gone.
    if (wait && errno != EINTR && ++term.failedReads >= 3) RunError(5, "the terminal no longer answers");
    return;
  }
  term.failedReads = 0;
  if (r == KEY_CODE_YES) {
    if (wc == KEY_RESIZE) {
      OnResize();
      return;
    }
    RawKey k;
    if (DecodeKeyCode(static_cast<int>(wc), KeyNameOf(wc), k)) Hold(k);
    return;
  }
  if (wc == 27) {
    DecodeAfterEsc();
    return;
  }
  RawKey k;
  if (DecodeTypedChar(wc, term.codePage, k)) Hold(k);
}

void SetUpLocale() {
  // Only the character type: number formatting stays in the C locale.
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

void EndCurses() {
  if (!term.active) return;
  term.active = false;
  endwin();
  RemoveSignalHandlers();
  if (term.haveCells) RepaintLastScreen();
  WriteAll(std::string(BidiImplicit) + "\x1b[?25h");
  delscreen(term.screen);
  term.screen = nullptr;
}

void EndCursesAtExit() { EndCurses(); }

class TerminalBackend : public ConsoleBackend {
 public:
  void Present(const Byte* cells, int cursorX, int cursorY) override {
    if (!term.active) return;
    std::memcpy(term.last, cells, VisibleBytes);
    term.haveCells = true;
    term.cursorX = cursorX < 1 ? 1 : cursorX > ScreenColumns ? ScreenColumns : cursorX;
    term.cursorY = cursorY < 1 ? 1 : cursorY > ScreenRows ? ScreenRows : cursorY;
    Draw();
  }

  // Keys typed while the terminal is too small are held back, in order, until
  // it is large enough again: the user cannot see what they would act on.
  bool KeyAvailable() override {
    if (!term.active) return false;
    if (term.held.empty()) ReadInput(false);
    return !term.tooSmall && !term.held.empty();
  }

  RawKey WaitKey() override {
    if (!term.active) RunError(5, "no terminal to read keys from");
    while (term.tooSmall || term.held.empty()) ReadInput(true);
    RawKey k = term.held.front();
    term.held.pop_front();
    return k;
  }

  void Bell() override {
    if (term.active) beep();
  }

  void Sleep(int ms) override {
    if (ms > 0) napms(ms);
  }

  void Tone(int) override {}  // a terminal has no speaker to drive

  void Finish() override { EndCurses(); }
};

TerminalBackend terminalBackend;
bool atExitRegistered = false;

}  // namespace

std::string SgrOfAttr(Byte attr, int colours) {
  int fg = attr & 0x0F, bg = (attr >> 4) & 7;
  std::string s = "\x1b[0";
  if (attr & 0x80) s += ";5";
  if (colours >= 8) {
    int base = pcToTerminal[fg & 7];
    if (fg >= 8 && colours >= 16) {
      s += ";" + std::to_string(90 + base);
    } else {
      if (fg >= 8) s += ";1";
      s += ";" + std::to_string(30 + base);
    }
    s += ";" + std::to_string(40 + pcToTerminal[bg]);
  } else {
    if (fg >= 8) s += ";1";
    if (bg != 0) s += ";7";
  }
  return s + "m";
}

ConsoleBackend* StartTerminalBackend() {
  if (term.active) return &terminalBackend;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    RunError(5, "this program needs a terminal (standard input and output must be a terminal)");
  SetUpLocale();
  haveShellModes = tcgetattr(STDIN_FILENO, &shellModes) == 0;
  term = TerminalState{};
  term.codePage = DisplayCodePage();
  set_escdelay(25);
  term.screen = newterm(nullptr, stdout, stdin);
  if (term.screen == nullptr) {
    const char* name = std::getenv("TERM");
    RunError(5, std::string("the terminal type \"") + (name ? name : "") + "\" is not known");
  }
  term.active = true;
  BuildResetBytes();
  InstallSignalHandlers();
  if (!atExitRegistered) {
    std::atexit(EndCursesAtExit);
    atExitRegistered = true;
  }
  WriteAll(BidiExplicit, sizeof BidiExplicit - 1);
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  // Draw each update whole, even while keys are waiting: the program reads
  // every key anyway, and a skipped update would lag behind the keys.
  typeahead(-1);
  keypad(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  curs_set(1);
  InitColours();
  term.tooSmall = LINES < ScreenRows || COLS < ScreenColumns;
  SetConsoleBackend(&terminalBackend);
  return &terminalBackend;
}
