// A console backend that shows nothing: keys come from a queue, bells are
// counted and the screen is copied at every key wait. The tests drive screens
// with it, and the settings tool draws the programs' screens on it for
// pictures, so no terminal is ever touched.
#pragma once

#include <deque>
#include <string_view>
#include <vector>

#include "store/backend.h"
#include "store/console.h"
#include "screenlib/keys.h"

// A queued key, and the paste it belongs to (0: typed).
struct ScriptKey {
  RawKey key;
  int paste = 0;
};

class ScriptConsole : public ConsoleBackend {
 public:
  std::deque<ScriptKey> keys;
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
  // Copies the screen, then hands out the next key; with none left, calls
  // ScriptEnded, which must not return.
  RawKey WaitKey() override;
  bool LastKeyPasted() override { return lastPaste_ != 0; }
  void DropRestOfPaste() override;
  void Bell() override { ++bells; }
  void Sleep(int ms) override { sleptMs += ms; }
  void Tone(int) override {}
  void Finish() override { finished = true; }

  // Queues a typed character.
  ScriptConsole& Char(Byte ch);
  ScriptConsole& Text(std::string_view text);
  // Queues a key without a character by its scan code.
  ScriptConsole& Scan(Byte scan);
  // Queues a key by its key code (KeyF1, KeyUp, 13, 'a' ...).
  ScriptConsole& Key(KeyCode key);
  // Queues text as a terminal pastes it: its bytes as typed characters, each
  // line break (CR, LF or both) as Enter, all marked as one paste.
  ScriptConsole& Paste(std::string_view text);

 private:
  int pastes_ = 0;
  int lastPaste_ = 0;

 protected:
  // The program waits for a key after the last one; the last of shots is the
  // screen it waits on.
  [[noreturn]] virtual void ScriptEnded() = 0;
};
