// Drawing of the terminal backend, on the terminal's description (terminfo).
#include "terminal/terminaldraw.h"

#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "terminal/terminalkeys.h"
#include "terminal/terminalrestore.h"

// term.h names every capability as a macro.
#undef lines
#undef columns
#undef bell

namespace {

constexpr int VisibleBytes = ScreenColumns * ScreenRows * 2;
constexpr char TooSmallText[] = "Please enlarge the terminal to at least 80 columns and 25 rows.";
// Bidirectional text: the programs lay out right-to-left text themselves, so
// the terminal must show the cells in the order they are written (explicit
// mode), and gets its implicit mode back at the end.
constexpr char BidiExplicit[] = "\x1b[8l";
constexpr char BidiImplicit[] = "\x1b[8h";

void WriteAll(const std::string& s) { WriteToTerminal(s.data(), s.size()); }

const char* Str(const char* name) {
  const char* s = tigetstr(name);
  return s == reinterpret_cast<const char*>(-1) ? nullptr : s;
}

std::string Cap(const char* name, const char* fallback = "") {
  const char* s = Str(name);
  return s ? WithoutPadding(s) : fallback;
}

std::string Param(const char* name, int a, int b = 0) {
  const char* s = Str(name);
  return s ? WithoutPadding(tiparm(s, a, b)) : std::string();
}

[[noreturn]] void TerminalTypeError(const char* what) {
  const char* name = std::getenv("TERM");
  RunError(5, std::string("the terminal type \"") + (name ? name : "") + "\" " + what);
}

// The capabilities the screen uses, and whether they are the ECMA-48 forms
// the encoder can put together itself.
TerminalCaps LoadCaps() {
  TerminalCaps c;
  int colours = tigetnum("colors");
  c.colours = colours >= 16 ? 16 : colours >= 8 ? 8 : 0;
  c.boldString = Cap("bold");
  c.blinkString = Cap("blink");
  c.reverseString = Cap("rev");
  c.bold = !c.boldString.empty();
  c.blink = !c.blinkString.empty();
  c.reverse = !c.reverseString.empty();
  c.sgr0 = Cap("sgr0", "\x1b[m");
  for (int i = 0; i < c.colours && i < 16; ++i) c.setaf[static_cast<std::size_t>(i)] = Param("setaf", i);
  for (int i = 0; i < 8 && c.colours >= 8; ++i) c.setab[static_cast<std::size_t>(i)] = Param("setab", i);
  if (c.colours >= 8 && (c.setaf[1].empty() || c.setab[1].empty())) c.colours = 0;
  bool ansi = (!c.bold || c.boldString == "\x1b[1m") && (!c.blink || c.blinkString == "\x1b[5m") &&
              (!c.reverse || c.reverseString == "\x1b[7m");
  if (c.colours >= 8) ansi = ansi && c.setaf[1] == "\x1b[31m" && c.setab[1] == "\x1b[41m";
  if (c.colours >= 16) ansi = ansi && c.setaf[9] == "\x1b[91m";
  c.ansiSgr = ansi;
  // Terminals with colour understand the ECMA-48 "off" codes; a VT100 does not.
  c.sgrOff = c.colours >= 8;
  c.ansiCursor = Param("cup", 4, 9) == "\x1b[5;10H" && Cap("cuf1") == "\x1b[C";
  c.columnMove = Param("hpa", 9) == "\x1b[10G";
  if (!c.ansiCursor) {
    c.cup.resize(VisibleBytes / 2);
    for (int y = 0; y < ScreenRows; ++y)
      for (int x = 0; x < ScreenColumns; ++x)
        c.cup[static_cast<std::size_t>(y * ScreenColumns + x)] = Param("cup", y, x);
  }
  c.clear = Cap("clear", "\x1b[H\x1b[2J");
  c.marginHolds = tigetflag("xenl") > 0 || tigetflag("am") <= 0;
  return c;
}

// Keys one at a time as they come, nothing echoed, no flow control. The
// suspend key (Ctrl+Z) still suspends, as in every program of the shell;
// Ctrl+C and Ctrl+\ reach the program as keys, so they never end a run and
// lose its edits.
void SetProgramModes(const struct termios& shell) {
  struct termios t = shell;
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  t.c_lflag |= ISIG;
  t.c_cc[VINTR] = _POSIX_VDISABLE;
  t.c_cc[VQUIT] = _POSIX_VDISABLE;
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &t);
}

}  // namespace

