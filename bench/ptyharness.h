// Runs a screen of the editor on the real terminal backend behind an 80x25
// pseudo-terminal, typing keys as the terminal's escape sequences and
// counting every byte the backend writes, per key and beside the cells that
// changed.
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

#include "store/backend.h"
#include "store/console.h"

// One keystroke of a benchmark.
struct KeySpec {
  const char* label;
  const char* cap;       // terminfo name of the key
  const char* fallback;  // xterm's sequence, when the description has none
};

// setup fills the settings once the console has started; screen runs the
// screen. The prelude is typed once, uncounted, before the first iteration;
// the keys are typed once each per iteration; then the exit keys leave the
// screen (the last one repeated while it still waits).
// Counters: bytes_per_key, minimal_bytes_per_key and bytes_vs_minimal (beside
// a plain minimal encoding of each change), changed_cells, full_repaint_bytes,
// cpu_us_per_key, bytes_per_cell, and bytes_<label> and cpu_us_<label> per step.
void RunOnPty(benchmark::State& state, void (*setup)(), void (*screen)(), const std::vector<KeySpec>& keys,
              const std::vector<KeySpec>& prelude = {}, const std::vector<RawKey>& exitKeys = {{27, 0}});

// count presses of one key, all at once (intervalMs 0) or intervalMs apart,
// on a line that carries bytesPerSecond (the pty reports 9,600 baud at 960
// bytes a second). Counters: bytes from the first key to the final screen,
// ms from the last key to the final screen, and the net change's update
// (net_update_bytes, net_update_ms, bytes_vs_net, time_vs_net). The screen
// must end on Esc.
void RunBurstOnPty(benchmark::State& state, void (*setup)(), void (*screen)(), const KeySpec& key, int count,
                   int intervalMs, long bytesPerSecond);

// A whole program run on the pty with keys typed one after another, each
// once the screen before it has arrived, then Esc until the program ends.
// Counters: keys, session_bytes (everything the terminal received, start and
// end included), bytes_per_key and cpu_us_per_key.
void RunSessionOnPty(benchmark::State& state, void (*program)(), const std::vector<KeySpec>& keys);
