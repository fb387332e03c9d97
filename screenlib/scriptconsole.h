// A console backend that shows nothing: keys come from a queue, bells are
// counted and the screen is copied at every key wait. The tests drive screens
// with it, and the settings tool draws the programs' screens on it for
// pictures, so no terminal is ever touched.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "screenlib/keys.h"
#include "store/backend.h"
#include "store/console.h"

// A queued key, and the paste it belongs to (0: typed); or what else a key
// wait can give (kind), with its signal.
struct ScriptKey {
  RawKey key;
  int paste = 0;
  KeyWait::Kind kind = KeyWait::Kind::Key;
  int signal = 0;
  MouseEvent mouse{};  // of the mouse report {0, MouseReportScan}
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
  // The texts offered to the system clipboard, in order.
  std::vector<std::string> clipboard;

  void Present(const Byte*, int, int) override { ++presents; }
  bool KeyAvailable() override { return typeAhead && !keys.empty() && keys.front().kind == KeyWait::Kind::Key; }
  // Copies the screen, then hands out the next key; with none left, calls
  // ScriptEnded, which must not return.
  RawKey WaitKey() override;
  // The same; a wait with a limit gives the queued Idle at once, whatever the
  // limit, and a wait without one skips it. RunEnds is given to any wait
  // (and ends a WaitKey with run-time error 5).
  KeyWait WaitKeyFor(int ms) override;
  bool LastKeyPasted() override { return lastPaste_ != 0; }
  MouseEvent LastMouse() override { return lastMouse_; }
  void DropRestOfPaste() override;
  void Bell() override { ++bells; }
  void Sleep(int ms) override { sleptMs += ms; }
  void Tone(int) override {}
  void Finish() override { finished = true; }
  void OfferClipboard(std::string_view utf8) override { clipboard.emplace_back(utf8); }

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
  // Queues the idle time of a wait with a limit (the user pauses), and the
  // end of the run from outside (signal 0: the terminal went away).
  ScriptConsole& Idle();
  ScriptConsole& EndRun(int signal);
  // Queues a mouse event as the terminal reports it; Click is a press and
  // release of the left button on the cell, Drag a move with it held, Wheel
  // a turn up (or down) over the cell.
  ScriptConsole& Mouse(const MouseEvent& event);
  ScriptConsole& Click(int x, int y);
  ScriptConsole& Press(int x, int y);
  ScriptConsole& Drag(int x, int y);
  ScriptConsole& Release(int x, int y);
  ScriptConsole& Wheel(bool up, int x = 40, int y = 10);

 private:
  int pastes_ = 0;
  int lastPaste_ = 0;
  MouseEvent lastMouse_;

 protected:
  // The program waits for a key after the last one; the last of shots is the
  // screen it waits on.
  [[noreturn]] virtual void ScriptEnded() = 0;
};