std::vector<std::string> TooSmallLines(int columns) {
  std::vector<std::string> lines(1);
  int width = columns > 0 ? columns : 1;
  std::string_view text = TooSmallText;
  while (!text.empty()) {
    std::size_t end = text.find(' ');
    std::string_view word = text.substr(0, end).substr(0, static_cast<std::size_t>(width));
    std::string& line = lines.back();
    if (!line.empty() && line.size() + 1 + word.size() > static_cast<std::size_t>(width)) {
      lines.emplace_back(word);
    } else {
      if (!line.empty()) line += ' ';
      line += word;
    }
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return lines;
}

TerminalScreen::TerminalScreen(int codePage) {
  int error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &error) != 0) TerminalTypeError("is not known");
  if (Param("cup", 0, 0).empty()) {
    // A terminal that cannot place the cursor cannot show a screen.
    del_curterm(cur_term);
    TerminalTypeError("cannot place the cursor");
  }
  caps_ = LoadCaps();
  // The cursor keys in the form the description names, but the keypad
  // numeric: in application mode PuTTY and the Linux console send its
  // NumLock / * - as F1..F4 do elsewhere, and its keys are nothing but
  // characters and cursor keys to these programs.
  keypadOn_ = Cap("smkx");
  keypadOff_ = Cap("rmkx");
  if (std::size_t at = keypadOn_.find("\x1b="); at != std::string::npos) keypadOn_.replace(at, 2, "\x1b>");
  cursorNormal_ = Cap("cnorm", "\x1b[?25h");
  sgr0_ = caps_.sgr0;
  bell_ = Cap("bel", "\a");
  haveShellModes_ = tcgetattr(STDIN_FILENO, &shellModes_) == 0;
  if (haveShellModes_) SetProgramModes(shellModes_);
  ReadSize();
  encoder_ = std::make_unique<ScreenEncoder>(caps_, codePage);
  // The application keypad: its keys are told apart from the digits.
  WriteAll(EnterString());
}

TerminalScreen::~TerminalScreen() {
  // A request to enlarge the terminal means nothing once the program has
  // ended (waitnote ends at once): what fits of the last screen stays instead.
  if (tooSmall_ && haveCells_) WriteAll(encoder_->Clipped(last_, rows_, columns_, cursorX_, cursorY_));
  WriteAll(ModesOff());
  if (haveShellModes_) tcsetattr(STDIN_FILENO, TCSANOW, &shellModes_);
  del_curterm(cur_term);
}

// The cursor goes below the screen first: what the shell writes then (the
// report of a stop, its prompt) stands under the last screen, not over it.
std::string TerminalScreen::LeaveString() const { return ModesOff() + Param("cup", ScreenRows - 1, 0) + "\r\n"; }

std::string TerminalScreen::ModesOff() const {
  return keypadOff_ + KeyModesOff + sgr0_ + BidiImplicit + cursorNormal_;
}

std::string TerminalScreen::EnterString() const { return keypadOn_ + KeyModesOn + sgr0_ + BidiExplicit; }

void TerminalScreen::ReadSize() {
  struct winsize ws {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows_ = ws.ws_row;
    columns_ = ws.ws_col;
  } else {
    int r = tigetnum("lines"), c = tigetnum("cols");
    rows_ = r > 0 ? r : ScreenRows;
    columns_ = c > 0 ? c : ScreenColumns;
  }
  tooSmall_ = rows_ < ScreenRows || columns_ < ScreenColumns;
}

void TerminalScreen::Present(const Byte* cells, int cursorX, int cursorY) {
  std::memcpy(last_, cells, VisibleBytes);
  haveCells_ = true;
  cursorX_ = cursorX;
  cursorY_ = cursorY;
  Draw();
}

void TerminalScreen::Bell() { WriteAll(bell_); }

void TerminalScreen::Draw() {
  if (tooSmall_) {
    if (!messageShown_) WriteAll(encoder_->PlainText(TooSmallLines(columns_)));
    messageShown_ = true;
    return;
  }
  messageShown_ = false;
  if (haveCells_) WriteAll(encoder_->Update(last_, cursorX_, cursorY_));
}

void TerminalScreen::Resized() {
  ReadSize();
  encoder_->Invalidate();
  messageShown_ = false;
  Draw();
}
