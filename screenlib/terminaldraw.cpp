// Drawing of the terminal backend through ncursesw.
#define NCURSES_WIDECHAR 1
#include "screenlib/terminaldraw.h"

#include <curses.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "screenlib/glyphs.h"

#undef lines
#undef columns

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
ColourMode colourMode = ColourMode::Mono;

void WriteAll(const std::string& s) {
  const char* p = s.data();
  std::size_t n = s.size();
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

std::string Cap(const char* name, const char* fallback) {
  const char* s = tigetstr(name);
  return s == nullptr || s == reinterpret_cast<const char*>(-1) ? fallback : s;
}

short PairOf(int fg, int bg) {
  if (colourMode == ColourMode::Full) return static_cast<short>(1 + bg * 16 + fg);
  // Pair 0 is the terminal's own grey on black, so the 64 combinations fit
  // the 64 pairs of an 8-colour terminal.
  return static_cast<short>(bg * 8 + (7 - (fg & 7)));
}

int InitColours() {
  colourMode = ColourMode::Mono;
  if (!has_colors() || start_color() != OK) return 0;
  if (COLORS >= 16 && COLOR_PAIRS >= 129) {
    colourMode = ColourMode::Full;
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < 16; ++fg) {
        short f = fg < 8 ? pcToTerminal[fg] : static_cast<short>(8 + pcToTerminal[fg - 8]);
        init_pair(PairOf(fg, bg), f, pcToTerminal[bg]);
      }
    }
    return COLORS;
  }
  if (COLORS >= 8 && COLOR_PAIRS >= 64) {
    colourMode = ColourMode::Eight;
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < 8; ++fg) {
        short pair = PairOf(fg, bg);
        if (pair != 0) init_pair(pair, pcToTerminal[fg], pcToTerminal[bg]);
      }
    }
    return COLORS;
  }
  return 0;
}

void CellOf(Byte ch, Byte attr, int codePage, cchar_t& cell) {
  int fg = attr & 0x0F, bg = (attr >> 4) & 7;
  attr_t a = (attr & 0x80) ? A_BLINK : A_NORMAL;
  short pair = 0;
  switch (colourMode) {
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
  wchar_t text[2] = {static_cast<wchar_t>(GlyphOf(ch, codePage)), 0};
  setcchar(&cell, text, a, pair, nullptr);
}

}  // namespace

TerminalScreen::TerminalScreen(int codePage) : codePage_(codePage) {
  set_escdelay(0);  // keys are decoded by the backend, never by curses
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    const char* name = std::getenv("TERM");
    RunError(5, std::string("the terminal type \"") + (name ? name : "") + "\" is not known");
  }
  WriteAll(BidiExplicit);
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  // Draw each update whole, even while keys are waiting: the program reads
  // every key anyway, and a skipped update would lag behind the keys.
  typeahead(-1);
  keypad(stdscr, TRUE);  // the application keypad: its keys are told apart
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  curs_set(1);
  colours_ = InitColours();
  tooSmall_ = LINES < ScreenRows || COLS < ScreenColumns;
}

TerminalScreen::~TerminalScreen() {
  endwin();
  if (haveCells_) RepaintLastScreen();
  WriteAll(std::string(BidiImplicit) + "\x1b[?25h");
  delscreen(screen_);
}

std::string TerminalScreen::LeaveString() const {
  return Cap("sgr0", "\x1b[0m") + Cap("rmkx", "") + Cap("rmcup", "") + Cap("cnorm", "\x1b[?25h") + BidiImplicit + "\r\n";
}

std::string TerminalScreen::EnterString() const { return Cap("smcup", "") + Cap("smkx", "") + BidiExplicit; }

void TerminalScreen::Present(const Byte* cells, int cursorX, int cursorY) {
  std::memcpy(last_, cells, VisibleBytes);
  haveCells_ = true;
  cursorX_ = cursorX < 1 ? 1 : cursorX > ScreenColumns ? ScreenColumns : cursorX;
  cursorY_ = cursorY < 1 ? 1 : cursorY > ScreenRows ? ScreenRows : cursorY;
  Draw();
}

void TerminalScreen::Bell() { beep(); }

void TerminalScreen::ShowTooSmall() {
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
  messageShown_ = true;
  shownValid_ = false;
}

void TerminalScreen::Draw() {
  tooSmall_ = LINES < ScreenRows || COLS < ScreenColumns;
  if (tooSmall_) {
    ShowTooSmall();
    return;
  }
  if (messageShown_) {
    erase();
    messageShown_ = false;
    shownValid_ = false;
  }
  if (haveCells_) {
    for (int i = 0; i < VisibleBytes; i += 2) {
      if (shownValid_ && shown_[i] == last_[i] && shown_[i + 1] == last_[i + 1]) continue;
      cchar_t cell;
      CellOf(last_[i], last_[i + 1], codePage_, cell);
      mvadd_wchnstr(i / 2 / ScreenColumns, i / 2 % ScreenColumns, &cell, 1);
    }
    std::memcpy(shown_, last_, VisibleBytes);
    shownValid_ = true;
  }
  move(cursorY_ - 1, cursorX_ - 1);
  refresh();
}

void TerminalScreen::Resized() {
  struct winsize ws {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) resizeterm(ws.ws_row, ws.ws_col);
  Redraw();
}

void TerminalScreen::Redraw() {
  erase();
  clearok(curscr, TRUE);
  shownValid_ = false;
  messageShown_ = false;
  Draw();
}

// The last screen on the terminal's normal screen, in plain escape sequences,
// after ncurses has let go of the terminal.
void TerminalScreen::RepaintLastScreen() {
  std::string out = "\x1b[0m\x1b[H\x1b[2J";
  int rows = LINES < ScreenRows ? LINES : ScreenRows;
  int cols = COLS < ScreenColumns ? COLS : ScreenColumns;
  for (int y = 0; y < rows; ++y) {
    out += "\x1b[" + std::to_string(y + 1) + ";1H";
    int lastAttr = -1;
    for (int x = 0; x < cols; ++x) {
      int o = (y * ScreenColumns + x) * 2;
      if (last_[o + 1] != lastAttr) {
        lastAttr = last_[o + 1];
        out += SgrOfAttr(static_cast<Byte>(lastAttr), colours_);
      }
      AppendUtf8(out, GlyphOf(last_[o], codePage_));
    }
  }
  int cx = cursorX_ <= cols ? cursorX_ : cols;
  int cy = cursorY_ <= rows ? cursorY_ : rows;
  out += "\x1b[0m\x1b[" + std::to_string(cy) + ";" + std::to_string(cx) + "H";
  WriteAll(out);
}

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
