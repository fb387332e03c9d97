// The script backend: keys from a queue, bells counted, the screen open to
// the test and copied at every key wait. Reading past the end of the script
// fails the test at once.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "screenlib/keys.h"
#include "screenlib/scriptconsole.h"
#include "store/settings.h"

struct ScriptExhausted {};

class ScriptBackend : public ScriptConsole {
 protected:
  // Reading past the end of the script fails the test at once.
  [[noreturn]] void ScriptEnded() override;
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
