// The script backend: keys from a queue, bells counted, the screen open to
// the test and copied at every key wait. Reading past the end of the script
// fails the test at once.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "screenlib/backend.h"
#include "screenlib/keys.h"
#include "screenlib/settings.h"

struct ScriptExhausted {};

class ScriptBackend : public ConsoleBackend {
 public:
  std::deque<RawKey> keys;
  int bells = 0;
  int presents = 0;
  int sleptMs = 0;
  bool finished = false;
  // Whether the queued keys count as typed ahead (KeyWaiting sees them). Off,
  // each key arrives only after the program has looked, as a user types: a
  // lone Esc is then never taken for the start of a key sequence.
  bool typeAhead = true;
  // The screen as it was at each WaitKey, taken before the key.
  std::vector<ScreenCopy> shots;

  void Present(const Byte*, int, int) override { ++presents; }
  bool KeyAvailable() override { return typeAhead && !keys.empty(); }
  RawKey WaitKey() override;
  void Bell() override { ++bells; }
  void Sleep(int ms) override { sleptMs += ms; }
  void Tone(int) override {}
  void Finish() override { finished = true; }

  // Queues a typed character.
  ScriptBackend& Char(Byte ch);
  ScriptBackend& Text(std::string_view text);
  // Queues a key without a character by its scan code.
  ScriptBackend& Scan(Byte scan);
  // Queues a key by its key code (KeyF1, KeyUp, 13, 'a' ...).
  ScriptBackend& Key(KeyCode key);
};

// Starts a fresh console on a script backend for each test: start-up state,
// settings cleared, library state reset.
class ScreenTest;

// A copy of the screen as it is now.
ScreenCopy ScreenNow();
// The text of row y, columns x1..x2, as bytes.
std::string RowText(int y, int x1 = 1, int x2 = 80);
Byte CharAt(int x, int y);
Byte AttrAt(int x, int y);
// Runs body, returning the exit code when it ends the program with Halt.
// Returns -1 when body returns normally.
int RunUntilHalt(void (*body)());

// RowText, CharAt and AttrAt on a screen copy (one of ScriptBackend::shots).
std::string ShotRow(const ScreenCopy& shot, int y, int x1, int x2);
Byte ShotChar(const ScreenCopy& shot, int x, int y);
Byte ShotAttr(const ScreenCopy& shot, int x, int y);

// A packed row of width cells: text padded with blanks, every cell in attr.
PackedLine PackedText(const std::string& text, Byte attr, int width);
