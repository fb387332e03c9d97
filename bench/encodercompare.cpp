// The screen encoder beside a plain one on the same changes: what each costs
// in CPU, and the bytes of one update from a screen straight to another.
#include "bench/encodercompare.h"

#include <time.h>

#include <memory>
#include <string>

#include "store/glyphs.h"
#include "terminal/terminaldraw.h"
#include "terminal/terminalencoder.h"

namespace {

// CPU time of the calling thread alone, so waiting and other threads do not count; callers use the
// difference of two readings.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Appends n in decimal, higher digits first through the recursion: 137 calls itself with 13, then
// 1. n must not be negative.
void Number(std::string& out, int n) {
  if (n >= 10) Number(out, n / 10);
  out += static_cast<char>('0' + n % 10);
}

}  // namespace

std::string PlainEncode(const Byte* a, const Byte* b, int cursorX, int cursorY, int& pen) {
  // PC colour order to the terminal's.
  static constexpr int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  std::string out;
  out.reserve(1024);
  int atX = -1, atY = -1;
  for (int y = 1; y <= ScreenRows; ++y) {
    for (int x = 1; x <= ScreenColumns; ++x) {
      const int o = CellOffset(x, y);
      if (a[o] == b[o] && a[o + 1] == b[o + 1]) continue;
      // atX, atY is where the last glyph left the cursor, so neighbouring changed cells share one
      // move. After the last column atX matches no x, so the next row gets its own move.
      if (atX != x || atY != y) {
        out += "\x1b[";
        Number(out, y);
        out += ';';
        Number(out, x);
        out += 'H';
      }
      const int attr = b[o + 1];
      if (attr != pen) {
        out += "\x1b[";
        const int fg = attr & 0x0F;
        // Attribute 0x1E gives 93 (90 + ansi[6]), then 44 (40 + ansi[1]) and ;25m, as bit 7 is
        // clear.
        Number(out, fg < 8 ? 30 + ansi[fg] : 90 + ansi[fg - 8]);
        out += ';';
        Number(out, 40 + ansi[(attr >> 4) & 7]);
        out += (attr & 0x80) ? ";5m" : ";25m";
        pen = attr;
      }
      AppendUtf8(out, GlyphOf(b[o], 862));
      atX = x + 1;
      atY = y;
    }
  }
  // With no changed cell atX is still -1, so the move to the cursor is sent even then.
  if (atX != cursorX || atY != cursorY) {
    out += "\x1b[";
    Number(out, cursorY);
    out += ';';
    Number(out, cursorX);
    out += 'H';
  }
  return out;
}

EncoderCost CompareEncoders(const std::vector<ScreenChange>& changes, int rounds) {
  EncoderCost cost;
  // An empty list would make the divisor n zero.
  if (changes.empty()) return cost;
  ScreenEncoder encoder(TerminalCapsFromTerminfo(), 862);
  double ours = 0, plain = 0;
  std::size_t sink = 0;
  for (int r = 0; r < rounds; ++r) {
    for (const ScreenChange& c : changes) {
      // The encoder is to hold the screen before the change: shown untimed.
      encoder.Invalidate();
      sink += encoder.Update(c.before.data(), c.cursorX, c.cursorY).size();
      double t0 = ThreadSeconds();
      sink += encoder.Update(c.after.data(), c.cursorX, c.cursorY).size();
      double t1 = ThreadSeconds();
      // No attribute equals -1, so the first changed cell of each change sends its colours.
      int pen = -1;
      sink += PlainEncode(c.before.data(), c.after.data(), c.cursorX, c.cursorY, pen).size();
      double t2 = ThreadSeconds();
      ours += t1 - t0;
      plain += t2 - t1;
    }
  }
  const double n = static_cast<double>(changes.size()) * rounds;
  cost.oursNs = ours * 1e9 / n;
  cost.plainNs = plain * 1e9 / n;
  cost.sink = sink;
  return cost;
}

long NetUpdateBytes(const Byte* from, const Byte* to, int cursorX, int cursorY) {
  ScreenEncoder encoder(TerminalCapsFromTerminfo(), 862);
  // This output is dropped: it only makes the encoder hold `from`, so the next call's size is that
  // of the change.
  encoder.Update(from, cursorX, cursorY);
  return static_cast<long>(encoder.Update(to, cursorX, cursorY).size());
}
