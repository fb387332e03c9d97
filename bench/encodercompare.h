// The screen encoder beside a plain one, for the terminal benchmarks: a plain
// encoder sends an absolute move before each run of changed cells, the whole
// attribute at each change and the glyphs in UTF-8, and nothing else.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "store/console.h"

// The bytes of the plain encoding of the change from a to b; pen is the
// attribute the terminal holds (-1: none).
std::string PlainEncode(const Byte* a, const Byte* b, int cursorX, int cursorY, int& pen);

// One update a benchmark made: the screen before, the screen after.
struct ScreenChange {
  std::array<Byte, ScreenColumns * ScreenRows * 2> before{}, after{};
  int cursorX = 1, cursorY = 1;
};

// The CPU time per change (ns) of the terminal's encoder and of the plain
// one, over the changes `rounds` times. Needs the terminal's description set
// up (a backend running).
struct EncoderCost {
  double oursNs = 0, plainNs = 0;
  std::size_t sink = 0;  // keeps the work from being left out
};
EncoderCost CompareEncoders(const std::vector<ScreenChange>& changes, int rounds);

// The bytes of one update from a screen straight to another on the terminal
// (the net change of several keys).
long NetUpdateBytes(const Byte* from, const Byte* to, int cursorX, int cursorY);
