// Drawing of the terminal backend, on the terminal's description (terminfo).
#include "terminal/terminaldraw.h"

#include <sys/ioctl.h>
#include <term.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "terminal/terminalclipboard.h"
#include "terminal/terminalkeys.h"
#include "terminal/terminalmouse.h"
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

// The parameters of an ECMA-48 SGR (ESC [ P m), or nothing.
std::string SgrParameters(const std::string& s) {
  if (s.size() < 4 || s.compare(0, 2, "\x1b[") != 0 || s.back() != 'm') return {};
  std::string p = s.substr(2, s.size() - 3);
  return p.find_first_not_of("0123456789;:") == std::string::npos ? p : std::string();
}

// Whether SGR parameters name the colour of that number in the palette
// (30-37, 90-97, 40-47, 38;5;n, 48;5;n).
bool NamesIndex(const std::string& p, int n, bool foreground) {
  const int base = foreground ? 30 : 40;
  const std::string extended = std::to_string(base + 8);
  return p == std::to_string(n < 8 ? base + n : base + 60 + n - 8) || p == extended + ";5;" + std::to_string(n) ||
         p == extended + ":5:" + std::to_string(n);
}

}  // namespace

TerminalCaps TerminalCapsFromTerminfo() {
  TerminalCaps c;
  int colours = tigetnum("colors");
  c.colours = colours >= 16 ? 16 : colours >= 8 ? 8 : 0;
  // A direct-colour description takes colour numbers past its palette (from 8
  // on, often) as RGB values: those must not be sent as the bright colours.
  const bool direct = colours > 256 || tigetflag("RGB") > 0;
  c.boldString = Cap("bold");
  c.blinkString = Cap("blink");
  c.reverseString = Cap("rev");
  c.bold = !c.boldString.empty();
  c.blink = !c.blinkString.empty();
  c.reverse = !c.reverseString.empty();
  c.sgr0 = Cap("sgr0", "\x1b[m");
  bool standardBasics = c.colours >= 8;
  for (int i = 0; i < 8 && c.colours >= 8; ++i) {
    standardBasics = standardBasics && Param("setaf", i) == "\x1b[" + std::to_string(30 + i) + "m" &&
                     Param("setab", i) == "\x1b[" + std::to_string(40 + i) + "m";
  }
  bool ansi = true;
  for (int i = 0; i < c.colours && i < 16; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    std::string s = Param("setaf", i), p = SgrParameters(s);
    if (direct && !NamesIndex(p, i, true)) {
      if (standardBasics && i >= 8) {
        // The aixterm bright codes, beside the ECMA-48 colours they brighten.
        p = std::to_string(90 + i - 8);
        s = "\x1b[" + p + "m";
      } else {
        // The colour itself: swapping red and blue turns the terminal number back into the PC one.
        const int pc = pcToTerminalColour[k & 7] + (i >= 8 ? 8 : 0);
        s = Param("setaf", static_cast<int>(pcColourRgb[static_cast<std::size_t>(pc)]));
        p = SgrParameters(s);
      }
    }
    c.setaf[k] = s;
    c.fgSgr[k] = p;
    ansi = ansi && !p.empty();
  }
  for (int i = 0; i < 8 && c.colours >= 8; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    std::string s = Param("setab", i), p = SgrParameters(s);
    if (direct && !NamesIndex(p, i, false)) {
      s = Param("setab", static_cast<int>(pcColourRgb[static_cast<std::size_t>(pcToTerminalColour[k])]));
      p = SgrParameters(s);
    }
    c.setab[k] = s;
    c.bgSgr[k] = p;
    ansi = ansi && !p.empty();
  }
  if (c.colours >= 8 && (c.setaf[1].empty() || c.setab[1].empty())) c.colours = 0;
  ansi = ansi && (!c.bold || c.boldString == "\x1b[1m") && (!c.blink || c.blinkString == "\x1b[5m") &&
         (!c.reverse || c.reverseString == "\x1b[7m");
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
  c.backspace = Cap("cub1") == "\b";
  c.lineFeed = Cap("cud1") == "\n";
  c.eraseChars = Param("ech", 5) == "\x1b[5X";
  c.eraseLine = Cap("el") == "\x1b[K";
  c.eraseDown = Cap("ed") == "\x1b[J";
  c.backgroundErase = tigetflag("bce") > 0;
  c.insertChars = Param("ich", 2) == "\x1b[2@";
  c.deleteChars = Param("dch", 2) == "\x1b[2P";
  c.repeat = Param("rep", 'x', 5) == "x\x1b[4b";
  c.clear = Cap("clear", "\x1b[H\x1b[2J");
  c.marginHolds = tigetflag("xenl") > 0 || tigetflag("am") <= 0;
  return c;
}

namespace {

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
  // Output as sent: the encoder's line feeds move straight down, and no
  // carriage return is added before each one.
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &t);
}

}  // namespace

