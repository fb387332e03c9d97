#include "terminal/terminalencoder.h"

#include <cstring>
#include <string_view>

#include "store/glyphs.h"

const std::array<std::uint32_t, 16> pcColourRgb = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                                   0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                                   0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
const std::array<int, 8> pcToTerminalColour = {0, 4, 2, 6, 1, 5, 3, 7};

namespace {

constexpr int VisibleBytes = ScreenColumns * ScreenRows * 2;
constexpr int Cells = ScreenColumns * ScreenRows;

void AppendNumber(std::string& out, int n) {
  char digits[12];
  int len = 0;
  do {
    digits[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (len > 0) out += digits[--len];
}

int Digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// ESC [ n letter, with n left out where it is 1.
void Csi(std::string& out, int n, char letter) {
  out += "\x1b[";
  if (n != 1) AppendNumber(out, n);
  out += letter;
}
int CsiCost(int n) { return 3 + (n != 1 ? Digits(n) : 0); }

// A 1-based cursor position as a 0-based cell of size cells, kept inside them.
int CursorCell(int position, int size) { return position < 1 ? 0 : position > size ? size - 1 : position - 1; }

constexpr int Never = 1 << 20;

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
  // The ECMA-48 colour codes where the description gave none of its own.
  for (int k = 0; k < 16; ++k) {
    std::string& p = caps_.fgSgr[static_cast<std::size_t>(k)];
    if (p.empty()) p = std::to_string(k < 8 ? 30 + k : 90 + k - 8);
  }
  for (int k = 0; k < 8; ++k) {
    std::string& p = caps_.bgSgr[static_cast<std::size_t>(k)];
    if (p.empty()) p = std::to_string(40 + k);
  }
  if (!caps_.ansiCursor)
    caps_.eraseChars = caps_.eraseLine = caps_.eraseDown = caps_.insertChars = caps_.deleteChars = caps_.repeat = false;
  for (int b = 0; b < 256; ++b) {
    const std::size_t i = static_cast<std::size_t>(b);
    char32_t glyph = GlyphOf(static_cast<Byte>(b), codePage);
    std::string utf8;
    AppendUtf8(utf8, glyph);
    glyphs_[i].size = utf8.size() < sizeof glyphs_[i].bytes ? utf8.size() : sizeof glyphs_[i].bytes;
    std::memcpy(glyphs_[i].bytes, utf8.data(), glyphs_[i].size);
    blank_[i] = glyph == U' ';
    pens_[i] = PenOf(static_cast<Byte>(b));
  }
}

// 16 colours: bright foregrounds as such; 8: bright as bold; none: bright as
// bold and a background as reverse.
ScreenEncoder::Pen ScreenEncoder::PenOf(Byte attr) const {
  int fg = attr & 0x0F, bg = (attr >> 4) & 7;
  Pen p;
  p.blink = (attr & 0x80) && caps_.blink;
  if (caps_.colours >= 16) {
    p.fg = pcToTerminalColour[static_cast<std::size_t>(fg & 7)] + (fg >= 8 ? 8 : 0);
    p.bg = pcToTerminalColour[static_cast<std::size_t>(bg)];
  } else if (caps_.colours >= 8) {
    p.fg = pcToTerminalColour[static_cast<std::size_t>(fg & 7)];
    p.bg = pcToTerminalColour[static_cast<std::size_t>(bg)];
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
  penAttr_ = -1;
}

void ScreenEncoder::SetPen(std::string& out, const Pen& to) {
  penAttr_ = -1;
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
  out += "\x1b[";
  const std::size_t start = out.size();
  auto add = [&out, start](std::string_view p) {
    if (out.size() > start) out += ';';
    out += p;
  };
  if (turnsOff && !caps_.sgrOff) {
    add("0");
    pen_ = Pen{};
  }
  if (pen_.bold != to.bold) add(to.bold ? "1" : "22");
  if (pen_.blink != to.blink) add(to.blink ? "5" : "25");
  if (pen_.reverse != to.reverse) add(to.reverse ? "7" : "27");
  if (pen_.fg != to.fg) add(to.fg < 0 ? "39" : caps_.fgSgr[static_cast<std::size_t>(to.fg)]);
  if (pen_.bg != to.bg) add(to.bg < 0 ? "49" : caps_.bgSgr[static_cast<std::size_t>(to.bg)]);
  out += 'm';
  pen_ = to;
}

int ScreenEncoder::CupCost(int x, int y) const {
  if (!caps_.ansiCursor) {
    std::size_t i = static_cast<std::size_t>(y * ScreenColumns + x);
    return i < caps_.cup.size() ? static_cast<int>(caps_.cup[i].size()) : 0;
  }
  return 3 + (y > 0 || x > 0 ? Digits(y + 1) : 0) + (x > 0 ? 1 + Digits(x + 1) : 0);
}

void ScreenEncoder::Cup(std::string& out, int x, int y) const {
  if (!caps_.ansiCursor) {
    std::size_t i = static_cast<std::size_t>(y * ScreenColumns + x);
    if (i < caps_.cup.size()) out += caps_.cup[i];
    return;
  }
  out += "\x1b[";
  if (y > 0 || x > 0) AppendNumber(out, y + 1);
  if (x > 0) {
    out += ';';
    AppendNumber(out, x + 1);
  }
  out += 'H';
}

namespace {
// The ways of moving along a row or a column, with what each costs.
enum class Step : std::uint8_t { None, Resend, Forward, Back, Backspaces, Column, LineFeeds, Down, Up };
struct Way {
  Step step = Step::None;
  int cost = 0;
};
}  // namespace

// Moves the cursor to x, y (0-based) the cheapest way: resending the few
// cells in between where they are drawn with the current pen, relative moves
// and backspaces, a move to the column, line feeds, a carriage return, or an
// absolute move; each one's cost is counted, only the cheapest is written.
void ScreenEncoder::MoveTo(std::string& out, int x, int y, const Byte* cells) {
  if (tx_ == x && ty_ == y) return;
  const bool known = tx_ >= 0 && ty_ >= 0;
  const int cup = CupCost(x, y);
  // Along the row y from column `from` to x.
  auto across = [&](int from) {
    Way best{Step::None, 0};
    if (from == x) return best;
    best.cost = Never;
    auto consider = [&best](Step s, int c) {
      if (c < best.cost) best = {s, c};
    };
    if (x > from) {
      if (caps_.ansiCursor) consider(Step::Forward, CsiCost(x - from));
      if (cells != nullptr) {
        int cost = 0;
        for (int i = from; i < x && cost < best.cost; ++i) {
          int o = (y * ScreenColumns + i) * 2;
          if (!(pens_[cells[o + 1]] == pen_)) {
            cost = Never;
            break;
          }
          cost += static_cast<int>(glyphs_[cells[o]].size);
        }
        consider(Step::Resend, cost);
      }
    } else {
      if (caps_.ansiCursor) consider(Step::Back, CsiCost(from - x));
      if (caps_.backspace) consider(Step::Backspaces, from - x);
    }
    if (caps_.columnMove) consider(Step::Column, CsiCost(x + 1));
    return best;
  };
  auto down = [&]() {
    Way best{Step::None, 0};
    if (ty_ == y) return best;
    best.cost = Never;
    if (y > ty_) {
      if (caps_.lineFeed) best = {Step::LineFeeds, y - ty_};
      if (caps_.ansiCursor && CsiCost(y - ty_) < best.cost) best = {Step::Down, CsiCost(y - ty_)};
    } else if (caps_.ansiCursor) {
      best = {Step::Up, CsiCost(ty_ - y)};
    }
    return best;
  };
  // 0: absolute; 1: along the column, then the row; 2: carriage return first.
  int plan = 0, cost = cup;
  Way vertical, horizontal;
  if (known) {
    const Way v = down();
    if (tx_ < ScreenColumns && v.cost < Never) {
      // Past the last column only a carriage return is sure to act the same
      // on every terminal.
      const Way h = across(tx_);
      if (v.cost + h.cost < cost) plan = 1, cost = v.cost + h.cost, vertical = v, horizontal = h;
    }
    if (v.cost < Never && 1 + v.cost < cost) {
      const Way h = across(0);
      if (1 + v.cost + h.cost < cost) plan = 2, cost = 1 + v.cost + h.cost, vertical = v, horizontal = h;
    }
  }
  if (plan == 0) {
    Cup(out, x, y);
  } else {
    if (plan == 2) {
      out += '\r';
      tx_ = 0;
    }
    switch (vertical.step) {
      case Step::LineFeeds:
        out.append(static_cast<std::size_t>(y - ty_), '\n');
        break;
      case Step::Down:
        Csi(out, y - ty_, 'B');
        break;
      case Step::Up:
        Csi(out, ty_ - y, 'A');
        break;
      default:
        break;
    }
    switch (horizontal.step) {
      case Step::Forward:
        Csi(out, x - tx_, 'C');
        break;
      case Step::Back:
        Csi(out, tx_ - x, 'D');
        break;
      case Step::Backspaces:
        out.append(static_cast<std::size_t>(tx_ - x), '\b');
        break;
      case Step::Column:
        Csi(out, x + 1, 'G');
        break;
      case Step::Resend:
        for (int i = tx_; i < x; ++i) Put(out, cells[(y * ScreenColumns + i) * 2]);
        break;
      default:
        break;
    }
  }
  tx_ = x;
  ty_ = y;
}

int ScreenEncoder::SgrCost(const Pen& from, const Pen& to) const {
  if (!caps_.ansiSgr || from == to) return 0;
  int cost = 3, params = 0;
  auto add = [&cost, &params](std::size_t length) { cost += static_cast<int>(length) + (params++ > 0 ? 1 : 0); };
  Pen at = from;
  if (((at.bold && !to.bold) || (at.blink && !to.blink) || (at.reverse && !to.reverse)) && !caps_.sgrOff) {
    add(1);
    at = Pen{};
  }
  if (at.bold != to.bold) add(to.bold ? 1 : 2);
  if (at.blink != to.blink) add(to.blink ? 1 : 2);
  if (at.reverse != to.reverse) add(to.reverse ? 1 : 2);
  if (at.fg != to.fg) add(to.fg < 0 ? 2 : caps_.fgSgr[static_cast<std::size_t>(to.fg)].size());
  if (at.bg != to.bg) add(to.bg < 0 ? 2 : caps_.bgSgr[static_cast<std::size_t>(to.bg)].size());
  return cost;
}

void ScreenEncoder::EraseWith(std::string& out, int x, int y, Byte attr, const char* sequence, int count) {
  MoveTo(out, x, y, nullptr);
  if (!(Erasable(pen_) && SameBlank(pen_, pens_[attr]))) SetPen(out, pens_[attr]);
  out += "\x1b[";
  if (count > 1) AppendNumber(out, count);
  out += sequence;
}

int ScreenEncoder::RepeatRun(const Byte* row, const Byte* was, int x, bool full) const {
  // Only a character of one byte: some terminals that take the sequence
  // (tmux among them) repeat nothing after one of several.
  const int o = x * 2;
  // Most cells are not followed by the same one: told at once.
  if (!caps_.repeat || x + 1 >= ScreenColumns - 2 || row[o + 2] != row[o] || row[o + 3] != row[o + 1] ||
      glyphs_[row[o]].size != 1)
    return 0;
  int end = x + 1, last = x;  // last: the last changed cell of the run
  // Never up to the last two columns: where the repeat leaves the cursor in
  // the last one, some terminals (libvterm) take it as past the row's end.
  while (end < ScreenColumns - 2 && row[end * 2] == row[o] && row[end * 2 + 1] == row[o + 1]) {
    if (full || row[end * 2] != was[end * 2] || row[end * 2 + 1] != was[end * 2 + 1]) last = end;
    ++end;
  }
  const int n = last - x;
  return n > 0 && CsiCost(n) < n ? n : 0;
}

void ScreenEncoder::EncodeRow(std::string& out, const Byte* cells, int y, bool full, int blankFrom) {
  const bool erasing = caps_.eraseChars || caps_.eraseLine || caps_.eraseDown;
  const Byte* row = cells + y * ScreenColumns * 2;
  const Byte* was = shown_ + y * ScreenColumns * 2;
  int sendUntil = -1;  // the blanks up to this cell are sent as they are
  for (int x = 0; x < ScreenColumns; ++x) {
    const int o = x * 2;
    if (!full) {
      // Four unchanged cells passed over at once.
      std::uint64_t now8, then8;
      if (x + 4 <= ScreenColumns) {
        std::memcpy(&now8, row + o, 8);
        std::memcpy(&then8, was + o, 8);
        if (now8 == then8) {
          x += 3;
          continue;
        }
      }
      if (row[o] == was[o] && row[o + 1] == was[o + 1]) continue;
    }
    const Pen& pen = pens_[row[o + 1]];
    if (erasing && x > sendUntil && blank_[row[o]] && Erasable(pen)) {
      if (caps_.eraseDown && y * ScreenColumns + x >= blankFrom) {
        // The rest of the screen is blank in one background.
        EraseWith(out, x, y, row[o + 1], "J", 1);
        erasedDown_ = true;
        return;
      }
      // The run of blanks in this pen from here, and the last
      // changed cell in it.
      // (Blanks in any pen that erases them alike are one run.)
      int end = x, last = x;
      while (end < ScreenColumns && blank_[row[end * 2]] && SameBlank(pens_[row[end * 2 + 1]], pen)) {
        if (full || row[end * 2] != was[end * 2] || row[end * 2 + 1] != was[end * 2 + 1]) last = end;
        ++end;
      }
      const int count = last - x + 1;
      bool more = false;  // changed cells after the run in this row
      for (int i = end; i < ScreenColumns && !more; ++i)
        more = full || row[i * 2] != was[i * 2] || row[i * 2 + 1] != was[i * 2 + 1];
      // Erasing leaves the cursor at the run's start: the move past it is
      // counted in.
      const int past = more ? CsiCost(end - x) : 0;
      int eraseCost = Never;
      const char* sequence = "X";
      if (caps_.eraseChars) eraseCost = CsiCost(count) + past;
      if (end == ScreenColumns && caps_.eraseLine && 3 + past <= eraseCost) eraseCost = 3 + past, sequence = "K";
      const int repeated = RepeatRun(row, was, x, full);
      int sendCost = repeated > 0 && repeated + 1 >= count ? 1 + CsiCost(count - 1) : count;
      // Sending the blanks changes the pen to theirs, and from theirs for
      // a changed cell right after them; an erase with the current pen
      // leaves it as it is.
      if (Erasable(pen_) && SameBlank(pen_, pen) && !(pen_ == pen)) {
        sendCost += SgrCost(pen_, pen);
        const int next = end * 2;
        if (end < ScreenColumns && (full || row[next] != was[next] || row[next + 1] != was[next + 1]))
          sendCost += SgrCost(pen, pens_[row[next + 1]]) - SgrCost(pen_, pens_[row[next + 1]]);
      }
      if (eraseCost < sendCost) {
        EraseWith(out, x, y, row[o + 1], sequence, *sequence == 'K' ? 1 : count);
        x = *sequence == 'K' ? ScreenColumns : last;
        continue;
      }
      sendUntil = last;
    }
    if (tx_ != x || ty_ != y) MoveTo(out, x, y, row - y * ScreenColumns * 2);
    if (row[o + 1] != penAttr_) {
      SetPen(out, pen);
      penAttr_ = row[o + 1];
    }
    Put(out, row[o]);
    // The same cell again after it: repeated.
    const int repeated = caps_.repeat && x < ScreenColumns - 3 && row[o + 2] == row[o] && row[o + 3] == row[o + 1] &&
                                 glyphs_[row[o]].size == 1
                             ? RepeatRun(row, was, x, full)
                             : 0;
    if (repeated > 0) {
      Csi(out, repeated, 'b');
      x += repeated;
      tx_ += repeated;
    }
    // After the last column the cursor is past it, or (where the terminal
    // wraps at once) not known.
    if (++tx_ >= ScreenColumns && !caps_.marginHolds) tx_ = ty_ = -1;
  }
}

void ScreenEncoder::ShiftRow(std::string& out, const Byte* cells, int y) {
  constexpr int RowBytes = ScreenColumns * 2;
  const Byte* row = cells + y * RowBytes;
  Byte* was = shown_ + y * RowBytes;
  auto same = [](const Byte* a, int i, const Byte* b, int j) {
    return a[i * 2] == b[j * 2] && a[i * 2 + 1] == b[j * 2 + 1];
  };
  int first = 0, last = ScreenColumns - 1;
  while (first < ScreenColumns && same(row, first, was, first)) ++first;
  while (last > first && same(row, last, was, last)) --last;
  // Too short a change to be worth a move.
  if (last - first < 4) return;
  bool inserted = caps_.insertChars && exactWidth_, deleted = caps_.deleteChars;
  for (int i = first; i < last && (inserted || deleted); ++i) {
    inserted = inserted && same(row, i + 1, was, i);
    deleted = deleted && same(row, i, was, i + 1);
  }
  if (!inserted && !deleted) return;
  // What the row would still need afterwards: worth it only where that and
  // the move cost less than the change as it is.
  Byte moved[RowBytes];
  if (inserted) {
    std::memcpy(moved + 2, was, RowBytes - 2);
    std::memcpy(moved, was, static_cast<std::size_t>(first) * 2);
  } else {
    std::memcpy(moved, was, RowBytes);
    std::memmove(moved + first * 2, was + (first + 1) * 2, static_cast<std::size_t>(ScreenColumns - 1 - first) * 2);
  }
  // The cell the move opens is not known: drawn again.
  const int opened = inserted ? first : ScreenColumns - 1;
  moved[opened * 2] = static_cast<Byte>(row[opened * 2] ^ 1);
  int before = 0, after = 0;
  for (int i = 0; i < ScreenColumns; ++i) {
    before += !same(row, i, was, i);
    after += !same(row, i, moved, i);
  }
  if (after + 4 >= before) return;
  MoveTo(out, first, y, nullptr);
  out += inserted ? "\x1b[@" : "\x1b[P";
  std::memcpy(was, moved, RowBytes);
}

bool ScreenEncoder::EncodeRowInTwoPasses(std::string& out, const Byte* cells, int y, int blankFrom) {
  constexpr int RowBytes = ScreenColumns * 2;
  const Byte* row = cells + y * RowBytes;
  Byte* was = shown_ + y * RowBytes;
  // The runs of changed cells in one attribute, in order; four unchanged
  // cells are passed over at a time.
  struct Run {
    int from, to;
  };
  Run runs[ScreenColumns];
  int count = 0, lastTo = -2;
  Byte lastAttr = 0;
  for (int x = 0; x < ScreenColumns;) {
    std::uint64_t now8, then8;
    if (x + 4 <= ScreenColumns) {
      std::memcpy(&now8, row + x * 2, 8);
      std::memcpy(&then8, was + x * 2, 8);
      if (now8 == then8) {
        x += 4;
        continue;
      }
    }
    for (const int end = x + 4 < ScreenColumns ? x + 4 : ScreenColumns; x < end; ++x) {
      std::uint16_t now, then;
      std::memcpy(&now, row + x * 2, 2);
      std::memcpy(&then, was + x * 2, 2);
      if (now == then) continue;
      const Byte attr = row[x * 2 + 1];
      if (x == lastTo + 1 && attr == lastAttr)
        runs[count - 1].to = x;
      else
        runs[count++] = {x, x};
      lastTo = x;
      lastAttr = attr;
    }
  }
  if (count < 3) return false;
  // Runs between two in one other attribute are left for a second pass
  // that draws them together, where changing the pen to theirs and back
  // for each costs more than passing over them and coming back: the
  // second pass changes the pen once and back once, and moves from run to
  // run.
  bool deferred[ScreenColumns] = {};
  int gain = -5, deferredRuns = 0, back = 0;
  for (int i = 1; i + 1 < count; ++i) {
    const Run &a = runs[i - 1], &b = runs[i], &c = runs[i + 1];
    const Byte attrA = row[a.from * 2 + 1], attrB = row[b.from * 2 + 1];
    if (a.to + 1 != b.from || b.to + 1 != c.from || row[c.from * 2 + 1] != attrA) continue;
    // (Not the last column, where the cursor may be past the row, nor the
    // blank end of the screen that an erase may take.)
    if (b.to >= ScreenColumns - 1 || y * ScreenColumns + b.to >= blankFrom) continue;
    const Pen &penA = pens_[attrA], &penB = pens_[attrB];
    if (penA == penB) continue;
    const int there = SgrCost(penA, penB);
    back = SgrCost(penB, penA);
    if (deferredRuns == 0) gain -= there;
    gain += there + back - CsiCost(b.to - b.from + 1) - CsiCost(c.to - c.from + 1);
    for (int x = b.from; x <= b.to; ++x) deferred[x] = true;
    ++deferredRuns;
    ++i;  // c stays in the first pass
  }
  if (deferredRuns < 2 || gain - back <= 0) return false;
  // First pass: the deferred cells count as shown; second: only they differ.
  Byte saved[RowBytes];
  std::memcpy(saved, was, RowBytes);
  for (int x = 0; x < ScreenColumns; ++x) {
    if (deferred[x]) std::memcpy(was + x * 2, row + x * 2, 2);
  }
  EncodeRow(out, cells, y, false, blankFrom);
  std::memcpy(was, row, RowBytes);
  for (int x = 0; x < ScreenColumns; ++x) {
    if (deferred[x]) std::memcpy(was + x * 2, saved + x * 2, 2);
  }
  EncodeRow(out, cells, y, false, blankFrom);
  return true;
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
  // Where the blanks in one background run to the end of the screen start.
  int blankFrom = Cells;
  if (caps_.eraseDown) {
    const Byte lastAttr = cells[VisibleBytes - 1];
    const Pen& pen = pens_[lastAttr];
    if (Erasable(pen)) {
      while (blankFrom > 0 && blank_[cells[(blankFrom - 1) * 2]] && pens_[cells[(blankFrom - 1) * 2 + 1]] == pen)
        --blankFrom;
    }
  }
  erasedDown_ = false;
  constexpr int RowBytes = ScreenColumns * 2;
  for (int y = 0; y < ScreenRows && !erasedDown_; ++y) {
    // Most rows of an update are unchanged: passed over whole.
    if (!full && std::memcmp(cells + y * RowBytes, shown_ + y * RowBytes, RowBytes) == 0) continue;
    if (!full) ShiftRow(out, cells, y);
    if (full || !EncodeRowInTwoPasses(out, cells, y, blankFrom)) EncodeRow(out, cells, y, full, blankFrom);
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
      Put(out, cells[o]);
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

std::string ScreenEncoder::ClearToDefault() {
  std::string out;
  Reset(out);
  out += caps_.clear;
  valid_ = false;
  tx_ = ty_ = 0;
  return out;
}
