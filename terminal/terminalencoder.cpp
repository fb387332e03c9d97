#include "terminal/terminalencoder.h"

#include <cstring>

#include "store/glyphs.h"

namespace {

constexpr int VisibleBytes = ScreenColumns * ScreenRows * 2;

// PC colour order (blue first) to the terminal's (red first).
constexpr int pcToTerminal[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendNumber(std::string& out, int n) {
  char digits[12];
  int len = 0;
  do {
    digits[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (len > 0) out += digits[--len];
}

// ESC [ n letter, with n left out where it is 1.
std::string Csi(int n, char letter) {
  std::string s = "\x1b[";
  if (n != 1) AppendNumber(s, n);
  s += letter;
  return s;
}

// A 1-based cursor position as a 0-based cell of size cells, kept inside them.
int CursorCell(int position, int size) { return position < 1 ? 0 : position > size ? size - 1 : position - 1; }

}  // namespace

std::string WithoutPadding(const char* s) {
  std::string out;
  if (s == nullptr) return out;
  for (const char* p = s; *p != 0; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

ScreenEncoder::ScreenEncoder(const TerminalCaps& caps, int codePage) : caps_(caps) {
  for (int b = 0; b < 256; ++b) {
    AppendUtf8(glyphs_[static_cast<std::size_t>(b)], GlyphOf(static_cast<Byte>(b), codePage));
    pens_[static_cast<std::size_t>(b)] = PenOf(static_cast<Byte>(b));
  }
}

// 16 colours: bright foregrounds as such; 8: bright as bold; none: bright as
// bold and a background as reverse.
ScreenEncoder::Pen ScreenEncoder::PenOf(Byte attr) const {
  int fg = attr & 0x0F, bg = (attr >> 4) & 7;
  Pen p;
  p.blink = (attr & 0x80) && caps_.blink;
  if (caps_.colours >= 16) {
    p.fg = pcToTerminal[fg & 7] + (fg >= 8 ? 8 : 0);
    p.bg = pcToTerminal[bg];
  } else if (caps_.colours >= 8) {
    p.fg = pcToTerminal[fg & 7];
    p.bg = pcToTerminal[bg];
    p.bold = fg >= 8 && caps_.bold;
  } else {
    p.bold = fg >= 8 && caps_.bold;
    p.reverse = bg != 0 && caps_.reverse;
  }
  return p;
}

void ScreenEncoder::Reset(std::string& out) {
  out += caps_.ansiSgr ? "\x1b[0m" : caps_.sgr0;
  pen_ = Pen{};
}

void ScreenEncoder::SetPen(std::string& out, const Pen& to) {
  if (to == pen_) return;
  bool turnsOff = (pen_.bold && !to.bold) || (pen_.blink && !to.blink) || (pen_.reverse && !to.reverse);
  if (!caps_.ansiSgr) {
    // The terminal's own strings: off only by resetting all.
    if (turnsOff || (to.fg < 0 && pen_.fg >= 0) || (to.bg < 0 && pen_.bg >= 0)) Reset(out);
    if (to.bold && !pen_.bold) out += caps_.boldString;
    if (to.blink && !pen_.blink) out += caps_.blinkString;
    if (to.reverse && !pen_.reverse) out += caps_.reverseString;
    if (to.fg >= 0 && to.fg != pen_.fg) out += caps_.setaf[static_cast<std::size_t>(to.fg)];
    if (to.bg >= 0 && to.bg != pen_.bg) out += caps_.setab[static_cast<std::size_t>(to.bg)];
    pen_ = to;
    return;
  }
  std::string params;
  auto add = [&params](int n) {
    if (!params.empty()) params += ';';
    AppendNumber(params, n);
  };
  if (turnsOff && !caps_.sgrOff) {
    add(0);
    pen_ = Pen{};
  }
  if (pen_.bold != to.bold) add(to.bold ? 1 : 22);
  if (pen_.blink != to.blink) add(to.blink ? 5 : 25);
  if (pen_.reverse != to.reverse) add(to.reverse ? 7 : 27);
  if (pen_.fg != to.fg) add(to.fg < 0 ? 39 : to.fg < 8 ? 30 + to.fg : 90 + to.fg - 8);
  if (pen_.bg != to.bg) add(to.bg < 0 ? 49 : 40 + to.bg);
  if (!params.empty()) out += "\x1b[" + params + "m";
  pen_ = to;
}

std::string ScreenEncoder::Cup(int x, int y) const {
  if (!caps_.ansiCursor) {
    std::size_t i = static_cast<std::size_t>(y * ScreenColumns + x);
    return i < caps_.cup.size() ? caps_.cup[i] : std::string();
  }
  std::string s = "\x1b[";
  if (y > 0 || x > 0) AppendNumber(s, y + 1);
  if (x > 0) {
    s += ';';
    AppendNumber(s, x + 1);
  }
  return s + "H";
}

// Moves the cursor to x, y (0-based) the cheapest way: resending the few
// cells in between where they are drawn with the current pen, a move within
// the row or down the column, a carriage return, or an absolute move.
void ScreenEncoder::MoveTo(std::string& out, int x, int y, const Byte* cells) {
  if (tx_ == x && ty_ == y) return;
  std::string best = Cup(x, y);
  if (tx_ == ScreenColumns && ty_ >= 0) {
    // Past the last column only a carriage return is sure to act the same
    // on every terminal.
    if (x == 0 && y == ty_ + 1) best = "\r\n";
    if (x == 0 && y == ty_) best = "\r";
  } else if (tx_ >= 0 && ty_ >= 0) {
    if (y == ty_ && x > tx_ && cells != nullptr) {
      std::string resend;
      bool samePen = true;
      for (int i = tx_; i < x && samePen && resend.size() < best.size(); ++i) {
        int o = (y * ScreenColumns + i) * 2;
        samePen = pens_[cells[o + 1]] == pen_;
        resend += glyphs_[cells[o]];
      }
      if (samePen && resend.size() < best.size()) best = resend;
    }
    if (caps_.ansiCursor) {
      std::string rel;
      if (y == ty_ && x > tx_) {
        rel = Csi(x - tx_, 'C');
      } else if (x == tx_ && y > ty_) {
        rel = Csi(y - ty_, 'B');
      }
      if (!rel.empty() && rel.size() < best.size()) best = rel;
      if (caps_.columnMove && y == ty_) {
        std::string column = Csi(x + 1, 'G');
        if (column.size() < best.size()) best = column;
      }
    }
    if (x == 0 && y == ty_ && best.size() > 1) best = "\r";
    if (x == 0 && y == ty_ + 1 && best.size() > 2) best = "\r\n";
  }
  out += best;
  tx_ = x;
  ty_ = y;
}

std::string ScreenEncoder::Update(const Byte* cells, int cursorX, int cursorY) {
  std::string out;
  out.reserve(valid_ ? 1024 : 8192);
  bool full = !valid_;
  if (full) {
    Reset(out);
    out += caps_.clear;
    tx_ = ty_ = 0;
  }
  constexpr int RowBytes = ScreenColumns * 2;
  for (int y = 0; y < ScreenRows; ++y) {
    // Most rows of an update are unchanged: passed over whole.
    if (!full && std::memcmp(cells + y * RowBytes, shown_ + y * RowBytes, RowBytes) == 0) continue;
    for (int x = 0; x < ScreenColumns; ++x) {
      int o = (y * ScreenColumns + x) * 2;
      if (!full && cells[o] == shown_[o] && cells[o + 1] == shown_[o + 1]) continue;
      MoveTo(out, x, y, cells);
      SetPen(out, pens_[cells[o + 1]]);
      out += glyphs_[cells[o]];
      // After the last column the cursor is past it, or (where the terminal
      // wraps at once) not known.
      if (++tx_ >= ScreenColumns && !caps_.marginHolds) tx_ = ty_ = -1;
    }
  }
  std::memcpy(shown_, cells, VisibleBytes);
  valid_ = true;
  MoveTo(out, CursorCell(cursorX, ScreenColumns), CursorCell(cursorY, ScreenRows), nullptr);
  return out;
}

std::string ScreenEncoder::Clipped(const Byte* cells, int rows, int columns, int cursorX, int cursorY) {
  std::string out;
  Reset(out);
  out += caps_.clear;
  tx_ = ty_ = 0;
  const int h = rows < ScreenRows ? rows : ScreenRows, w = columns < ScreenColumns ? columns : ScreenColumns;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The terminal's last cell would scroll it where the margin does not hold.
      if (y == rows - 1 && x == columns - 1 && !caps_.marginHolds) break;
      int o = (y * ScreenColumns + x) * 2;
      MoveTo(out, x, y, nullptr);
      SetPen(out, pens_[cells[o + 1]]);
      out += glyphs_[cells[o]];
      ++tx_;
    }
    // Past the terminal's last column the cursor is not known.
    tx_ = ty_ = -1;
  }
  MoveTo(out, CursorCell(cursorX, w), CursorCell(cursorY, h), nullptr);
  valid_ = false;
  tx_ = ty_ = -1;
  return out;
}

std::string ScreenEncoder::PlainText(const std::vector<std::string>& lines) {
  std::string out;
  Reset(out);
  out += caps_.clear;
  for (std::size_t i = 0; i < lines.size() && i < static_cast<std::size_t>(ScreenRows); ++i) {
    if (i > 0) out += "\r\n";
    out += lines[i];
  }
  valid_ = false;
  tx_ = ty_ = -1;
  return out;
}