long TerminalNowMs() {
  struct timespec ts {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

namespace {

long BaudOf(speed_t s) {
  switch (s) {
    case B50:
      return 50;
    case B75:
      return 75;
    case B110:
      return 110;
    case B134:
      return 134;
    case B150:
      return 150;
    case B200:
      return 200;
    case B300:
      return 300;
    case B600:
      return 600;
    case B1200:
      return 1200;
    case B1800:
      return 1800;
    case B2400:
      return 2400;
    case B4800:
      return 4800;
    case B9600:
      return 9600;
    case B19200:
      return 19200;
    case B38400:
      return 38400;
    case B57600:
      return 57600;
    case B115200:
      return 115200;
    case B230400:
      return 230400;
    default:
      return 0;
  }
}

// Every cell shows a blank: nothing of the screen is worth keeping.
bool AllBlank(const Byte* cells) {
  for (int i = 0; i < VisibleBytes; i += 2)
    if (cells[i] != ' ') return false;
  return true;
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
  caps_ = TerminalCapsFromTerminfo();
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
  const char* term = std::getenv("TERM");
  clipboard_ = TerminalTakesClipboard(term ? term : "");
  haveShellModes_ = tcgetattr(STDIN_FILENO, &shellModes_) == 0;
  if (haveShellModes_) SetProgramModes(shellModes_);
  struct termios out {};
  if (tcgetattr(STDOUT_FILENO, &out) == 0) {
    long baud = BaudOf(cfgetospeed(&out));
    bytesPerSecond_ = baud / 10;
    slowLine_ = baud > 0 && baud < 38400;
  }
  ReadSize();
  encoder_ = std::make_unique<ScreenEncoder>(caps_, codePage);
  encoder_->SetTerminalColumns(columns_);
  // The application keypad: its keys are told apart from the digits.
  WriteAll(EnterString());
}

TerminalScreen::~TerminalScreen() {
  // A request to enlarge the terminal means nothing once the program has
  // ended (waitnote ends at once): what fits of the last screen stays instead.
  if (tooSmall_ && haveCells_) {
    WriteAll(encoder_->Clipped(last_, rows_, columns_, cursorX_, cursorY_));
  } else if (haveCells_ && AllBlank(last_)) {
    // Nothing left to see: the terminal goes back cleared in its own
    // colours, not painted in the program's.
    WriteAll(encoder_->ClearToDefault());
  } else {
    Flush();
  }
  WriteAll(ModesOff());
  if (haveShellModes_) tcsetattr(STDIN_FILENO, TCSANOW, &shellModes_);
  del_curterm(cur_term);
}

// The cursor goes below the screen first: what the shell writes then (the
// report of a stop, its prompt) stands under the last screen, not over it.
std::string TerminalScreen::LeaveString() const { return ModesOff() + Param("cup", ScreenRows - 1, 0) + "\r\n"; }

std::string TerminalScreen::ModesOff() const {
  return MouseModesOff() + keypadOff_ + KeyModesOff + sgr0_ + BidiImplicit + cursorNormal_;
}

std::string TerminalScreen::EnterString() const {
  return keypadOn_ + KeyModesOn + sgr0_ + BidiExplicit + MouseModesOn();
}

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

void TerminalScreen::Stage(const Byte* cells, int cursorX, int cursorY) {
  std::memcpy(last_, cells, VisibleBytes);
  haveCells_ = true;
  cursorX_ = cursorX;
  cursorY_ = cursorY;
  pending_ = true;
}

void TerminalScreen::Flush() {
  if (pending_) Draw();
}

long TerminalScreen::BacklogMs() const {
  if (bytesPerSecond_ <= 0) return 0;
  int queued = 0;
  long ms = 0;
  if (ioctl(STDOUT_FILENO, TIOCOUTQ, &queued) == 0 && queued > 0) ms = queued * 1000L / bytesPerSecond_;
  if (slowLine_) {
    long left = lineFreeAtMs_ - TerminalNowMs();
    if (left > ms) ms = left;
  }
  return ms;
}

void TerminalScreen::Write(const std::string& s) {
  WriteAll(s);
  if (slowLine_ && !s.empty()) {
    long now = TerminalNowMs();
    if (lineFreeAtMs_ < now) lineFreeAtMs_ = now;
    lineFreeAtMs_ += static_cast<long>(s.size()) * 1000L / bytesPerSecond_;
  }
}

void TerminalScreen::Bell() { WriteAll(bell_); }

void TerminalScreen::OfferClipboard(std::string_view utf8) {
  if (clipboard_) WriteAll(ClipboardSequence(utf8));
}

void TerminalScreen::Draw() {
  pending_ = false;
  if (tooSmall_) {
    if (!messageShown_) Write(encoder_->PlainText(TooSmallLines(columns_)));
    messageShown_ = true;
    return;
  }
  messageShown_ = false;
  if (haveCells_) Write(encoder_->Update(last_, cursorX_, cursorY_));
}

void TerminalScreen::Resized() {
  ReadSize();
  encoder_->SetTerminalColumns(columns_);
  encoder_->Invalidate();
  messageShown_ = false;
  Draw();
}
